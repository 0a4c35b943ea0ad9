/*
 * Estimates how much a cascade of up to six EQ bands changes perceived loudness and returns the
 * inverse as a gain. rebuildGrid places 512 log-spaced frequencies with normalised loudness
 * weights. computeCurve stores each enabled band's squared analog magnitude on that grid. update
 * multiplies the enabled curves point by point, takes the square root, forms the weighted mean and
 * inverts it. setSampleRate and setBand call these in that order, because update reads curves that
 * must already be filled.
 */
#include "reverb/LoudnessCompensation.h"

#include <algorithm>
#include <cmath>

#include "support/ChangeEpsilon.h"
#include "wave/EQFilter.h"

using support::kChangeEpsilon;
using wave::AnalogFilterPrototype;
using wave::EQFilter;

namespace rv {

namespace {
constexpr float kFloor = 0.031622775f; // -30 dB
constexpr double kGridStartOctaves = 4.321928; // 20 Hz
// After 511 steps the grid ends at 2^(4.321928 + 511 × 0.019464422) ≈ 2^14.268 ≈ 19.7 kHz.
constexpr double kGridStepOctaves = 0.019464422;
constexpr double kTwoPi = 6.283185307179586;
// Loudness weighting over frequency: (Hz, weight), linear in Hz between the points, 0 outside.
constexpr float kWeightHz[] = { 10, 20, 30, 60, 90, 6250, 18000, 20000 };
constexpr float kWeightValue[] = { 0, 0.035f, 0.2f, 0.85f, 1.0f, 1.0f, 0.4f, 0 };

// Interpolates linearly between table points; for example, 45 Hz lies between 30 Hz (0.2) and 60
// Hz (0.85), giving 0.2 + 0.65 × 15/30 = 0.525.
float weightAt(float hz)
{
    if (hz <= kWeightHz[0] || hz >= kWeightHz[7])
        return 0.0f;
    for (int i = 0; i < 7; ++i)
        if (hz <= kWeightHz[i + 1])
            return kWeightValue[i]
                + (kWeightValue[i + 1] - kWeightValue[i]) * (hz - kWeightHz[i]) / (kWeightHz[i + 1] - kWeightHz[i]);
    return 0.0f;
}
} // namespace

LoudnessCompensation::LoudnessCompensation(double sampleRate)
{
    setSampleRate(sampleRate);
}

bool LoudnessCompensation::setSampleRate(double sampleRate)
{
    // An unchanged rate returns false without rebuilding. sampleRate_ starts at 0, so the
    // constructor builds for any positive rate.
    if (std::fabs(sampleRate - sampleRate_) <= kChangeEpsilon)
        return false;
    sampleRate_ = sampleRate;
    rebuildGrid();
    update();
    return true;
}

void LoudnessCompensation::rebuildGrid()
{
    double sum = 0.0;
    for (int i = 0; i < kGridPoints; ++i) {
        const float hz = static_cast<float>(std::exp2(kGridStartOctaves + kGridStepOctaves * i));
        gridHz_[static_cast<size_t>(i)] = hz;
        weights_[static_cast<size_t>(i)] = weightAt(hz);
        sum += weights_[static_cast<size_t>(i)];
    }
    // The weights are scaled to sum to 1, so update forms a weighted mean. With every band off,
    // each point gives sqrt(1), so a = 1 and the gain is 1.
    for (auto& w : weights_)
        w = static_cast<float>(w / sum);
    // Curves of disabled bands are left stale. setBand computes a band's curve at the moment it is
    // enabled.
    for (int b = 0; b < kBands; ++b)
        if (bands_[static_cast<size_t>(b)].enabled)
            computeCurve(b);
}

void LoudnessCompensation::setBand(int band, bool enabled, AnalogFilterPrototype::Shape shape, float slope,
    float frequencyOctaves, float gainDb, float q)
{
    Band& b = bands_[static_cast<size_t>(band)];
    b.enabled = enabled;
    b.shape = shape;
    b.slope = slope;
    b.frequency = frequencyOctaves;
    b.gainDb = gainDb;
    b.q = q;
    if (enabled)
        computeCurve(band);
    update();
}

void LoudnessCompensation::computeCurve(int band)
{
    const Band& b = bands_[static_cast<size_t>(band)];
    AnalogFilterPrototype prototype;
    EQFilter::designPrototype(prototype, b.shape, b.slope, b.frequency, b.gainDb, b.q, sampleRate_);
    double omegas[kGridPoints];
    double squared[kGridPoints];
    for (int i = 0; i < kGridPoints; ++i) {
        // This is angular frequency in radians per sample; for example, 1 kHz at 48 kHz gives
        // about 0.1309.
        omegas[i] = kTwoPi * gridHz_[static_cast<size_t>(i)] / sampleRate_;
        squared[i] = 1.0;
    }
    prototype.magnitudeSquared(omegas, squared, kGridPoints);
    auto& curve = curves_[static_cast<size_t>(band)];
    for (int i = 0; i < kGridPoints; ++i)
        curve[static_cast<size_t>(i)] = static_cast<float>(squared[i]);
}

void LoudnessCompensation::update()
{
    double a = 0.0;
    for (int i = 0; i < kGridPoints; ++i) {
        double h = 1.0;
        for (int b = 0; b < kBands; ++b)
            if (bands_[static_cast<size_t>(b)].enabled)
                h *= curves_[static_cast<size_t>(b)][static_cast<size_t>(i)];
        // The square root turns the product of squared magnitudes into the cascade's magnitude
        // before weighting.
        a += weights_[static_cast<size_t>(i)] * std::sqrt(h);
    }
    // kFloor keeps a zero mean from dividing by zero. A cascade averaging 0.5 gives 2, which
    // clamps to 1.9952623 (+6 dB).
    gain_ = std::clamp(1.0f / std::max(static_cast<float>(a), kFloor), kMinGain, kMaxGain);
}

} // namespace rv
