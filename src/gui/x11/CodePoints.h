#pragma once
// UTF-8 text as code points and back, for the Linux text and text editor, read as strictly as the
// system's UTF-16 conversion (invalid text gives the empty string).

#include "support/TextConversion.h"

#include <string>

namespace gui {

inline std::u32string toCodePoints(const std::string& text)
{
    const std::u16string units = support::toUtf16(text);
    std::u32string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(units[++i]) - 0xDC00);
        out.push_back(c);
    }
    return out;
}

inline std::string fromCodePoints(const std::u32string& text)
{
    std::u16string units;
    units.reserve(text.size());
    for (char32_t c : text) {
        if (c >= 0x10000 && c <= 0x10FFFF) {
            units.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else if (c != 0 && (c < 0xD800 || c > 0xDFFF) && c < 0x10000) {
            units.push_back(char16_t(c));
        }
    }
    return support::toUtf8(units);
}

} // namespace gui
