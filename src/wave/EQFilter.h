#pragma once

#include "wave/AnalogFilterPrototype.h"
#include "wave/BiquadSectionDesign.h"

namespace wave {

// The EQ band's vocabulary and its one design path. A band (shape, slope, frequency, gain, Q) becomes
// an analog prototype (AnalogFilterPrototype) scaled to the sample rate, then digital second-order
// sections (BiquadSectionDesign); the editor's curves evaluate the same prototype. Gains below
// 0.05 dB are designed at +-0.01 dB at the least and blended with the dry signal, so 0 dB is an exact
// pass-through.
//
// The stage that runs a band in the audio is rv::EQStage (the post EQ, the voices' input filters);
// the decay-rate EQ, the networks' in-loop sections and the loudness compensation design with the
// same functions.
class EQFilter
{
public:
    EQFilter() = delete;

    // Five coefficients of one digital section: b0, b1, b2, a1, a2 with
    // y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2 (or the state-variable form's g, k, m_lp, m_bp, m_hp).
    using Coefficients = BiquadSectionDesign::Coefficients;
    static constexpr int kMaxSections = AnalogFilterPrototype::kMaxSections;

    // Slope values as stored in parameters and presets. A value s maps to a steepness in dB per octave
    // by interpolation over (-1, 0), (5, 36), (6, 48), (7, 72), (8, 96); the order is steepness / 6.
    enum class Slope : int
    {
        Flat = -1, // 0 dB/oct: no filtering for the cut shapes
        Slope6 = 0, // "6 dB/oct", first order
        Slope12 = 1, // "12 dB/oct"
        Slope18 = 2,
        Slope24 = 3, // "24 db/oct"
        Slope30 = 4,
        Slope36 = 5,
        Slope48 = 6, // "48 dB/oct"
        Slope72 = 7,
        Slope96 = 8, // "96 dB/oct"
        Elliptic = 9, // order-12 elliptic design for the cut shapes (unused by the product)
    };

    // How the analog sections become digital ones.
    enum class CoefficientCalculation : int
    {
        MagnitudeMatched = 0, // match the analog squared magnitude at DC, Nyquist and three points
        Bilinear = 1, // prewarped bilinear transform
        BilinearBandCompensated = 2 // bilinear, with the band shapes' Q widened for the warping
    };

    // Option bits of designSections.
    static constexpr unsigned kOptionLooseFlatness = 1u << 2; // flat-section tolerance 1e-3

    static constexpr float kMinFrequency = 0.0f; // octaves above 1 Hz
    static constexpr float kMaxFrequency = 15.0f; // 32768 Hz
    static constexpr float kMinGainDb = -30.0f;
    static constexpr float kMaxGainDb = 30.0f;
    static constexpr float kMinQ = 0.025f;
    static constexpr float kMaxQ = 40.0f;

    // [any-thread] Designs the analog prototype of a band exactly as the audio path does (frequency in
    // octaves above 1 Hz, gain in dB, the user's Q), scaled to radians per sample at sampleRate; the
    // editor's curves evaluate it. Returns the small-gain blend factor (1 above 0.05 dB).
    static float designPrototype(AnalogFilterPrototype& prototype, AnalogFilterPrototype::Shape shape, float slopeValue,
        float frequencyOctaves, float gainDb, float qValue, double sampleRate,
        CoefficientCalculation calculation = CoefficientCalculation::MagnitudeMatched);

    // [any-thread] The one design path of every EQ band of the product: designs the prototype as
    // designPrototype does and discretises each section with the given calculation, in direct form
    // (b0, b1, b2, a1, a2 with y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2) unless stateVariable is set.
    // Writes up to kMaxSections sets into out and returns their count; wetMix receives the small-gain
    // blend factor. Inputs out of range are clamped (NaN to the lower limit): the result is always a
    // stable, finite cascade.
    static int designSections(AnalogFilterPrototype& prototype, AnalogFilterPrototype::Shape shape, float slopeValue,
        float frequencyOctaves, float gainDb, float qValue, double sampleRate, CoefficientCalculation calculation,
        Coefficients* out, float& wetMix, bool stateVariable = false, unsigned options = 0);

    // [any-thread] The first-order all-pass H(z) = (a - 1/z) / (1 - a/z) in direct form: -1 at DC, +1 at
    // the Nyquist frequency, -90 degrees at its frequency (octaves above 1 Hz, clamped to 0 ... 15, NaN
    // to 0; bilinear design, so the corner lands exactly). invert negates it. The one design of every
    // first-order all-pass of the product.
    static Coefficients allPassSection(double frequencyOctaves, double sampleRate, bool invert);

    // [any-thread] The magnitude (linear, not squared) of one band at hz, as the editor draws it: the
    // analog prototype of designPrototype (shape, slope value, frequency in octaves above 1 Hz, gain in
    // dB, the user's Q, at sampleRate), blended with the dry signal below 0.05 dB as the audio is. The
    // digital sections the audio runs follow this curve within a fraction of a dB up to about 0.9 of
    // the Nyquist frequency (tests/reverb measures the running stages against it).
    static double magnitudeResponse(AnalogFilterPrototype::Shape shape, float slopeValue, float frequencyOctaves,
        float gainDb, float qValue, double sampleRate, double hz);
    // The same for count frequencies at once (one design).
    static void magnitudeResponse(AnalogFilterPrototype::Shape shape, float slopeValue, float frequencyOctaves,
        float gainDb, float qValue, double sampleRate, const double* hz, double* out, int count);
};

} // namespace wave
