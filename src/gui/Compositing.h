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
//
// A pixel off the background (a grid line's column under the curves) is composited layer by layer once
// and its result remembered by its destination and layers for as long as the table holds, so the same
// line under the same layers costs a look-up on the next rows.
class LayeredRows
{
public:
    void composite(Pixel* d, const std::uint32_t* coverage, int n, const Pixel* colours, std::uint32_t active);

    // Remembered results of pixels off the table's background (a small cache, by destination and layers).
    class Remembered
    {
    public:
        Pixel over(Pixel dst, std::uint32_t bits, const Pixel* colours);
        void forget();

    private:
        struct Entry
        {
            Pixel dst = 0;
            std::uint32_t bits = 0;
            Pixel result = 0;
            std::uint32_t generation = 0;
        };
        static constexpr int kBits = 8;
        std::vector<Entry> entries_;
        std::uint32_t generation_ = 1;
    };

private:
    static constexpr int kTableBits = 12;
    bool prepare(Pixel background, const Pixel* colours, std::uint32_t active);

    Remembered remembered_;
    std::vector<Pixel> table_;
    Pixel tableColours_[kTableBits] {};
    std::uint32_t tableActive_ = 0;
    bool tableValid_ = false;
};

} // namespace gui
