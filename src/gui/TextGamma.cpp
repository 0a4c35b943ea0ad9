/*
 * Builds the shared gamma table on first use and turns rasterised text into premultiplied pixels
 * of a chosen colour. Text may arrive as black-on-white pixels or as coverage bytes. Each
 * colouriser first builds a 256-entry lookup of finished pixels for the colour's row, then maps
 * every source byte through it.
 */
#include "gui/TextGamma.h"

#include "gui/AlphaMath.h"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

struct Table
{
    std::uint8_t rows[TextGamma::kRows][256];
    Table()
    {
        for (int i = 0; i < TextGamma::kRows; ++i) {
            // The exponent falls from 1 at row 0 to 0.45 at row 15. For example, row 15 entry 128
            // gives 255 x (127/255)^0.45 ≈ 186.
            const double e = std::pow(0.45, double(i) / 15.0);
            for (int k = 0; k < 256; ++k)
                rows[i][k] = std::uint8_t(std::lround(255.0 * std::pow(double(255 - k) / 255.0, e)));
        }
    }
};

} // namespace

const std::uint8_t* TextGamma::row(int index)
{
    // A function-local static, built once on first use with thread-safe initialisation; indices
    // outside 0..15 clamp to the end rows.
    static const Table table;
    return table.rows[std::clamp(index, 0, kRows - 1)];
}

Pixel TextGamma::pixel(const Color& color, unsigned coverage)
{
    const unsigned a = color.alpha;
    const unsigned r = scaleAlpha(color.red, a), g = scaleAlpha(color.green, a), b = scaleAlpha(color.blue, a);
    // Full coverage skips the scaling; the fourth byte stores 255 minus alpha, so an opaque colour
    // stores 0 there.
    if (coverage >= 255)
        return makePixel(b, g, r, 255u - a);
    const unsigned t = coverage;
    // Partial coverage scales the premultiplied channels and the alpha by t / 255 before the same
    // inversion.
    return makePixel(scaleAlpha(b, t), scaleAlpha(g, t), scaleAlpha(r, t), 255u - scaleAlpha(a, t));
}

void TextGamma::colouriseBlackOnWhite(Pixel* pixels, int width, int height, int stride, const Color& color)
{
    const std::uint8_t* gamma = row(rowFor(color));
    Pixel lookup[256];
    for (int k = 0; k < 256; ++k)
        lookup[k] = pixel(color, gamma[k]);
    for (int y = 0; y < height; ++y) {
        Pixel* line = pixels + std::size_t(y) * std::size_t(stride);
        for (int x = 0; x < width; ++x)
            line[x] = lookup[line[x] & 0xFFu];
    }
}

void TextGamma::colouriseCoverage(const std::uint8_t* coverage, int coverageStride, Pixel* pixels, int width,
    int height, int stride, const Color& color)
{
    const std::uint8_t* gamma = row(rowFor(color));
    Pixel lookup[256];
    for (int c = 0; c < 256; ++c)
        lookup[c] = pixel(color, gamma[255 - c]);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = coverage + std::size_t(y) * std::size_t(coverageStride);
        Pixel* line = pixels + std::size_t(y) * std::size_t(stride);
        for (int x = 0; x < width; ++x)
            line[x] = lookup[in[x]];
    }
}

} // namespace gui
