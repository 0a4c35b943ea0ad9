#pragma once
// A Schroeder all-pass comb: H(z) = (-g + z^-D) / (1 - g z^-D). The delay time is read at whole
// samples; a change of it crossfades the read head over 200 ms.

#include <cstdint>

#include "wave/Delay.h"
#include "wave/Filter.h"
#include "wave/FloatParameterBus.h"
#include "wave/HeadSwitch.h"

class AllpassCombFilter : public wave::Filter
{
public:
    static constexpr float kMaxDelayMs = 40.0f;

    // [main-thread]
    explicit AllpassCombFilter(wave::Environment* environment);
    // Copies the settings of a prototype stage (fresh memory).
    AllpassCombFilter(const AllpassCombFilter& prototype);

    FloatParameterBus delayTime; // milliseconds, 0 ... 40
    FloatParameterBus gain; // -1 ... 1

    // [audio-thread]
    void filter(const wave::Block& input, wave::Block& output, int count, int flags) override;
    void reset() override;
    bool isSilent() const override { return silentFor_ > delay_.maxDelay() * 8; }

private:
    wave::Delay delay_;
    wave::HeadSwitch head_;
    std::int64_t lastEnd_ = -1;
    int silentFor_ = 1 << 30;
};
