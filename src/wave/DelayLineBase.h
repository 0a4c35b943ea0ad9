#pragma once

#include "wave/AbstractDelay.h"
#include "wave/DelayFilterBase.h"
#include "wave/HeadSwitch.h"

namespace wave {

// Base of the delay-line stages: a maximum delay in milliseconds (the memory follows the sample rate)
// and the whole-sample read with a head switch: when the whole-sample delay changes, the block is read
// at both the old and the new delay and crossfaded linearly over 200 ms, so a jump never clicks.
// Other stages may read the same memory through the AbstractDelay operations.
class DelayLineBase : public wave::DelayFilterBase, public wave::AbstractDelay
{
public:
    static constexpr float kHeadSwitchSeconds = wave::HeadSwitch::kFadeSeconds;

    // [main-thread]
    DelayLineBase(wave::Environment* environment, float maxDelayMs);

    // [main-thread] Resizes the memory for the current sample rate; clears it.
    virtual void setMaxDelay(float maxDelayMs);
    float maxDelayMs() const { return maxDelayMs_; }
    // The maximum delay in samples at the current sample rate.
    int maxDelaySamples() const;

    // Resizes the memory for the current sample rate (allocates only when the size changes), clears it.
    void reset() override;

    // AbstractDelay, forwarded to the memory.
    void readWhole(int delay, float* destination, int count) override { delay_.readWhole(delay, destination, count); }
    void readLinear(const float* delays, float* destination, int count) override
    {
        delay_.readLinear(delays, destination, count);
    }
    void readAllPass(const float* delays, float* destination, int count) override
    {
        delay_.readAllPass(delays, destination, count);
    }

    bool isHeadSwitching() const { return head_.fading(); }

protected:
    // [audio-thread] Whole-sample read at delay, with the head-switch crossfade when delay changes.
    void readSwitched(int delay, float* destination, int count);
    // Starts a head switch to delay unless one is running; true when the current delay changed.
    bool requestWholeDelay(int delay);
    int clampDelay(int samples) const;

    float maxDelayMs_;
    wave::HeadSwitch head_;
    wave::Block scratch_;
};

} // namespace wave
