#include "wave/EQFilter.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "wave/Environment.h"

namespace {
using Shape = AnalogFilterPrototype::Shape;

constexpr double kPi = 3.14159265358979323846;
constexpr float kEpsilon = 1.1920929e-7f;
constexpr double kDbToNeper = 0.1151292546497023; // ln(10) / 20
constexpr double kMaxWarp = 3.1315928;
// A frequency move larger than this (octaves) is followed at the next 4-sample step.
constexpr float kFastMoveOctaves = 0.1f;
constexpr int kStep = 4;
constexpr int kSlowStep = 32;
// Below this gain (dB) the band is designed at +-kMinDesignGainDb and blended with the dry signal.
constexpr float kSmallGainDb = 0.05f;
constexpr float kMinDesignGainDb = 0.01f;
// Low Cut at the gentlest slope: sections below 1.25 Hz pass the signal unchanged.
constexpr double kLowCutFloor = 2.5 * kPi;

// NaN-safe clamp (NaN gives lo).
float clampValue(float v, float lo, float hi)
{
    return v > lo ? (v < hi ? v : hi) : lo;
}

float wetMixFor(float gainDb)
{
    const float a = std::fabs(gainDb);
    return a < kSmallGainDb ? a * 20.0f : 1.0f;
}
} // namespace

EQFilter::EQFilter(wave::Environment* environment)
    : BiquadFilter(environment)
    , frequency(environment, 10.0f, kMinFrequency, kMaxFrequency)
    , gain(environment, 0.0f, kMinGainDb, kMaxGainDb)
    , q(environment, 1.0f, kMinQ, kMaxQ)
{
    activeSections_ = AnalogFilterPrototype::sectionCountFor(shape.value(), effectiveSlope());
}

void EQFilter::setOptions(unsigned options)
{
    if (options == options_)
        return;
    options_ = options;
    activeSections_ = AnalogFilterPrototype::sectionCountFor(shape.value(), effectiveSlope());
    pending_ = true;
}

float EQFilter::effectiveSlope() const
{
    const float s = slope.value();
    return (options_ & kOptionContinuousSlope) != 0 ? s : std::round(s);
}

void EQFilter::propertyChanged(AbstractProperty* property)
{
    if (property == &enabled) {
        BiquadFilter::propertyChanged(property);
        return;
    }
    if (property == &shape || property == &slope || property == &coefficientCalculation || property == &perSampleGain) {
        activeSections_ = AnalogFilterPrototype::sectionCountFor(shape.value(), effectiveSlope());
        pending_ = true;
        bracketFrequency_ = -1.0f;
    }
}

void EQFilter::reset()
{
    BiquadFilter::reset();
    lastFrequency_ = -1.0f;
    lastQ_ = 1.0f;
    activeSections_ = AnalogFilterPrototype::sectionCountFor(shape.value(), effectiveSlope());
    pending_ = true;
    bracketFrequency_ = -1.0f;
}

float EQFilter::designPrototype(AnalogFilterPrototype& prototype, Shape sh, float slopeValue, float f, float g,
    float qv, double sampleRate, CoefficientCalculation calc)
{
    f = clampValue(f, kMinFrequency, kMaxFrequency);
    g = clampValue(g, kMinGainDb, kMaxGainDb);
    qv = clampValue(qv, kMinQ, kMaxQ);
    const double omega = std::max(std::pow(2.0, std::min(static_cast<double>(f), 20.0)), 1.0) * 2.0 * kPi / sampleRate;
    double qd = qv;
    if (calc == CoefficientCalculation::BilinearBandCompensated && AnalogFilterPrototype::isBand(sh))
        qd = qd * (omega * 0.5) / std::tan(std::min(omega, kMaxWarp) * 0.5);

    double designGain = 0.0;
    float wetMix = 1.0f;
    if (AnalogFilterPrototype::hasGain(sh)) {
        wetMix = wetMixFor(g);
        designGain = std::fabs(g) < kSmallGainDb ? std::copysign(std::max(std::fabs(g), kMinDesignGainDb), g) : g;
    }
    prototype.design(sh, slopeValue, std::exp(designGain * kDbToNeper), AnalogFilterPrototype::mappedQ(sh, qd));
    prototype.setFrequencyScale(omega, 1.0 / omega);
    return wetMix;
}

