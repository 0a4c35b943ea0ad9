#pragma once

// Analog prototype filters: cascades of up to eight second-order sections in s, normalised to a
// corner at 1 rad/s and then scaled to the design frequency. The audio EQs, the decay-rate EQ and
// the editor's curves all evaluate these same prototypes.

// The filter shapes the designer knows. The numbers are stored in presets and state; never renumber.
class AnalogFilterPrototype
{
public:
  enum class Shape : int
  {
    HighCut = 0,               // low-pass; order from the slope
    LowShelfFixedCorner = 1,   // (s + g)/(s + 1) style low shelf, poles fixed at the corner
    LowShelf = 2,              // symmetric low shelf: gain g at DC, sqrt(g) at the corner
    LowCut = 3,                // high-pass; order from the slope
    HighShelfFixedCorner = 4,  // high shelf with the poles fixed at the corner (reverb network)
    HighShelf = 5,             // symmetric high shelf: gain g at high frequencies
    Tilt = 6,                  // symmetric shelf pair, unused by the product
    Bell = 7,                  // peaking band; Q sets the bandwidth
    BandPass = 8,              // band-pass with the slope as order, unused by the product
    BandPassConstantPeak = 9,  // band-pass of fixed order, unused by the product
    Notch = 10,                // band-stop
    AllPass = 11,              // first-order all-pass (s - 1)/(s + 1)
    TiltFixedCorner = 12,      // tilt with fixed corner, unused by the product
  };

  static constexpr int kShapeCount = 13;

  // Shapes whose design takes a gain in dB.
  static constexpr bool hasGain(Shape shape)
  {
    switch (shape)
    {
      case Shape::LowShelfFixedCorner:
      case Shape::LowShelf:
      case Shape::HighShelfFixedCorner:
      case Shape::HighShelf:
      case Shape::Tilt:
      case Shape::Bell:
      case Shape::TiltFixedCorner: return true;
      default: return false;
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
    return shape == Shape::Bell || shape == Shape::BandPass || shape == Shape::BandPassConstantPeak ||
           shape == Shape::Notch;
  }
};
