#pragma once

#include "wave/AbstractDelay.h"
#include "wave/DelayFilterBase.h"

// Base of the delay-line stages: a maximum delay in milliseconds (the memory follows the sample rate)
// and the whole-sample read with a head switch: when the whole-sample delay changes, the block is read
// at both the old and the new delay and crossfaded linearly over 200 ms, so a jump never clicks.
// Other stages may read the same memory through the AbstractDelay operations.
class DelayLineBase : public wave::DelayFilterBase, public wave::AbstractDelay
{
public:
    static constexpr float kHeadSwitchSeconds = 0.2f;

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

    bool isHeadSwitching() const { return switchLength_ > 0; }

protected:
    // [audio-thread] Whole-sample read at delay, with the head-switch crossfade when delay changes.
    void readSwitched(int delay, float* destination, int count);
    // Starts a head switch to delay unless one is running; true when the current delay changed.
    bool requestWholeDelay(int delay);
    // Mixes old (in scratch) into destination over the running head switch and advances it.
    void mixHeadSwitch(const float* oldHead, float* destination, int count);
    int clampDelay(int samples) const;

    float maxDelayMs_;
    bool firstRead_ = true;
    int oldDelay_ = 0;
    int currentDelay_ = 0;
    int switchPosition_ = 0;
    int switchLength_ = 0;
    wave::Block scratch_;
};
