/*
 * Turns an EQ band's settings into an analog prototype scaled to the sample rate, then into
 * digital second-order sections. It also provides the magnitude curve of that same prototype and a
 * first-order all-pass section. designPrototype is the shared first step: it clamps the inputs,
 * converts frequency to radians per sample, adjusts Q for band-compensated bilinear designs, and
 * picks the design gain and dry blend. designSections discretises each prototype section, while
 * magnitudeResponse evaluates the prototype directly with the same blend, so curves and audio come
 * from one design.
 */
#include "wave/EQFilter.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace wave {

namespace {
using Shape = AnalogFilterPrototype::Shape;

constexpr double kDbToNeper = 0.1151292546497023; // ln(10) / 20
// Below this gain (dB) the band is designed at +-kMinDesignGainDb and blended with the dry signal.
constexpr float kSmallGainDb = 0.05f;
constexpr float kMinDesignGainDb = 0.01f;
// Low Cut at the gentlest slope: sections below 1.25 Hz pass the signal unchanged.
constexpr double kLowCutFloor = 2.5 * std::numbers::pi;

// NaN-safe clamp (NaN gives lo).
float clampValue(float v, float lo, float hi)
{
    // Every comparison with NaN is false, so NaN falls through to lo; a value equal to lo also
    // returns lo.
    return v > lo ? (v < hi ? v : hi) : lo;
}

float wetMixFor(float gainDb)
{
    const float a = std::fabs(gainDb);
    // The blend rises linearly to 1 at kSmallGainDb: 0.02 dB gives 0.4 and 0 dB gives 0, so a band
    // at 0 dB contributes nothing.
    return a < kSmallGainDb ? a * 20.0f : 1.0f;
}
} // namespace

float EQFilter::designPrototype(AnalogFilterPrototype& prototype, Shape sh, float slopeValue, float f, float g,
    float qv, double sampleRate, CoefficientCalculation calc)
{
    f = clampValue(f, kMinFrequency, kMaxFrequency);
    g = clampValue(g, kMinGainDb, kMaxGainDb);
    qv = clampValue(qv, kMinQ, kMaxQ);
    // Example: f = 10 octaves is 1024 Hz, so at 48000 Hz omega = 2π·1024/48000 ≈ 0.134 rad per
    // sample. The exponent cap of 20 and the 1 Hz floor bound the result.
    const double omega
        = std::max(std::pow(2.0, std::min(static_cast<double>(f), 20.0)), 1.0) * 2.0 * std::numbers::pi / sampleRate;
    double qd = qv;
    // Scales Q by (ω/2)/tan(ω/2), which is below 1, so the band widens more as the centre nears
    // Nyquist; capping ω at kMaxWarp keeps tan finite.
    if (calc == CoefficientCalculation::BilinearBandCompensated && AnalogFilterPrototype::isBand(sh))
        qd = qd * (omega * 0.5) / std::tan(std::min(omega, BiquadSectionDesign::kMaxWarp) * 0.5);

    double designGain = 0.0;
    float wetMix = 1.0f;
    if (AnalogFilterPrototype::hasGain(sh)) {
        wetMix = wetMixFor(g);
        // Small gains keep their sign but are designed at no less than kMinDesignGainDb: 0.005 dB
        // designs at 0.01 dB with wet mix 0.1, and 0 dB designs at +0.01 dB with wet mix 0.
        designGain = std::fabs(g) < kSmallGainDb ? std::copysign(std::max(std::fabs(g), kMinDesignGainDb), g) : g;
    }
    // The gain reaches design as a linear factor, 10^(dB/20); shapes without gain get 0 dB, a
    // factor of 1.
    prototype.design(sh, slopeValue, std::exp(designGain * kDbToNeper), AnalogFilterPrototype::mappedQ(sh, qd));
    prototype.setFrequencyScale(omega, 1.0 / omega);
    return wetMix;
}

int EQFilter::designSections(AnalogFilterPrototype& prototype, Shape sh, float slopeValue, float f, float g, float qv,
    double sampleRate, CoefficientCalculation calc, Coefficients* out, float& wetMix, bool stateVariable,
    unsigned options)
{
    wetMix = designPrototype(prototype, sh, slopeValue, f, g, qv, sampleRate, calc);
    // Reads back the omega that designPrototype stored as the sections' frequency scale, rather
    // than recomputing it from the clamped inputs.
    const double omega = prototype.section(0).scale;
    const int n = prototype.sectionCount();
    const bool loose = (options & kOptionLooseFlatness) != 0;
    for (int s = 0; s < n; ++s) {
        // kLowCutFloor / sampleRate is the radian frequency of 1.25 Hz, reached only below about
        // 0.32 octaves; there a Low Cut below slope 1 gets unity-gain sections.
        if (sh == Shape::LowCut && slopeValue < 1.0f && omega < kLowCutFloor / sampleRate) {
            out[s] = BiquadSectionDesign::plainGain(1.0, stateVariable);
            continue;
        }
        const BiquadSectionDesign::Bilinear t = calc == CoefficientCalculation::MagnitudeMatched
            ? BiquadSectionDesign::matchMagnitude(prototype.section(s), sh, loose)
            : BiquadSectionDesign::bilinear(prototype.section(s));
        out[s] = stateVariable ? BiquadSectionDesign::stateVariable(t) : BiquadSectionDesign::directForm(t);
    }
    return n;
}

void EQFilter::magnitudeResponse(
    Shape sh, float slopeValue, float f, float g, float qv, double sampleRate, const double* hz, double* out, int count)
{
    AnalogFilterPrototype prototype;
    const double mix = designPrototype(prototype, sh, slopeValue, f, g, qv, sampleRate);
    for (int i = 0; i < count; ++i) {
        const double omega = 2.0 * std::numbers::pi * hz[i] / sampleRate;
        const std::complex<double> h = prototype.response(omega);
        // 1 + (h − 1)·mix equals mix·h + (1 − mix), the same wet/dry blend the audio uses; the
        // default MagnitudeMatched calculation means no band Q compensation here.
        out[i] = std::abs(1.0 + (h - 1.0) * mix);
    }
}

double EQFilter::magnitudeResponse(Shape sh, float slopeValue, float f, float g, float qv, double sampleRate, double hz)
{
    double out = 1.0;
    magnitudeResponse(sh, slopeValue, f, g, qv, sampleRate, &hz, &out, 1);
    return out;
}

EQFilter::Coefficients EQFilter::allPassSection(double f, double sampleRate, bool invert)
{
    const double fc = f > 0.0 ? (f < kMaxFrequency ? f : kMaxFrequency) : 0.0; // NaN gives 0
    const double omega = std::pow(2.0, fc) * 2.0 * std::numbers::pi / sampleRate;
    // c = tan(ω/2) is the prewarped corner and a = (1 − c)/(1 + c): at ω = π/2, c = 1 and a = 0,
    // so the section is a negated one-sample delay.
    const double c = std::tan(std::min(omega, BiquadSectionDesign::kMaxWarp) * 0.5);
    const double a = (1.0 - c) / (1.0 + c);
    const double sign = invert ? -1.0 : 1.0;
    Coefficients k;
    // Direct form of y = a·x − x1 + a·y1 (a1 = −a); invert negates only the numerator terms b0 and
    // b1.
    k.c[0] = sign * a;
    k.c[1] = -sign;
    k.c[2] = 0.0;
    k.c[3] = -a;
    k.c[4] = 0.0;
    return k;
}

} // namespace wave
