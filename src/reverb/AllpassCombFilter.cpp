#include "reverb/AllpassCombFilter.h"

#include <algorithm>
#include <cmath>

#include "wave/Environment.h"

namespace rv {

namespace {
// Delays shorter than this bypass the stage (a chunk must be at least one vector wide).
constexpr int kMinDelay = 4;
constexpr float kQuietInput = 1e-7f;

int maxDelaySamples(const wave::Environment& env)
{
    return static_cast<int>(AllpassCombFilter::kMaxDelayMs * 0.001f * env.sampleRate());
}
} // namespace

AllpassCombFilter::AllpassCombFilter(wave::Environment* env)
    : wave::Filter(env)
    , delayTime(env, 10.0f, 0.0f, kMaxDelayMs)
    , gain(env, 0.5f, -1.0f, 1.0f)
    , delay_(env, maxDelaySamples(*env))
{
    makeStateful();
}

AllpassCombFilter::AllpassCombFilter(const AllpassCombFilter& p)
    : wave::Filter(p.environment())
    , delayTime(p.delayTime)
    , gain(p.gain)
    , delay_(p.environment(), p.delay_.maxDelay())
{
    makeStateful();
}

void AllpassCombFilter::reset()
{
    delay_.setMaxDelay(maxDelaySamples(*environment()));
    head_.reset();
    silentFor_ = 1 << 30;
}

bool AllpassCombFilter::isSilent() const
{
    return lastEnd_ != environment()->totalPosition() || silentFor_ > delay_.maxDelay() * 8;
}

void AllpassCombFilter::filter(const wave::Block& input, wave::Block& output, int count, int)
{
    wave::Environment& env = *environment();
    const wave::Block& t = delayTime.fetch(count);
    const wave::Block& g = gain.fetch(count);
    const int wanted = std::min(static_cast<int>(env.sampleRate() * t[0] * 0.001f), delay_.maxDelay());

    if (lastEnd_ != env.totalPosition() || env.hardResetHere()) {
        delay_.clear();
        head_.reset();
    }
    lastEnd_ = env.totalPosition() + count;
    head_.request(wanted, env.sampleRate());

    const int shortest = head_.shortest();
    if (shortest < kMinDelay) {
        // Passed through: the stage is as quiet as what passes.
        setCurrentOutput(&input);
        noteInput(input, count);
        return;
    }

    // Chunks no longer than the delay, so each delayed sample a chunk needs was written before it.
    const int chunkMax = std::min(shortest & ~3, count);
    const float* x = input.data();
    float* y = output.data();
    float* v = env.scratchBlock(0).data();
    float* old = env.scratchBlock(1).data();
    float* w = y; // the delay input is built in the output block, then turned into the output
    for (int start = 0; start < count; start += chunkMax) {
        const int m = std::min(chunkMax, count - start);
        // The chunk is read before it is written: the read reference is where its write will start,
        // so delay D gives exactly the samples D before each input sample.
        delay_.setPendingWrite(m);
        head_.read(delay_, v, old, m);
        const float* xs = x + start;
        float* ws = w + start;
        if (g.isConstant()) {
            const float gv = g[0];
            for (int i = 0; i < m; ++i)
                ws[i] = xs[i] + gv * v[i];
            delay_.write(ws, m);
            for (int i = 0; i < m; ++i)
                ws[i] = v[i] - gv * ws[i];
        } else {
            const float* gs = g.data() + start;
            for (int i = 0; i < m; ++i)
                ws[i] = xs[i] + gs[i] * v[i];
            delay_.write(ws, m);
            for (int i = 0; i < m; ++i)
                ws[i] = v[i] - gs[i] * ws[i];
        }
    }
    output.setConstant(false);
    noteInput(input, count);
}

void AllpassCombFilter::noteInput(const wave::Block& input, int count)
{
    bool quiet = true;
    for (int i = 0; i < count && quiet; ++i)
        quiet = std::fabs(input[input.isConstant() ? 0 : i]) <= kQuietInput;
    silentFor_ = quiet ? std::min(silentFor_ + count, 1 << 30) : 0;
}

} // namespace rv
