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

    // [any-thread] The direct-form section (b0, b1, b2, a1, a2) of the all-pass at a frequency in
    // octaves above 1 Hz (clamped to 0 .. 15, NaN to 0): the one design of every first-order all-pass
    // of the product.
    static Coefficients directForm(double frequencyOctaves, double sampleRate, bool invert);

    // The prototype (s - 1) / (s + 1) for curves.
    const AnalogFilterPrototype& prototype() const { return prototype_; }

private:
    void designInto(int set, float f);

    AnalogFilterPrototype prototype_;
    float lastFrequency_ = -1.0f;
    bool pending_ = true;
};