int EQFilter::designSections(AnalogFilterPrototype& prototype, Shape sh, float slopeValue, float f, float g, float qv,
    double sampleRate, CoefficientCalculation calc, Coefficients* out, float& wetMix, bool stateVariable,
    unsigned options)
{
    wetMix = designPrototype(prototype, sh, slopeValue, f, g, qv, sampleRate, calc);
    const double omega = prototype.section(0).scale;
    const int n = prototype.sectionCount();
    const bool loose = (options & kOptionLooseFlatness) != 0;
    for (int s = 0; s < n; ++s) {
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

int EQFilter::design(float f, float g, float qv, Coefficients* out, float& wetMix)
{
    return designSections(prototype_, shape.value(), effectiveSlope(), f, g, qv, environment_->sampleRate(),
        coefficientCalculation.value(), out, wetMix, isStateVariable(), options_);
}

void EQFilter::magnitudeResponse(
    Shape sh, float slopeValue, float f, float g, float qv, double sampleRate, const double* hz, double* out, int count)
{
    AnalogFilterPrototype prototype;
    const double mix = designPrototype(prototype, sh, slopeValue, f, g, qv, sampleRate);
    for (int i = 0; i < count; ++i) {
        const double omega = 2.0 * kPi * hz[i] / sampleRate;
        const std::complex<double> h = prototype.response(omega);
        out[i] = std::abs(1.0 + (h - 1.0) * mix);
    }
}

double EQFilter::magnitudeResponse(Shape sh, float slopeValue, float f, float g, float qv, double sampleRate, double hz)
{
    double out = 1.0;
    magnitudeResponse(sh, slopeValue, f, g, qv, sampleRate, &hz, &out, 1);
    return out;
}

void EQFilter::designInto(int set, float f, float g, float qv, float& wetMix)
{
    const int n = design(f, g, qv, coefficientSet(set), wetMix);
    setSectionCount(n);
}

void EQFilter::designBracket(float f, float qv, float gainDb)
{
    float lo, hi;
    if (gainDb >= 0.0f && gainDb < 1.0f) {
        lo = 0.01f;
        hi = 1.01f;
    } else if (gainDb < 0.0f && gainDb > -1.0f) {
        lo = -1.01f;
        hi = -0.01f;
    } else {
        lo = std::floor(gainDb);
        hi = lo + 1.0f;
        if (hi > kMaxGainDb) {
            hi = kMaxGainDb;
            lo = hi - 1.0f;
        }
    }
    float unused;
    bracketSections_ = design(f, lo, qv, bracketSets_[0], unused);
    design(f, hi, qv, bracketSets_[1], unused);
    bracketLow_ = lo;
    bracketHigh_ = hi;
    bracketFrequency_ = f;
    bracketQ_ = qv;
}

void EQFilter::interpolateBracket(int set, float gainDb)
{
    const float t = std::clamp((gainDb - bracketLow_) / (bracketHigh_ - bracketLow_), 0.0f, 1.0f);
    Coefficients* out = coefficientSet(set);
    for (int s = 0; s < bracketSections_; ++s)
        for (int k = 0; k < 5; ++k)
            out[s].c[k] = bracketSets_[0][s].c[k] + (bracketSets_[1][s].c[k] - bracketSets_[0][s].c[k]) * t;
    setSectionCount(bracketSections_);
}

void EQFilter::computeCoefficients(int count)
{
    const bool gainShape = AnalogFilterPrototype::hasGain(shape.value());
    const wave::Block& fb = frequency.fetch(count);
    const wave::Block& qb = q.fetch(count);
    const wave::Block& gb = gainShape ? gain.fetch(count) : environment_->zeroBlock();
    beginSegments();
    setSectionCount(activeSections_);

    if (fb.isConstant() && qb.isConstant() && gb.isConstant()) {
        const float f = fb.data()[0], g = gb.data()[0], qv = qb.data()[0];
        if (pending_ || std::fabs(f - lastFrequency_) > kEpsilon || std::fabs(g - lastGain_) > kEpsilon
            || std::fabs(qv - lastQ_) > kEpsilon) {
            designInto(0, f, g, qv, lastWetMix_);
            lastFrequency_ = f;
            lastGain_ = g;
            lastQ_ = qv;
            pending_ = false;
        } else
            setSectionCount(prototype_.sectionCount());
        addSegment(count, 0, lastWetMix_);
        return;
    }

    const bool trackGain = perSampleGain.value() && gainShape && !gb.isConstant();
    const float* fv = fb.data();
    const float* qvv = qb.data();
    const float* gv = gb.data();
    int set = 0;
    int segmentStart = 0;
    float mix = lastWetMix_;
    setSectionCount(prototype_.sectionCount());
    for (int i = 0; i < count; i += kStep) {
        const float f = fb.isConstant() ? fv[0] : fv[i];
        const float qv = qb.isConstant() ? qvv[0] : qvv[i];
        const float g = gb.isConstant() ? gv[0] : gv[i];
        const bool slowCheck = (i % kSlowStep) == 0;
        const bool full = pending_ || std::fabs(f - lastFrequency_) > kFastMoveOctaves
            || (slowCheck
                && (std::fabs(f - lastFrequency_) > kEpsilon || std::fabs(qv - lastQ_) > kEpsilon
                    || (!trackGain && std::fabs(g - lastGain_) > kEpsilon)));
        const bool gainStep = trackGain && std::fabs(g - lastGain_) > kEpsilon;
        if (!full && !gainStep)
            continue;
        if (set + 1 >= maxSets())
            break;
        if (i > segmentStart)
            addSegment(i - segmentStart, set, mix);
        segmentStart = i;
        ++set;
        if (trackGain) {
            const bool outside = g < bracketLow_ || g > bracketHigh_;
            if (full || outside || bracketFrequency_ != f || bracketQ_ != qv)
                designBracket(f, qv, g);
            interpolateBracket(set, g);
            mix = wetMixFor(g);
        } else
            designInto(set, f, g, qv, mix);
        lastFrequency_ = f;
        lastQ_ = qv;
        lastGain_ = g;
        pending_ = false;
    }
    addSegment(count - segmentStart, set, mix);
    lastWetMix_ = mix;
    carryLastSet();
}
