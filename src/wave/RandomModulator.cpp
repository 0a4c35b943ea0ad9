#include "wave/RandomModulator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace wave {

namespace {
// Galois feedback of the 24-bit register (bit 24 is the bit shifted out, cleared by the XOR).
constexpr std::uint32_t kFeedback = 0x11d872bu;
constexpr float kHalfRange = 8388608.0f;
constexpr float kTwoPowMinus24 = 1.0f / 16777216.0f;
// A segment lasts 1 / ((u + kMinPeriods) * rate) samples, u uniform in [0, 1).
constexpr float kMinPeriods = 0.8f;
// A new target covers at most this fraction of the way to the bound.
constexpr float kReach = 0.9f;
// Scrambles owner seeds (Knuth's multiplicative hash).
constexpr std::uint32_t kSeedScramble = 2654435761u;
constexpr float kLowestGlideRate = 1.0f / 48000.0f;
} // namespace

RandomModulator::RandomModulator()
{
    seed(static_cast<std::uint32_t>(std::rand()));
    restart();
}

RandomModulator::RandomModulator(std::uint32_t seedValue)
{
    seed(seedValue * kSeedScramble);
    restart();
}

float RandomModulator::uniform()
{
    state_ = ((state_ << 1) ^ ((state_ & 0x800000u) != 0 ? kFeedback : 0u)) & 0xFFFFFFu;
    return (static_cast<float>(state_) - kHalfRange) * kTwoPowMinus24 + 0.5f;
}

float RandomModulator::current() const
{
    if (first_)
        return start_;
    const float p = static_cast<float>(std::min(phase_, 1.0));
    const float s = interpolationMode.value() == InterpolationMode::Smoothstep ? (3.0f - 2.0f * p) * p * p : p;
    return start_ + delta_ * s;
}

void RandomModulator::configure(float lower, float upper, float rateValue)
{
    const float now = current();
    upper = std::max(lower, upper);
    lowerBound = lower;
    upperBound = upper;
    largestRise = upper - lower;
    largestFall = upper - lower;
    rate = rateValue;
    if (first_)
        return;
    start_ = now;
    delta_ = 0.0f;
    const float target = std::clamp(now, lower, upper);
    if (target != now || upper != lower) {
        // Head for a random point of the new range (or straight into it when outside).
        const float u = uniform();
        const float goal = upper != lower ? lower + u * (upper - lower) : target;
        delta_ = goal - start_;
        increment_ = (uniform() + kMinPeriods) * std::max(rateValue, kLowestGlideRate);
        phase_ = 0.0;
    }
}

void RandomModulator::clear()
{
    start_ = lowerBound.value();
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
    const float lower = lowerBound.value();
    const float upper = upperBound.value();
    const float u = uniform();
    float target;
    if (delta_ > 0.0f || start_ >= upper)
        target = lower + u * std::max(0.0f, std::min(largestFall.value(), kReach * (start_ - lower)));
    else
        target = upper - u * std::max(0.0f, std::min(largestRise.value(), kReach * (upper - start_)));
    delta_ = target - start_;
    increment_ = (uniform() + kMinPeriods) * rate.value();
}

void RandomModulator::render(float* out, int count)
{
    const bool smooth = interpolationMode.value() == InterpolationMode::Smoothstep;
    int i = 0;
    while (i < count) {
        if (phase_ >= 1.0) {
            phase_ -= std::floor(phase_);
            if (first_) {
                // The first segment starts at the current value (inside the bounds) and phase 0.
                start_
                    = std::clamp(start_ + delta_, lowerBound.value(), std::max(lowerBound.value(), upperBound.value()));
                delta_ = 0.0f;
                phase_ = 0.0;
                first_ = false;
            }
            newSegment();
        }
        if (!(phase_ >= 0.0))
            phase_ = 0.0; // a bad phase
        // Samples left in this segment: a plain curve over the run, which vectorises.
        const double left = increment_ > 0.0f ? std::ceil((1.0 - phase_) / increment_) : static_cast<double>(count);
        const int m = static_cast<int>(std::min<double>(count - i, std::max(left, 1.0)));
        const float p0 = static_cast<float>(phase_);
        const float inc = increment_;
        const float s = start_, d = delta_;
        float* o = out + i;
        if (smooth)
            for (int k = 0; k < m; ++k) {
                const float p = p0 + static_cast<float>(k) * inc;
                o[k] = s + d * (3.0f - 2.0f * p) * p * p;
            }
        else
            for (int k = 0; k < m; ++k)
                o[k] = s + d * (p0 + static_cast<float>(k) * inc);
        phase_ += static_cast<double>(m) * increment_;
        i += m;
    }
}

} // namespace wave
