#pragma once

#include <complex>

namespace wave {

// Evaluation of an analog filter response. Frequencies are angular, in the unit the prototype was
// scaled to (the EQ uses radians per sample).
class AnalogFilterPrototypeBase
{
public:
    virtual ~AnalogFilterPrototypeBase() = default;
    // [any-thread] Complex response H(j omega).
    virtual std::complex<double> response(double omega) const = 0;
    // [any-thread] |H|^2 at each frequency, clamped at 0 and multiplied into inOut (which starts at 1
    // for a single curve; several prototypes multiply into one array for a combined curve).
    virtual void magnitudeSquared(const double* omegas, double* inOut, int count) const = 0;
    virtual double magnitudeSquared(double omega) const = 0;
    // [any-thread] Phase in (-pi, pi] of each section, summed, per frequency.
    virtual void phase(const double* omegas, double* out, int count) const = 0;
    // Scales the corner frequency to scale (inverseScale = 1 / scale).
    virtual void setFrequencyScale(double scale, double inverseScale) = 0;
    // Phase of the whole filter at one frequency.
    double phase(double omega) const
    {
        double out;
        phase(&omega, &out, 1);
        return out;
    }
};

} // namespace wave
