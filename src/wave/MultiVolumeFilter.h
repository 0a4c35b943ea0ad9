#pragma once

#include "support/Property.h"
#include "wave/FloatParameterBus.h"
#include "wave/MultiFilter.h"

namespace wave {

// Two-channel gain matrix: mid and side gains (stereo width) and left and right gains (level and
// pan), in either order. With every gain a constant 1 the input blocks pass uncopied.
class MultiVolumeFilter : public wave::MultiFilter
{
public:
    enum class ProcessingOrder : int
    {
        MidSideFirst = 0,
        LeftRightFirst = 1,
    };

    // [main-thread] All gains 1; mid and side range [0, 2], left and right [0, 64].
    explicit MultiVolumeFilter(wave::Environment* environment);

    FloatParameterBus midGain;
    FloatParameterBus sideGain;
    FloatParameterBus leftGain;
    FloatParameterBus rightGain;
    support::Property<ProcessingOrder> processingOrder { nullptr, ProcessingOrder::MidSideFirst };

    void filterAll(const wave::Block* const* inputs, wave::Block** outputs, int count, int flags) override;
};

} // namespace wave
