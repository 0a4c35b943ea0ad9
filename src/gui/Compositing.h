#pragma once
// Source-over compositing of whole spans in the stored pixel format, four pixels at a time where
// the processor allows; the results equal sourceOver pixel by pixel.

#include "gui/PixelFormat.h"

namespace gui {

// d[i] = sourceOver(d[i], src) for n pixels.
void sourceOverConstant(Pixel* d, int n, Pixel src);
// d[i] = sourceOver(d[i], s[i]) for n pixels.
void sourceOverSpan(Pixel* d, const Pixel* s, int n);

} // namespace gui
