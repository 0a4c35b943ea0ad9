#pragma once
// Straight (not premultiplied) 8-bit colour, channels in memory order red, green, blue, alpha; alpha 255
// is opaque and alpha 0 paints nothing. FloatColor is the same on the 0..255 scale in floats.

#include <cstdint>

namespace gui {

struct Color
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    constexpr Color() = default;
    constexpr Color(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
        : red(r)
        , green(g)
        , blue(b)
        , alpha(a)
    {
    }

    // The little-endian 32-bit word of the four bytes (0xff000000 is opaque black).
    constexpr std::uint32_t word() const
    {
        return std::uint32_t(red) | std::uint32_t(green) << 8 | std::uint32_t(blue) << 16 | std::uint32_t(alpha) << 24;
    }
    static constexpr Color fromWord(std::uint32_t w)
    {
        return { std::uint8_t(w), std::uint8_t(w >> 8), std::uint8_t(w >> 16), std::uint8_t(w >> 24) };
    }
    constexpr Color withAlpha(std::uint8_t a) const { return { red, green, blue, a }; }

    constexpr bool operator==(const Color& o) const
    {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
};

struct FloatColor
{
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;

    constexpr FloatColor() = default;
    constexpr FloatColor(float r, float g, float b, float a)
        : red(r)
        , green(g)
        , blue(b)
        , alpha(a)
    {
    }
    constexpr explicit FloatColor(const Color& c)
        : red(c.red)
        , green(c.green)
        , blue(c.blue)
        , alpha(c.alpha)
    {
    }

    // Rounded to nearest and clamped to 0..255.
    Color toColor() const;
    // Each channel plus `offset` (the ordered-dither threshold), then truncated and clamped.
    Color toColorDithered(float offset) const;
};

// Hue in degrees [0, 360), saturation and lightness on the 0..255 scale, alpha carried along.
struct HSLColor
{
    float hue = 0;
    float saturation = 0;
    float lightness = 0;
    float alpha = 255;
};

HSLColor toHSL(const Color& color);
Color fromHSL(const HSLColor& hsl);

} // namespace gui
