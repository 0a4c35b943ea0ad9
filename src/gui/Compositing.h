#pragma once
// Source-over compositing of whole spans in the stored pixel format, four pixels at a time where
// the processor allows (eight for a constant source with AVX2, chosen once at run time); the results
// equal sourceOver pixel by pixel.

#include "gui/PixelFormat.h"

#include <cstdint>
#include <vector>

namespace gui {

// d[i] = sourceOver(d[i], src) for n pixels.
void sourceOverConstant(Pixel* d, int n, Pixel src);
// d[i] = sourceOver(d[i], s[i]) for n pixels.
void sourceOverSpan(Pixel* d, const Pixel* s, int n);
// Rows of layered fills: each pixel d[i] of a row gets colours[b] composited over it for every bit b
// set in coverage[i] & active, lowest bit first (up to 32 layers, each one constant colour along the
// row). The row's background (the destination of its first covered pixel) under every combination of
// up to 12 layers is worked out once into a table, reused by the next row when its colours are the
// same, so that a pixel on the background costs one look-up however many layers cover it.
class LayeredRows
{
public:
    void composite(Pixel* d, const std::uint32_t* coverage, int n, const Pixel* colours, std::uint32_t active);

private:
    static constexpr int kTableBits = 12;
    bool prepare(Pixel background, const Pixel* colours, std::uint32_t active);

    std::vector<Pixel> table_;
    Pixel tableColours_[kTableBits] {};
    std::uint32_t tableActive_ = 0;
    bool tableValid_ = false;
};

} // namespace gui
