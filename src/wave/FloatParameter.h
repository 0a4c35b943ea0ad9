#pragma once

#include <cstdint>

#include "support/Property.h"
#include "support/ValueAssignable.h"
#include "wave/BasicBlock.h"
#include "wave/Component.h"

namespace wave {

// A continuously variable control value of the audio graph: a target, a linear ramp towards it, and a
// block that holds the ramp sample by sample. A settled parameter hands out a block flagged constant
// and stops rewriting it. Without an explicit ramp time, the ramp length follows the size of the
// jump: 30 % of the range or more takes the fast time, a vanishing change the slow time.
//
// [audio-thread] Targets are set and blocks rendered on the audio thread (or on the main thread
// while processing is stopped).
class FloatParameter : public support::ValueAssignable<float>, public wave::Component
{
public:
    // The output block; a change of the maximum block size forces a full refill.
    class ValueBlock : public wave::BasicBlock<float>
    {
    public:
        ValueBlock(wave::Environment* environment, FloatParameter* owner)
            : wave::BasicBlock<float>(environment)
            , owner_(owner)
        {
        }
        void maxBlockSizeChanged() override;

    private:
        FloatParameter* owner_;
    };

    static constexpr float kDefaultSlowRampMs = 150.0f;
    static constexpr float kDefaultFastRampMs = 20.0f;

    // Range [min(v, 0), max(v, 1)], settled at v.
    FloatParameter(wave::Environment* environment, float initialValue);
    // Copies the settings, the range and the target; starts settled.
    FloatParameter(const FloatParameter& other);
    FloatParameter& operator=(const FloatParameter&) = delete;

    // Sets the target; rampMs < 0 picks the ramp time from the jump (a jump when not running).
    void setTarget(float value, float rampMs = -1.0f);
    void assign(const float& value) override { setTarget(value, -1.0f); }
    FloatParameter& operator=(float value)
    {
        setTarget(value, -1.0f);
        return *this;
    }
    // Clamps the current target into the new range; a changed target settles at once.
    void setRange(float minimum, float maximum);

    // The block holding count samples of the ramp for this cycle.
    const wave::BasicBlock<float>& render(int count);
    // As render(), after accounting for cycles in which the parameter was not rendered.
    const wave::BasicBlock<float>& renderWithCatchUp(int count);
    // As renderWithCatchUp(), but when no ramp runs in this cycle it renders nothing: it returns null
    // with the settled value (most parameters, most of the time, and their blocks stay cold).
    const wave::BasicBlock<float>* renderUnlessSettled(int count, float& settled);

    float target() const { return target_; }
    float minimum() const { return minimum_; }
    float maximum() const { return maximum_; }
    bool isRamping() const { return position_ < length_; }
    const wave::BasicBlock<float>& block() const { return block_; }

    // The ramp settings; they take effect at the next setTarget.
    support::Property<float> wrapPeriod { nullptr, 0.0f };
    support::Property<float> slowRampTime { nullptr, kDefaultSlowRampMs };
    support::Property<float> fastRampTime { nullptr, kDefaultFastRampMs };

private:
    bool isRunning() const;
    // Accounts for the cycles in which the parameter was not rendered.
    void catchUp(int count);

    ValueBlock block_;
    int filled_ = 0;
    std::int32_t position_ = 0;
    std::int32_t length_ = 0;
    double start_ = 0.0;
    double step_ = 0.0;
    float maximum_ = 1.0f;
    float minimum_ = 0.0f;
    float range_ = 1.0f;
    std::int64_t lastRenderedEnd_ = 0;
    float target_ = 0.0f;
};

} // namespace wave
