#pragma once
// A Schroeder all-pass comb: H(z) = (-g + z^-D) / (1 - g z^-D). The delay time is read at whole
// samples; a change of it crossfades the read head over 200 ms.

#include <cstdint>

#include "wave/Delay.h"
#include "wave/Filter.h"
#include "wave/FloatParameterBus.h"
#include "wave/HeadSwitch.h"

namespace rv {

class AllpassCombFilter : public wave::Filter
{
public:
    static constexpr float kMaxDelayMs = 40.0f;

    // [main-thread]
    explicit AllpassCombFilter(wave::Environment* environment);
    // Copies the settings of a prototype stage (fresh memory).
    AllpassCombFilter(const AllpassCombFilter& prototype);

    wave::FloatParameterBus delayTime; // milliseconds, 0 ... 40
    wave::FloatParameterBus gain; // -1 ... 1

    // [audio-thread]
    void filter(const wave::Block& input, wave::Block& output, int count, int flags) override;
    void reset() override;
    // Silent once its input has been quiet for eight times its longest delay, or when it was not run
    // in the last block (it then clears its memory before it next sounds).
    bool isSilent() const override;

private:
    // Counts the samples since the input last carried sound.
    void noteInput(const wave::Block& input, int count);

    wave::Delay delay_;
    wave::HeadSwitch head_;
    std::int64_t lastEnd_ = -1;
    int silentFor_ = 1 << 30;
};

} // namespace rv
