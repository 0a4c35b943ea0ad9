#pragma once
// The display mappings of the product's parameters.
//
//   space        x 0..1 -> P(x) 0..1, piecewise linear; Space shows 200 + 9800 P(x) ms
//   predelay     x 0..1 -> R(x) 0..1, piecewise linear; Predelay shows 500 R(x) ms
//   level        x -1..1 -> dB (-INF at -1, 0 dB at 0, +36 dB at 1)
//   rate         x -> 100 * 2^x % (Decay Rate, Predelay Offset, the decay EQ rates)
//   decayEQQ     x 0..1 -> 20^(2 min(x, 0.5) - 1): Q 0.05 .. 1, the upper half shows 1
//   postEQQ      x 0..1 -> 40^(2x - 1): Q 0.025 .. 40, 1 at 0.5 (the filters' own Q)
//   postEQQBand  x 0..1 -> 20^(2x - 1): Q 0.05 .. 20 (the core's curve for bells and cuts)
//   postEQQShelf the decayEQQ curve (the core's curve for shelves)

#include "params/DisplayFunction.h"

namespace params {

namespace VeroDisplayCurves {

const DisplayFunction& space();
const DisplayFunction& predelay();
const DisplayFunction& level();
const DisplayFunction& rate();
const DisplayFunction& decayEQQ();
const DisplayFunction& postEQQ();
const DisplayFunction& postEQQBand();
const DisplayFunction& postEQQShelf();

// The level curve as a gain factor (0 at -1, 1 at 0, 63.1 at +1) and back.
double levelToGain(double x);
double gainToLevel(double gain);

} // namespace VeroDisplayCurves

} // namespace params
