/*
 * Keeps the maximum delay in milliseconds and converts it to samples at the current sample rate
 * each time the memory is sized. Switched whole-sample reads go through the head switch.
 */
#include "wave/DelayLineBase.h"

#include <algorithm>
#include <cmath>

#include "wave/Environment.h"

namespace wave {

namespace {
int samplesFor(float ms, float sampleRate)
{
    // A negative or NaN input gives 0; for example, 500 ms at 48000 Hz is 24000 samples. The 2^28
    // cap matches the memory's own limit.
    const double s = std::max(0.0, static_cast<double>(ms) * 0.001 * sampleRate);
    return static_cast<int>(std::min(s, 268435456.0));
}
} // namespace

DelayLineBase::DelayLineBase(wave::Environment* environment, float maxDelayMs)
    : wave::DelayFilterBase(environment, samplesFor(maxDelayMs, environment->sampleRate()))
    , maxDelayMs_(std::max(0.0f, maxDelayMs))
    , scratch_(environment)
{
}

int DelayLineBase::maxDelaySamples() const
{
    return samplesFor(maxDelayMs_, environment_->sampleRate());
}

void DelayLineBase::setMaxDelay(float maxDelayMs)
{
    maxDelayMs_ = std::isfinite(maxDelayMs) ? std::max(0.0f, maxDelayMs) : 0.0f;
    delay_.setMaxDelay(maxDelaySamples());
    head_.reset();
}

void DelayLineBase::reset()
{
    // The size is rederived from milliseconds, so a changed sample rate resizes the memory.
    delay_.setMaxDelay(maxDelaySamples());
    head_.reset();
}

int DelayLineBase::clampDelay(int samples) const
{
    return std::clamp(samples, 0, delay_.maxDelay());
}

bool DelayLineBase::requestWholeDelay(int delay)
{
    return head_.request(delay, environment_->sampleRate());
}

void DelayLineBase::readSwitched(int delay, float* destination, int count)
{
    // The read goes through the head switch, so a change of delay starts its crossfade rather than
    // jumping.
    requestWholeDelay(clampDelay(delay));
    head_.read(delay_, destination, scratch_.data(), count);
}

} // namespace wave
