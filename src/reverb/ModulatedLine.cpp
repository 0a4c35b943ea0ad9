#include "reverb/ModulatedLine.h"

#include <algorithm>
#include <cmath>

#include "reverb/BlockKernels.h"
#include "wave/Environment.h"
#include "wave/Prefetch.h"

namespace rv {

namespace {
constexpr std::uint32_t kRegisterFeedback = 0x11D872B;
constexpr float kHalfRange = 8388608.0f;
constexpr float kInv2p24 = 1.0f / 16777216.0f;
// A segment lasts 1 / ((u + 0.8) rate) samples: 0.8 to 1.8 times the nominal rate.
constexpr float kRateSpreadBase = 0.8f;
// A segment moves at most this fraction of the room left to the bound it heads for.
constexpr float kRoomFraction = 0.9f;
} // namespace

RandomModulator::RandomModulator(std::uint32_t seed)
    : state_((seed * 2654435761u) & 0xFFFFFFu)
{
    if (state_ == 0)
        state_ = 1;
    restart();
}

float RandomModulator::uniform()
{
    state_ = ((state_ << 1) ^ ((state_ & 0x800000u) != 0 ? kRegisterFeedback : 0u)) & 0xFFFFFFu;
    return (static_cast<float>(state_) - kHalfRange) * kInv2p24 + 0.5f;
}

void RandomModulator::configure(float lower, float upper, float rate)
{
    // Glide from the current value into the new range: a new segment starts where the value is now,
    // so a change of depth or rate never makes the delay jump.
    const float p = static_cast<float>(std::min(phase_, 1.0));
    const float now = first_ ? start_ : start_ + delta_ * (3.0f - 2.0f * p) * p * p;
    lower_ = lower;
    upper_ = std::max(lower, upper);
    rise_ = fall_ = upper_ - lower_;
    rate_ = rate;
    if (first_)
        return;
    start_ = now;
    delta_ = 0.0f;
    const float target = std::clamp(now, lower_, upper_);
    if (target != now || upper_ != lower_) {
        // Head for a random point of the new range (or straight into it when outside).
        const float u = uniform();
        const float goal = upper_ != lower_ ? lower_ + u * (upper_ - lower_) : target;
        delta_ = goal - start_;
        increment_ = (uniform() + kRateSpreadBase) * std::max(rate_, 1.0f / 48000.0f);
        phase_ = 0.0;
    }
}

void RandomModulator::clear()
{
    start_ = lower_;
    delta_ = 0.0f;
    restart();
}

void RandomModulator::restart()
{
    phase_ = 1.0 + uniform();
    first_ = true;
}

void RandomModulator::newSegment()
{
    start_ += delta_;
    const float u = uniform();
    float target;
    if (delta_ > 0.0f || start_ >= upper_)
        target = lower_ + u * std::max(0.0f, std::min(fall_, kRoomFraction * (start_ - lower_)));
    else
        target = upper_ - u * std::max(0.0f, std::min(rise_, kRoomFraction * (upper_ - start_)));
    delta_ = target - start_;
    increment_ = (uniform() + kRateSpreadBase) * rate_;
}

void RandomModulator::render(float* out, int count)
{
    int i = 0;
    while (i < count) {
        if (phase_ >= 1.0) {
            phase_ -= std::floor(phase_);
            if (first_) {
                // The first segment starts at the current value and phase 0: a line whose modulation is
                // switched on while it sounds moves off smoothly.
                phase_ = 0.0;
                first_ = false;
            }
            newSegment();
        }
        // Samples left in this segment: a plain smoothstep over the run, which vectorises.
        const double left = increment_ > 0.0f ? std::ceil((1.0 - phase_) / increment_) : static_cast<double>(count);
        const int m = static_cast<int>(std::min<double>(count - i, std::max(left, 1.0)));
        const float p0 = static_cast<float>(phase_);
        const float inc = increment_;
        const float s = start_, d = delta_;
        float* o = out + i;
        for (int k = 0; k < m; ++k) {
            const float p = p0 + static_cast<float>(k) * inc;
            o[k] = s + d * (3.0f - 2.0f * p) * p * p;
        }
        phase_ += static_cast<double>(m) * increment_;
        i += m;
    }
}

ModulatedLine::ModulatedLine(wave::Environment* env, float maxDelayMs, std::uint32_t seed)
    : environment_(env)
    , modulator_(seed)
    , maxDelayMs_(maxDelayMs)
    , delayMs_(maxDelayMs)
{
    resetForRate();
}

void ModulatedLine::setMaxDelayMs(float ms)
{
    maxDelayMs_ = std::max(ms, 0.0f);
    delayMs_ = std::min(delayMs_, maxDelayMs_);
    depthMs_ = std::min(depthMs_, maxDelayMs_);
    resetForRate();
}

void ModulatedLine::setModulation(float depthMs, float rateHz)
{
    depthMs_ = std::clamp(depthMs, 0.0f, maxDelayMs_);
    rateHz_ = std::clamp(rateHz, 0.0f, 10.0f);
    configureModulator();
}

void ModulatedLine::configureModulator()
{
    const float sr = environment_->sampleRate();
    modulator_.configure(0.0f, depthMs_ * 0.001f * sr, rateHz_ / sr);
}

void ModulatedLine::resetForRate()
{
    const int maxDelay = static_cast<int>(maxDelayMs_ * 0.001f * environment_->sampleRate()) + 2;
    int size = 1;
    while (size < maxDelay + environment_->maxBlockSize() + 2)
        size <<= 1;
    const int guard = environment_->maxBlockSize() + 1;
    if (size != size_ || guard != guard_) {
        memory_.resize(0);
        memory_.resize(size + guard);
        size_ = size;
        mask_ = size - 1;
        guard_ = guard;
    }
    maxDelay_ = maxDelay;
    clear();
}

void ModulatedLine::clear()
{
    writePosition_ = 0;
    written_ = 0; // older samples read as 0 without touching the memory
    firstRead_ = true;
    fadePosition_ = fadeLength_ = 0;
    configureModulator();
    modulator_.clear();
}

float ModulatedLine::shortestDelaySamples() const
{
    return (delayMs_ - depthMs_) * 0.001f * environment_->sampleRate();
}

bool ModulatedLine::write(const float* in, int count, float silence)
{
    float* mem = memory_.data();
    const BlockKernels& kernels = blockKernels();
    const int first = std::min(count, size_ - writePosition_);
    int seen = kernels.checkedCopy(mem + writePosition_, in, first, silence);
    if (first < count)
        seen |= kernels.checkedCopy(mem, in + first, count - first, silence);
    if ((seen & BlockKernels::kNonFinite) != 0)
        for (int i = 0; i < count; ++i) {
            const int p = (writePosition_ + i) & mask_;
            mem[p] = std::isfinite(mem[p]) ? mem[p] : 0.0f; // nothing non-finite stays in a loop
        }
    // The guard after the end repeats the start of the ring.
    if (writePosition_ < guard_)
        std::copy(mem + writePosition_, mem + std::min(guard_, writePosition_ + first), mem + size_ + writePosition_);
    if (first < count)
        std::copy(mem, mem + std::min(guard_, count - first), mem + size_);
    writePosition_ = (writePosition_ + count) & mask_;
    written_ = std::min(written_ + count, size_);
    wave::prefetchSamples(
        mem + writePosition_, std::min(count, size_ + guard_ - writePosition_), true); // the next block
    return (seen & BlockKernels::kLoud) != 0;
}

void ModulatedLine::readWhole(int d, float* out, int count, int pending) const
{
    d = std::clamp(d, pending, std::max(pending, maxDelay_));
    // Output i reads the sample d before input sample i; input i sits at age (count - pending - i).
    const int oldestAge = d + count - pending;
    const int start = (writePosition_ - oldestAge) & mask_;
    const float* src = memory_.data() + start;
    if (oldestAge <= written_) {
        std::copy(src, src + count, out);
        return;
    }
    for (int i = 0; i < count; ++i)
        out[i] = oldestAge - i <= written_ ? src[i] : 0.0f;
}

void ModulatedLine::readLinear(const float* delays, float* out, int count, int pending) const
{
    const float lo = static_cast<float>(pending);
    const float hi = static_cast<float>(std::max(pending, maxDelay_ - 1));
    const float* mem = memory_.data();
    const int base = writePosition_ - count + pending; // the position of input sample 0
    // Every read lies within the written memory when the oldest possible one does.
    const bool allWritten = count - pending + static_cast<int>(hi) + 1 <= written_;
    if (allWritten) {
        blockKernels().interpolatedRead(mem, mask_, base, delays, lo, hi, out, count);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const float d = std::clamp(delays[i], lo, hi);
        const int whole = static_cast<int>(d);
        const float f = d - static_cast<float>(whole);
        const int p = (base + i - whole - 1) & mask_;
        const int ageNewer = count - pending - i + whole;
        const float newer = ageNewer <= written_ ? mem[p + 1] : 0.0f;
        const float older = ageNewer + 1 <= written_ ? mem[p] : 0.0f;
        out[i] = newer + (older - newer) * f;
    }
}

void ModulatedLine::requestDelay(int whole)
{
    if (firstRead_) {
        currentDelay_ = oldDelay_ = whole;
        fadePosition_ = fadeLength_ = 0;
        firstRead_ = false;
        return;
    }
    if (whole == currentDelay_ || fadePosition_ < fadeLength_)
        return;
    oldDelay_ = currentDelay_;
    currentDelay_ = whole;
    fadeLength_ = std::max(1, static_cast<int>(environment_->sampleRate() * 0.2f));
    fadePosition_ = 0;
}

void ModulatedLine::read(float* out, int count, int pending, float* mod, float* delays, float* old)
{
    const float sr = environment_->sampleRate();
    const int whole = static_cast<int>(delayMs_ * 0.001f * sr);
    requestDelay(whole);
    const bool fading = fadePosition_ < fadeLength_;
    if (!modulator_.isActive()) {
        readWhole(currentDelay_, out, count, pending);
        if (fading)
            readWhole(oldDelay_, old, count, pending);
    } else {
        modulator_.render(mod, count);
        const float current = static_cast<float>(currentDelay_);
        for (int i = 0; i < count; ++i)
            delays[i] = current - mod[i];
        readLinear(delays, out, count, pending);
        if (fading) {
            const float previous = static_cast<float>(oldDelay_);
            for (int i = 0; i < count; ++i)
                delays[i] = previous - mod[i];
            readLinear(delays, old, count, pending);
        }
    }
    // The next block reads from count samples further on.
    if (count > 0) {
        const int nearest = modulator_.isActive() ? static_cast<int>(std::max(0.0f, delays[count - 1])) : currentDelay_;
        const int next = (writePosition_ + pending - nearest - 1) & mask_;
        wave::prefetchSamples(memory_.data() + next, std::min(count + 2, size_ + guard_ - next), false);
    }
    if (!fading)
        return;
    const float step = 1.0f / static_cast<float>(fadeLength_);
    const int run = std::min(count, fadeLength_ - fadePosition_);
    const float p0 = static_cast<float>(fadePosition_) * step;
    for (int i = 0; i < run; ++i) {
        const float p = p0 + static_cast<float>(i) * step;
        out[i] = old[i] + (out[i] - old[i]) * p;
    }
    fadePosition_ += run;
}

} // namespace rv
