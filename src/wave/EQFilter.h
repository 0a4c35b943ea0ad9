#pragma once

#include "wave/AnalogFilterPrototype.h"

// One parametric EQ band: a cascade of second-order sections designed from an analog prototype.
class EQFilter
{
public:
  // Slope values as stored in parameters and presets. A value s maps to a steepness in dB per octave
  // by interpolation over (-1, 0), (5, 36), (6, 48), (7, 72), (8, 96); the order is steepness / 6.
  enum class Slope : int
  {
    Flat = -1,     // 0 dB/oct: no filtering for the cut shapes
    Slope6 = 0,    // "6 dB/oct", first order
    Slope12 = 1,   // "12 dB/oct"
    Slope18 = 2,
    Slope24 = 3,   // "24 db/oct"
    Slope30 = 4,
    Slope36 = 5,
    Slope48 = 6,   // "48 dB/oct"
    Slope72 = 7,
    Slope96 = 8,   // "96 dB/oct"
    Elliptic = 9,  // order-12 elliptic design for the cut shapes (unused by the product)
  };

  // How the analog sections become digital ones.
  enum class CoefficientCalculation : int
  {
    MagnitudeMatched = 0,       // match the analog squared magnitude at DC, Nyquist and three points
    Bilinear = 1,               // prewarped bilinear transform
    BilinearBandCompensated = 2 // bilinear, with the band shapes' Q widened for the warping
  };
};
