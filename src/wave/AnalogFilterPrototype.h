#pragma once

#include <complex>

#include "wave/AnalogFilterPrototypeBase.h"
#include "wave/BiquadPrototype.h"

namespace wave {

// Analog prototype filters: cascades of up to eight second-order sections in s, designed from
// Butterworth poles normalised to a corner at 1 rad/s, transformed for the shape and then scaled to
// the design frequency. The audio EQs, the decay-rate EQ and the editor's curves all evaluate these
// same prototypes.
//
// The shape numbers are stored in presets and state; never renumber them.
class AnalogFilterPrototype : public AnalogFilterPrototypeBase
{
public:
    enum class Shape : int
    {
        HighCut = 0, // low-pass; order from the slope
        LowShelfFixedCorner = 1, // (s + g)/(s + 1) style low shelf, poles fixed at the corner
        LowShelf = 2, // symmetric low shelf: gain g at DC, sqrt(g) at the corner
        LowCut = 3, // high-pass; order from the slope
        HighShelfFixedCorner = 4, // high shelf with the poles fixed at the corner (reverb network)
        HighShelf = 5, // symmetric high shelf: gain g at high frequencies
        Tilt = 6, // symmetric shelf pair, unused by the product
        Bell = 7, // peaking band; Q sets the bandwidth
        BandPass = 8, // band-pass with the slope as order, unused by the product
        BandPassConstantPeak = 9, // band-pass of fixed order, unused by the product
        Notch = 10, // band-stop
        AllPass = 11, // first-order all-pass (s - 1)/(s + 1)
        TiltFixedCorner = 12, // tilt with fixed corner, unused by the product
    };

    static constexpr int kShapeCount = 13;

    // Shapes whose design takes a gain in dB.
    static constexpr bool hasGain(Shape shape)
    {
        switch (shape) {
        case Shape::LowShelfFixedCorner:
        case Shape::LowShelf:
        case Shape::HighShelfFixedCorner:
        case Shape::HighShelf:
        case Shape::Tilt:
        case Shape::Bell:
        case Shape::TiltFixedCorner:
            return true;
        default:
            return false;
        }
    }

    // Cut family: the order may drop to 0 (a pass-through).
    static constexpr bool isCut(Shape shape)
    {
        return shape == Shape::HighCut || shape == Shape::LowCut || shape == Shape::BandPass;
    }

    // Band family: designed by the low-pass to band-pass (or band-stop) transform.
    static constexpr bool isBand(Shape shape)
    {
        return shape == Shape::Bell || shape == Shape::BandPass || shape == Shape::BandPassConstantPeak
            || shape == Shape::Notch;
    }

    static constexpr int kMaxSections = 8;
    static constexpr int kMaxOrder = 16;

    // How a Q is read: the shelves (and shapes 6 and 12) map Q = 0.025 .. 40 onto 0.125 .. 4, the
    // other shapes scale it by 1/sqrt(2).
    static double mappedQ(Shape shape, double q);
    // Filter order for a slope value (may be fractional with continuous slopes); see the .cpp.
    static double orderForSlope(Shape shape, double slope);
    // Number of second-order sections the design of shape at slope produces.
    static int sectionCountFor(Shape shape, double slope);

    // [any-thread] Designs the prototype at a corner of 1 rad/s: shape, slope value, linear gain g
    // (ignored by shapes without gain) and the mapped q (see mappedQ). The frequency scale is reset to 1.
    void design(Shape shape, double slope, double linearGain, double q);

    std::complex<double> response(double omega) const override;
    void magnitudeSquared(const double* omegas, double* inOut, int count) const override;
    double magnitudeSquared(double omega) const override;
    void phase(const double* omegas, double* out, int count) const override;
    void setFrequencyScale(double scale, double inverseScale) override;

    int sectionCount() const { return sectionCount_; }
    const BiquadPrototype& section(int index) const { return sections_[index]; }
    BiquadPrototype& section(int index) { return sections_[index]; }
    Shape shape() const { return shape_; }
    double order() const { return order_; }
    double q() const { return q_; }
    double linearGain() const { return gain_; }

private:
    BiquadPrototype sections_[kMaxSections];
    Shape shape_ = Shape::Bell;
    double order_ = 2.0;
    double q_ = 0.70710678;
    double gain_ = 1.0;
    int sectionCount_ = 0;
};

} // namespace wave
