#pragma once

#include "wave/AnalogFilterPrototype.h"
#include "wave/BiquadPrototype.h"

namespace wave {

// Turning one analog section into a digital one.
//
// Both methods work in the bilinear variable s = (1 - 1/z) / (1 + 1/z), whose frequency axis is
// t = tan(omega / 2): a digital section is the image of T(s) = (n2 s^2 + n1 s + n0) / (d2 s^2 + d1 s + d0).
// The bilinear method prewarps the section so that its corner lands exactly; the magnitude-matched
// method instead fits T so that |T|^2 equals the analog |H|^2 at DC, at a Nyquist-match frequency
// and at three frequencies chosen per shape, which keeps the analog curve's shape up to the Nyquist
// frequency instead of squeezing it.
namespace BiquadSectionDesign {

// The largest angular frequency (radians per sample) a bilinear design prewarps to, just below pi.
inline constexpr double kMaxWarp = 3.1315928;

struct Bilinear
{
    double n2 = 0, n1 = 0, n0 = 1, d2 = 0, d1 = 0, d0 = 1;
};

// The frequencies the matched design used (radians per sample), for tests and plots.
struct MatchPoints
{
    double w1 = 0, w2 = 0, w3 = 0, wN = 0;
    bool flat = false; // the section became a plain gain
    bool nyquistFloor = false; // the floor on C was active: the Nyquist value differs from |H|^2(wN)
    bool fallback = false; // the fit was unstable; the bilinear design was used
    bool clamped = false; // a negative F^2 or E^2 was raised to 0: the match points hold approximately
};

// Five coefficients of one digital section: direct form (b0, b1, b2, a1, a2) or state-variable form
// (g, k, m_lp, m_bp, m_hp).
struct Coefficients
{
    double c[5] = { 1.0, 0.0, 0.0, 0.0, 0.0 };
};

// Magnitude-matched design of a section scaled to radians per sample. looseFlatness raises the
// tolerance under which a section becomes a plain gain from 1e-4 to 1e-3.
Bilinear matchMagnitude(const BiquadPrototype& section, AnalogFilterPrototype::Shape shape, bool looseFlatness,
    MatchPoints* points = nullptr);
// Prewarped bilinear transform of a section scaled to radians per sample.
Bilinear bilinear(const BiquadPrototype& section);

Coefficients directForm(const Bilinear& t);
Coefficients stateVariable(const Bilinear& t);
Coefficients plainGain(double gain, bool stateVariableForm);

// |T|^2 of the digital section at omega (radians per sample).
double magnitudeSquared(const Bilinear& t, double omega);

} // namespace BiquadSectionDesign

} // namespace wave
