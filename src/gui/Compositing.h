#pragma once
// Source-over compositing of whole spans in the stored pixel format, four pixels at a time where
// the processor allows (eight for a constant source with AVX2, chosen once at run time); the results
// equal sourceOver pixel by pixel.

#include "gui/PixelFormat.h"

namespace gui {

// d[i] = sourceOver(d[i], src) for n pixels.
void sourceOverConstant(Pixel* d, int n, Pixel src);
// d[i] = sourceOver(d[i], s[i]) for n pixels.
void sourceOverSpan(Pixel* d, const Pixel* s, int n);
// d[i] = sourceOver(d[i], src) for the n pixels of one row whose column covers it: top[i] <= row < bottom[i].
void sourceOverConstantCovered(Pixel* d, const int* top, const int* bottom, int n, int row, Pixel src);

} // namespace gui
