#pragma once

#include "support/Property.h"
#include "wave/AnalogFilterPrototype.h"
#include "wave/BiquadFilter.h"
#include "wave/FloatParameterBus.h"

// A first-order all-pass, H(z) = (a - 1/z) / (1 - a/z): -1 at DC, +1 at the Nyquist frequency, -90
// degrees at its frequency (bilinear design, so the corner lands exactly). The invert flag negates it.
class FirstOrderAllPassFilter : public BiquadFilter
{
public:
    // [main-thread]
    explicit FirstOrderAllPassFilter(wave::Environment* environment);

    FloatParameterBus frequency; // octaves above 1 Hz, 0 .. 15, initial 10
    Property<bool> invert { this, false };

    void propertyChanged(AbstractProperty* property) override;
    void reset() override;
    void computeCoefficients(int count) override;

    // The prototype (s - 1) / (s + 1) for curves.
    const AnalogFilterPrototype& prototype() const { return prototype_; }

private:
    void designInto(int set, float f);

    AnalogFilterPrototype prototype_;
    float lastFrequency_ = -1.0f;
    bool pending_ = true;
};
