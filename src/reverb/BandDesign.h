#pragma once
// Analog prototype design of one EQ band as a cascade of second-order sections in s, and its
// discretisation by the prewarped bilinear transform. The reverb's loop EQs, its input filters and
// the post EQ are designed here; the decay-rate EQ and the loudness compensation evaluate the same
// analog sections.
//
// Prototypes are Butterworth, normalised to a corner at 1 rad/s: gain shapes move poles and zeros
// apart by a per-pole factor, the high-pass shapes use s -> 1/s and the band shapes
// s -> (s^2 + 1) / (beta s). All math in 64-bit.

#include "wave/AnalogFilterPrototype.h"

namespace rv {

using Shape = AnalogFilterPrototype::Shape;

// H(s) = (b2 s^2 + b1 s + b0) / (a2 s^2 + a1 s + a0), corner normalised to 1 rad/s.
struct AnalogSection
{
    double b0 = 1, b1 = 0, b2 = 0;
    double a0 = 1, a1 = 0, a2 = 0;

    // |H(j w)|^2 at the normalised angular frequency w.
    double magnitudeSquared(double w) const
    {
        const double w2 = w * w;
        const double nr = b0 - b2 * w2, ni = b1 * w;
        const double dr = a0 - a2 * w2, di = a1 * w;
        const double den = dr * dr + di * di;
        return den > 0.0 ? (nr * nr + ni * ni) / den : 0.0;
    }
};

// Digital direct-form section: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
struct DigitalSection
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

constexpr int kMaxSections = 8;

// The inputs of one band design.
struct BandSettings
{
    Shape shape = Shape::Bell;
    float slope = 1.0f; // slope value (0, 1, 3, 6, 8 for 6 ... 96 dB/oct)
    double gainDb = 0.0; // clamped to +-30 dB
    double q = 1.0; // user Q (0.025 ... 40)
    double omega = 0.1; // corner in radians per sample
    bool compensateBandQ = false; // widen band-shape Q for the bilinear warping
};

// The analog cascade of a band, corner at 1 rad/s. Returns the number of sections.
int designAnalog(const BandSettings& settings, AnalogSection* sections);

// Bilinear transform of a normalised section to a corner at omega radians per sample.
DigitalSection bilinear(const AnalogSection& section, double omega);

// Designs and discretises a band. Returns the number of sections written.
int designDigital(const BandSettings& settings, DigitalSection* sections);

// Filter order of a slope value (6 dB per octave per order).
int orderForSlope(Shape shape, float slope);

// Angular frequency (radians per sample) of a frequency in octaves above 1 Hz.
double octavesToOmega(double octaves, double sampleRate);

} // namespace rv
