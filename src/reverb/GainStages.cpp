/*
 * Implements small stages that scale and combine blocks: a weighted sum, a two-channel mid/side
 * and left/right gain matrix, a single gain, a level/pan converter and a whole-sample delay read
 * through a head switch. Each stage fetches its parameter blocks first. It then uses
 * isConstantValue to skip work, forward its input or return the environment's zero block when
 * controls are constant. The delay line records where its last block ended, so it can detect
 * skipped cycles and clear itself.
 */
#include "reverb/GainStages.h"

#include <algorithm>
#include <cmath>

using wave::FloatParameter;

namespace rv {

namespace {
constexpr float kMaxWidthGain = 1.5f;
constexpr float kMaxLevelGain = 63.095734f; // +36 dB

bool isConstantValue(const wave::Block& b, float v)
{
    // True only for a constant block whose value lies within float epsilon of v.
    return b.isConstant() && std::fabs(b[0] - v) <= kGainEpsilon;
}
} // namespace

// ---- WeightedSum

WeightedSum::WeightedSum(wave::Environment* env, int inputs, float minGain, float maxGain)
    : wave::Source(env)
    , inputs_(static_cast<size_t>(inputs), nullptr)
{
    for (int i = 0; i < inputs; ++i) {
        gains_.push_back(std::make_unique<FloatParameter>(env, 1.0f));
        gains_.back()->setRange(minGain, maxGain);
    }
}

void WeightedSum::produce(wave::Block* block, int count, int)
{
    float* out = block->data();
    bool first = true;
    bool constant = true;
    for (size_t k = 0; k < inputs_.size(); ++k) {
        // Gains are rendered for every slot, including empty ones, before a slot is skipped.
        const wave::Block& g = gains_[k]->renderWithCatchUp(count);
        if (inputs_[k] == nullptr || isConstantValue(g, 0.0f))
            continue;
        const wave::Block& x = fetchFrom(inputs_[k], count);
        // The output is flagged constant only when every contributing gain and input was constant.
        constant = constant && g.isConstant() && x.isConstant();
        const float* xd = x.data();
        const float* gd = g.data();
        if (g.isConstant()) {
            const float gv = gd[0];
            // The first contributor assigns and later ones add, so out needs no clearing.
            if (first)
                for (int i = 0; i < count; ++i)
                    out[i] = gv * xd[i];
            else
                for (int i = 0; i < count; ++i)
                    out[i] += gv * xd[i];
        } else if (first)
            for (int i = 0; i < count; ++i)
                out[i] = gd[i] * xd[i];
        else
            for (int i = 0; i < count; ++i)
                out[i] += gd[i] * xd[i];
        first = false;
    }
    if (first) {
        // With no contributor, the shared zero block becomes the output and this block stays
        // unwritten.
        setCurrentOutput(&environment()->zeroBlock());
        return;
    }
    block->setConstant(constant);
}

// ---- StereoGainStage

StereoGainStage::StereoGainStage(wave::Environment* env, int order)
    : wave::MultiFilter(env, 2, 2)
    , mid(env, 1.0f, 0.0f, kMaxWidthGain)
    , side(env, 1.0f, 0.0f, kMaxWidthGain)
    , left(env, 1.0f, 0.0f, kMaxLevelGain)
    , right(env, 1.0f, 0.0f, kMaxLevelGain)
    , order_(order)
{
}

void StereoGainStage::filterAll(const wave::Block* const* in, wave::Block** out, int count, int)
{
    const wave::Block& gm = mid.fetch(count);
    const wave::Block& gs = side.fetch(count);
    const wave::Block& gl = left.fetch(count);
    const wave::Block& gr = right.fetch(count);
    const bool unitMS = isConstantValue(gm, 1.0f) && isConstantValue(gs, 1.0f);
    const bool unitLR = isConstantValue(gl, 1.0f) && isConstantValue(gr, 1.0f);
    const float* l = in[0]->data();
    const float* r = in[1]->data();
    float* ol = out[0]->data();
    float* orr = out[1]->data();
    // With all four gains at 1 within epsilon, the inputs are copied and keep their constant
    // flags.
    if (unitMS && unitLR) {
        std::copy(l, l + count, ol);
        std::copy(r, r + count, orr);
        out[0]->setConstant(in[0]->isConstant());
        out[1]->setConstant(in[1]->isConstant());
        return;
    }
    auto at = [](const wave::Block& b, int i) { return b.isConstant() ? b[0] : b[i]; };
    for (int i = 0; i < count; ++i) {
        float a = l[i], b = r[i];
        // Order 1 applies left/right before the matrix and order 0 after it.
        if (order_ == 1) {
            a *= at(gl, i);
            b *= at(gr, i);
        }
        if (!unitMS) {
            // With a = 1, b = 0 and side gain 0: m = 0.5 and s = 0, so both outputs become 0.5;
            // unit gains return a and b unchanged.
            const float m = (a + b) * 0.5f * at(gm, i);
            const float s = (b - a) * 0.5f * at(gs, i);
            a = m - s;
            b = m + s;
        }
        if (order_ == 0) {
            a *= at(gl, i);
            b *= at(gr, i);
        }
        ol[i] = a;
        orr[i] = b;
    }
    out[0]->setConstant(false);
    out[1]->setConstant(false);
}

// ---- VolumeStage

VolumeStage::VolumeStage(wave::Environment* env, float minGain, float maxGain, float initial)
    : wave::Filter(env)
    , gain(env, initial, minGain, maxGain)
{
}

void VolumeStage::produce(wave::Block* block, int count, int)
{
    const wave::Block& g = gain.fetch(count);
    // A constant zero gain returns the zero block without pulling the input.
    if (isConstantValue(g, 0.0f)) {
        setCurrentOutput(&environment()->zeroBlock());
        return;
    }
    const wave::Block& x = fetchInput(count);
    // A constant unit gain forwards the input block itself.
    if (isConstantValue(g, 1.0f)) {
        setCurrentOutput(&x);
        return;
    }
    float* out = block->data();
    const float* xd = x.data();
    if (g.isConstant()) {
        const float gv = g[0];
        for (int i = 0; i < count; ++i)
            out[i] = xd[i] * gv;
    } else
        for (int i = 0; i < count; ++i)
            out[i] = xd[i] * g[i];
    block->setConstant(false);
}

// ---- LevelPan

LevelPan::LevelPan(wave::Environment* env)
    : wave::MultiProducer(env, 2)
    , level(env, 1.0f, 0.0f, 100000.0f)
    , pan(env, 0.0f, -1.0f, 1.0f)
{
}

void LevelPan::produceAll(wave::Block** blocks, int count, int)
{
    const wave::Block& v = level.fetch(count);
    const wave::Block& p = pan.fetch(count);
    float* l = blocks[0]->data();
    float* r = blocks[1]->data();
    for (int i = 0; i < count; ++i) {
        const float vi = v.isConstant() ? v[0] : v[i];
        const float pi = p.isConstant() ? p[0] : p[i];
        // Positive pan attenuates only the left and negative pan only the right: p = 0.5 gives
        // left 0.5 v and right v.
        l[i] = vi * (1.0f - std::max(pi, 0.0f));
        r[i] = vi * (1.0f + std::min(pi, 0.0f));
    }
    const bool c = v.isConstant() && p.isConstant();
    blocks[0]->setConstant(c);
    blocks[1]->setConstant(c);
}

// ---- SwitchedDelayLine

SwitchedDelayLine::SwitchedDelayLine(wave::Environment* env, float maxDelayMs)
    : wave::Filter(env)
    , delayTime(env, 0.0f, 0.0f, maxDelayMs)
    , maxDelayMs_(maxDelayMs)
    , delay_(env, static_cast<int>(maxDelayMs * 0.001f * env->sampleRate()))
{
    // Ramps are off, so a new delay time takes effect at once; the head switch does the smoothing.
    delayTime.parameter().slowRampTime = 0.0f;
    delayTime.parameter().fastRampTime = 0.0f;
    makeStateful();
}

void SwitchedDelayLine::reset()
{
    // Capacity in samples follows the current rate: 500 ms at 48 kHz gives 24000.
    delay_.setMaxDelay(static_cast<int>(maxDelayMs_ * 0.001f * environment()->sampleRate()));
    head_.reset();
    // Starting far past the delay makes the line report silent after a reset.
    silentFor_ = 1 << 30;
}

bool SwitchedDelayLine::isSilent() const
{
    return lastEnd_ != environment()->totalPosition() || silentFor_ > delay_.maxDelay();
}

void SwitchedDelayLine::filter(const wave::Block& input, wave::Block& output, int count, int)
{
    wave::Environment& env = *environment();
    // A block that does not begin where the last one ended, or a hard reset, clears the memory and
    // the head.
    if (lastEnd_ != env.totalPosition() || env.hardResetHere()) {
        delay_.clear();
        head_.reset();
    }
    lastEnd_ = env.totalPosition() + count;
    const wave::Block& t = delayTime.fetch(count);
    // The delay comes from the block's first sample, converted to whole samples and clamped to
    // capacity.
    const int d = std::clamp(static_cast<int>(t[0] * env.sampleRate() * 0.001f), 0, delay_.maxDelay());
    delay_.setPendingWrite(0);
    delay_.write(input.data(), count);
    head_.request(d, env.sampleRate());
    head_.read(delay_, output.data(), env.scratchBlock(0).data(), count);
    output.setConstant(false);
    bool quiet = true;
    // The scan stops at the first sample above 1e-7, and that one sample restarts the quiet count.
    for (int i = 0; i < count && quiet; ++i)
        quiet = std::fabs(input[i]) <= 1e-7f;
    silentFor_ = quiet ? std::min(silentFor_ + count, 1 << 30) : 0;
}

} // namespace rv
