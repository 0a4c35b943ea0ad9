#pragma once

#include "support/LimitedProperty.h"
#include "support/Property.h"
#include "wave/AnalogFilterPrototype.h"
#include "wave/BiquadFilter.h"
#include "wave/FloatParameterBus.h"

// One parametric EQ band: a cascade of up to eight second-order sections designed from an analog
// prototype (AnalogFilterPrototype) at the band's frequency, gain and Q, with the shape and slope as
// properties. Constant controls cost one comparison per block; moving controls are followed by
// redesigns at most every 4 samples (every 32 for slow moves). Gains below 0.05 dB blend the band
// with the dry signal, so 0 dB is an exact pass-through.
class EQFilter : public BiquadFilter
{
public:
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

    // Option bits.
    static constexpr unsigned kOptionContinuousSlope = 1u << 0; // slope values are not rounded
    static constexpr unsigned kOptionLooseFlatness = 1u << 2; // flat-section tolerance 1e-3

    static constexpr float kMinFrequency = 0.0f; // octaves above 1 Hz
    static constexpr float kMaxFrequency = 15.0f; // 32768 Hz
    static constexpr float kMinGainDb = -30.0f;
    static constexpr float kMaxGainDb = 30.0f;
    static constexpr float kMinQ = 0.025f;
    static constexpr float kMaxQ = 40.0f;

    // [main-thread]
    explicit EQFilter(wave::Environment* environment);

    Property<CoefficientCalculation> coefficientCalculation { this, CoefficientCalculation::MagnitudeMatched };
    FloatParameterBus frequency; // octaves above 1 Hz, 0 .. 15, initial 10
    FloatParameterBus gain; // dB, -30 .. 30, initial 0
    Property<bool> perSampleGain { this, false };
    FloatParameterBus q; // 0.025 .. 40, initial 1
    Property<AnalogFilterPrototype::Shape> shape { this, AnalogFilterPrototype::Shape::Bell };
    LimitedProperty<float> slope { this, -1.0f, 9.0f, 1.0f };

    void setOptions(unsigned options);
    unsigned options() const { return options_; }

    void propertyChanged(AbstractProperty* property) override;
    void reset() override;
    void computeCoefficients(int count) override;

    // The slope value the design uses (rounded unless the continuous-slope option is set).
    float effectiveSlope() const;
    // [any-thread] Designs the band's digital sections for one setting into out (kMaxSections
    // entries) and returns the section count; wetMix receives the small-gain blend factor. Used by the
    // audio path and by tools that plot the digital response.
    int design(float frequencyOctaves, float gainDb, float qValue, Coefficients* out, float& wetMix);
    // The prototype of the last design (for curves). [audio-thread]
    const AnalogFilterPrototype& prototype() const { return prototype_; }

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

    // [any-thread] The magnitude (linear, not squared) of one band at hz, as the editor draws it: the
    // analog prototype of designPrototype (shape, slope value, frequency in octaves above 1 Hz, gain in
    // dB, the user's Q, at sampleRate), blended with the dry signal below 0.05 dB as the audio is. The
    // digital sections the audio runs follow this curve within a fraction of a dB up to about 0.9 of
    // the Nyquist frequency (tests/wave and tests/reverb measure them against it).
    static double magnitudeResponse(AnalogFilterPrototype::Shape shape, float slopeValue, float frequencyOctaves,
        float gainDb, float qValue, double sampleRate, double hz);
    // The same for count frequencies at once (one design).
    static void magnitudeResponse(AnalogFilterPrototype::Shape shape, float slopeValue, float frequencyOctaves,
        float gainDb, float qValue, double sampleRate, const double* hz, double* out, int count);

private:
    void designInto(int set, float f, float g, float qv, float& wetMix);
    void designBracket(float f, float qv, float gainDb);
    void interpolateBracket(int set, float gainDb);

    AnalogFilterPrototype prototype_;
    // Coefficient cache.
    float lastFrequency_ = -1.0f;
    float lastGain_ = 0.0f;
    float lastQ_ = 1.0f;
    float lastWetMix_ = 1.0f;
    bool pending_ = true;
    // Per-sample gain: designs at the integer dB values around the gain.
    float bracketLow_ = 0.0f;
    float bracketHigh_ = 0.0f;
    float bracketFrequency_ = -1.0f;
    float bracketQ_ = -1.0f;
    Coefficients bracketSets_[2][kMaxSections];
    int bracketSections_ = 0;
    int activeSections_ = 1;
    unsigned options_ = 0;
};
