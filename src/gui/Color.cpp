/*
 * Converts between float and 8-bit colours and between RGB and HSL on the 0..255 scale. Float
 * channels are rounded, or offset by a dither threshold, and then clamped. The HSL conversions
 * work from the largest and smallest channels, with hue in degrees.
 */
#include "gui/Color.h"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

std::uint8_t clampChannel(float v)
{
    // The negated test sends NaN as well as negative values to 0; values in range are truncated.
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return std::uint8_t(v);
}

} // namespace

Color FloatColor::toColor() const
{
    return { clampChannel(red + 0.5f), clampChannel(green + 0.5f), clampChannel(blue + 0.5f),
        clampChannel(alpha + 0.5f) };
}

Color FloatColor::toColorDithered(float offset) const
{
    return { clampChannel(red + offset), clampChannel(green + offset), clampChannel(blue + offset),
        clampChannel(alpha + offset) };
}

HSLColor toHSL(const Color& c)
{
    HSLColor hsl;
    hsl.alpha = c.alpha;
    const float r = c.red, g = c.green, b = c.blue;
    const float maxC = std::max({ r, g, b });
    const float minC = std::min({ r, g, b });
    hsl.lightness = (maxC + minC) / 2.0f;
    // Black, or any grey (equal channels), keeps hue and saturation 0.
    if (hsl.lightness <= 0.0f || maxC == minC)
        return hsl;
    const float delta = maxC - minC;
    // Saturation is scaled to 255. Example: pure red 255,0,0 has lightness 127.5, so the divisor
    // is 255 and saturation is 255; hue is 0.
    hsl.saturation = delta * 255.0f / (hsl.lightness > 127.5f ? 510.0f - maxC - minC : maxC + minC);
    float hue;
    if (maxC == r)
        hue = 60.0f * (g - b) / delta;
    else if (maxC == g)
        hue = 60.0f * (b - r) / delta + 120.0f;
    else
        hue = 60.0f * (r - g) / delta + 240.0f;
    // Negative hues wrap into 0..360; a hue that comes out at exactly 360 becomes 0.
    if (hue < 0.0f)
        hue += 360.0f;
    if (hue >= 360.0f)
        hue = 0.0f;
    hsl.hue = hue;
    return hsl;
}

Color fromHSL(const HSLColor& hsl)
{
    const float L = hsl.lightness, S = hsl.saturation;
    // q is the largest channel and 2L − q the smallest. Example: L 127.5 and S 255 give q 255 and
    // a smallest channel of 0.
    const float q = L > 127.5f ? L + S - L * S / 255.0f : (S + 255.0f) * L / 255.0f;
    const long maxL = std::lround(q);
    const long minL = std::lround(2.0f * L - q);
    const auto alpha = std::uint8_t(std::clamp(int(hsl.alpha), 0, 255));
    if (maxL <= 0)
        return { 0, 0, 0, alpha };
    const int maxC = int(std::clamp(maxL, 0L, 255L));
    const int minC = int(std::clamp(minL, 0L, 255L));
    float hue = hsl.hue;
    // A NaN or out-of-range hue is treated as 0.
    if (!(hue >= 0.0f) || hue >= 360.0f)
        hue = 0.0f;
    // The hue falls into one of six 60-degree sectors, and f is its fraction within the sector.
    // Example: hue 90 is sector 1 with f 0.5, so red falls halfway from the largest channel while
    // green stays largest.
    const int sector = int(hue / 60.0f);
    const float f = hue / 60.0f - float(sector);
    const int rising = minC + int(f * float(maxC - minC));
    const int falling = maxC - int(f * float(maxC - minC));
    int r = 0, g = 0, b = 0;
    switch (sector) {
    case 0:
        r = maxC, g = rising, b = minC;
        break;
    case 1:
        r = falling, g = maxC, b = minC;
        break;
    case 2:
        r = minC, g = maxC, b = rising;
        break;
    case 3:
        r = minC, g = falling, b = maxC;
        break;
    case 4:
        r = rising, g = minC, b = maxC;
        break;
    default:
        r = maxC, g = minC, b = falling;
        break;
    }
    return { std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), alpha };
}

} // namespace gui
