#pragma once
// The stored pixel format of every bitmap: 4 bytes in memory order blue, green, red, inverted alpha.
// Colour bytes are premultiplied by the alpha a; the fourth byte is 255 - a (0 opaque, 255
// transparent), so GDI text output, which writes 0 there, counts as opaque. A cleared pixel is the
// little-endian word 0xFF000000 (transparent black).

#include "gui/AlphaMath.h"
#include "gui/Color.h"

#include <cstdint>

namespace gui {

using Pixel = std::uint32_t;

inline constexpr Pixel kTransparentPixel = 0xFF000000u;

constexpr std::uint8_t pixelBlue(Pixel p)
{
    return std::uint8_t(p);
}
constexpr std::uint8_t pixelGreen(Pixel p)
{
    return std::uint8_t(p >> 8);
}
constexpr std::uint8_t pixelRed(Pixel p)
{
    return std::uint8_t(p >> 16);
}
constexpr std::uint8_t pixelInverseAlpha(Pixel p)
{
    return std::uint8_t(p >> 24);
}
constexpr std::uint8_t pixelAlpha(Pixel p)
{
    return std::uint8_t(255 - (p >> 24));
}

constexpr Pixel makePixel(unsigned blue, unsigned green, unsigned red, unsigned inverseAlpha)
{
    return Pixel(blue) | Pixel(green) << 8 | Pixel(red) << 16 | Pixel(inverseAlpha) << 24;
}

// A straight colour premultiplied into the stored format.
constexpr Pixel premultiply(const Color& c)
{
    return makePixel(
        scaleAlpha(c.blue, c.alpha), scaleAlpha(c.green, c.alpha), scaleAlpha(c.red, c.alpha), 255u - c.alpha);
}

// The straight colour of a stored pixel (colour bytes x 255 / alpha for alpha 1..254).
constexpr Color unpremultiply(Pixel p)
{
    const unsigned a = pixelAlpha(p);
    if (a == 0)
        return { 0, 0, 0, 0 };
    if (a == 255)
        return { pixelRed(p), pixelGreen(p), pixelBlue(p), 255 };
    auto un = [a](unsigned c) { return std::uint8_t(c >= a ? 255u : (c * 255u + a / 2) / a); };
    return { un(pixelRed(p)), un(pixelGreen(p)), un(pixelBlue(p)), std::uint8_t(a) };
}

// Every byte of a stored pixel scaled by f / 255: the colour and the true alpha scaled alike, so the
// inverted alpha byte becomes 255 - scale(alpha).
constexpr Pixel scalePixel(Pixel p, unsigned f)
{
    return makePixel(scaleAlpha(pixelBlue(p), f), scaleAlpha(pixelGreen(p), f), scaleAlpha(pixelRed(p), f),
        255u - scaleAlpha(pixelAlpha(p), f));
}

// Premultiplied source-over in the stored format: every byte of the destination (the inverted alpha
// included) is multiplied by the source's inverted alpha / 255, then the source's colour bytes are
// added, clamped to 255.
constexpr Pixel sourceOver(Pixel dst, Pixel src)
{
    const unsigned k = pixelInverseAlpha(src);
    if (k == 0)
        return src;
    if (k == 255 && (src & 0x00FFFFFFu) == 0)
        return dst;
    auto add = [](unsigned a, unsigned b) { return a + b > 255u ? 255u : a + b; };
    return makePixel(add(scaleAlpha(pixelBlue(dst), k), pixelBlue(src)),
        add(scaleAlpha(pixelGreen(dst), k), pixelGreen(src)), add(scaleAlpha(pixelRed(dst), k), pixelRed(src)),
        scaleAlpha(pixelInverseAlpha(dst), k));
}

} // namespace gui
