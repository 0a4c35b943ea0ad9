#pragma once
// 8-bit alpha arithmetic shared by every drawing target.

#include <cstdint>

namespace gui {

// a x f / 255 rounded to nearest, exact for all 8-bit a and f.
constexpr std::uint8_t scaleAlpha(unsigned a, unsigned f)
{
    const unsigned t = a * f + 128u;
    return std::uint8_t((t + (t >> 8)) >> 8);
}

} // namespace gui
