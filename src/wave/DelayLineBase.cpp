#include "wave/DelayLineBase.h"

#include <algorithm>
#include <cmath>

#include "wave/Environment.h"

namespace {
int samplesFor(float ms, float sampleRate)
{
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
    firstRead_ = true;
    switchLength_ = 0;
}

void DelayLineBase::reset()
{
    delay_.setMaxDelay(maxDelaySamples());
    firstRead_ = true;
    switchLength_ = 0;
    switchPosition_ = 0;
}

int DelayLineBase::clampDelay(int samples) const
{
    return std::clamp(samples, 0, delay_.maxDelay());
}

bool DelayLineBase::requestWholeDelay(int delay)
{
    if (firstRead_) {
        firstRead_ = false;
        currentDelay_ = oldDelay_ = delay;
        switchLength_ = 0;
        return false;
    }
    if (delay == currentDelay_ || switchLength_ > 0)
        return false;
    oldDelay_ = currentDelay_;
    currentDelay_ = delay;
    switchPosition_ = 0;
    switchLength_ = std::max(1, static_cast<int>(environment_->sampleRate() * kHeadSwitchSeconds));
    return true;
}

void DelayLineBase::mixHeadSwitch(const float* oldHead, float* destination, int count)
{
    const float inv = 1.0f / static_cast<float>(switchLength_);
    const int left = switchLength_ - switchPosition_;
    const int m = std::min(left, count);
    const float p0 = static_cast<float>(switchPosition_) * inv;
    for (int i = 0; i < m; ++i) {
        const float p = p0 + static_cast<float>(i) * inv;
        destination[i] = oldHead[i] + (destination[i] - oldHead[i]) * p;
    }
    switchPosition_ += m;
    if (switchPosition_ >= switchLength_)
        switchLength_ = 0;
}

void DelayLineBase::readSwitched(int delay, float* destination, int count)
{
    requestWholeDelay(clampDelay(delay));
    delay_.readWhole(currentDelay_, destination, count);
    if (switchLength_ > 0) {
        float* old = scratch_.data();
        delay_.readWhole(oldDelay_, old, count);
        mixHeadSwitch(old, destination, count);
    }
}
