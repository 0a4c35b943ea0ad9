#pragma once
// The gamma table that colourises rasterised text, the same on every system so text looks alike:
// 16 rows of 256 entries; row i uses the exponent e = 0.45^(i / 15) and entry k holds
// round(255 x ((255 - k) / 255)^e). Light text takes a high row (white: row 15, exponent 0.45),
// dark text a low one (black: row 0, exponent 1), so thin strokes keep their weight on either ground.

#include "gui/Color.h"
#include "gui/PixelFormat.h"

#include <cstdint>

namespace gui {

class TextGamma
{
public:
    static constexpr int kRows = 16;

    // [any thread] The row of a text colour: (R + G + B) / 48.
    static int rowFor(const Color& color) { return (int(color.red) + int(color.green) + int(color.blue)) / 48; }
    // Built once per process.
    static const std::uint8_t* row(int index);

    // Coverage t (0..255) to the stored pixel of the colour: the colour premultiplied by its alpha,
    // all four values scaled by t / 255.
    static Pixel pixel(const Color& color, unsigned coverage);

    // Replaces black-on-white text pixels (the first byte of each: 255 white, 0 black) by the colour
    // at the coverage that the colour's row gives.
    static void colouriseBlackOnWhite(Pixel* pixels, int width, int height, int stride, const Color& color);
    // Replaces coverage bytes (0 none, 255 full, as a font rasteriser gives them) the same way: a
    // coverage c is looked up at entry 255 - c.
    static void colouriseCoverage(const std::uint8_t* coverage, int coverageStride, Pixel* pixels, int width,
        int height, int stride, const Color& color);
};

} // namespace gui
