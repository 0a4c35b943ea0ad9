#pragma once

#include "support/LimitedProperty.h"
#include "support/Property.h"
#include "support/PropertyOwner.h"
#include "wave/DelayLineBase.h"
#include "wave/RandomModulator.h"

namespace wave {

// A delay line whose delay time and output level wander randomly (the modulated lines of the reverb's
// networks, which smear resonances). The delay modulator shortens the delay by up to the depth; the
// amplitude modulator scales the output between 1 - depth and 1.
class ModulatingDelayLine : public DelayLineBase, public support::PropertyOwner
{
public:
    enum class Interpolation : int
    {
        Linear = 0,
        AllPass = 1,
    };

    // [main-thread]
    ModulatingDelayLine(wave::Environment* environment, float maxDelayMs);

    support::LimitedProperty<float> delayTime; // ms, 0 .. maximum delay
    support::LimitedProperty<float> delayModulationDepth; // ms, 0 .. maximum delay
    support::LimitedProperty<float> delayModulationRate; // Hz, 0 .. 10
    support::LimitedProperty<float> amplitudeModulationDepth; // 0 .. 2
    support::LimitedProperty<float> amplitudeModulationRate; // Hz, 0.1 .. 10
    support::Property<Interpolation> interpolation { this, Interpolation::AllPass };

    void propertyChanged(support::AbstractProperty* property) override;
    // Also lowers the delay time and the modulation depth into the new range.
    void setMaxDelay(float maxDelayMs) override;
    void reset() override;
    void filter(const wave::Block& input, wave::Block& output, int count, int flags) override;

private:
    void updateModulators();

    RandomModulator delayModulator_;
    RandomModulator amplitudeModulator_;
    float oldHeadAllPassState_ = 0.0f;
};

} // namespace wave
