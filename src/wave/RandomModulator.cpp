#include "wave/RandomModulator.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Galois feedback of the 24-bit register (bit 24 is the bit shifted out, cleared by the XOR).
constexpr std::uint32_t kFeedback = 0x11d872bu;
constexpr std::uint32_t kOutBit = 0x1000000u;
constexpr double kTwoPowMinus24 = 1.0 / 16777216.0;
// A segment lasts 1 / ((u + kMinPeriods) * rate) samples, u uniform in [0, 1).
constexpr double kMinPeriods = 0.8;
// A new target covers at most this fraction of the way to the bound.
constexpr double kReach = 0.9;
} // namespace

RandomModulator::RandomModulator()
{
    seed(static_cast<std::uint32_t>(std::rand()));
    phase_ = 1.0 + uniform();
}

double RandomModulator::uniform()
{
    state_ <<= 1;
    if ((state_ & kOutBit) != 0)
        state_ ^= kFeedback;
    state_ &= 0xFFFFFFu;
    return (static_cast<double>(state_) - 8388608.0) * kTwoPowMinus24 + 0.5;
}

void RandomModulator::restart()
{
    phase_ = 1.0 + uniform();
    firstSegment_ = true;
}

void RandomModulator::startSegment()
{
    start_ += delta_;
    const double lower = lowerBound.value();
    const double upper = upperBound.value();
    double target;
    if (delta_ > 0.0 || start_ >= upper)
        target = lower + uniform() * std::max(0.0, std::min<double>(largestFall.value(), kReach * (start_ - lower)));
    else
        target = upper - uniform() * std::max(0.0, std::min<double>(largestRise.value(), kReach * (upper - start_)));
    delta_ = target - start_;
    increment_ = (uniform() + kMinPeriods) * rate.value();
}

void RandomModulator::newSegment()
{
    phase_ -= 1.0;
    if (phase_ >= 1.0 || phase_ < 0.0)
        phase_ = 0.0; // a rate above one segment per sample, or a bad phase
    startSegment();
    if (firstSegment_) {
        firstSegment_ = false;
        startSegment();
    }
}

void RandomModulator::render(float* destination, int count)
{
    for (int i = 0; i < count; ++i)
        destination[i] = next();
}
