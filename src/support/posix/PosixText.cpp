// UTF-8 and UTF-16 conversion of the Linux build: strict, like the Windows code-page functions with
// their invalid-character checks (no overlong forms, no surrogates in UTF-8, no unpaired surrogates).

#include "support/TextConversion.h"

#include <cstdint>
#include <cstring>

namespace support {

std::u16string toUtf16(const std::string& text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.c_str());
    // The length comes from strlen rather than size(), so conversion stops at the first embedded
    // NUL.
    const std::size_t n = std::strlen(text.c_str());
    std::u16string out;
    // Each UTF-8 byte yields at most one UTF-16 unit, so this reservation is enough.
    out.reserve(n);
    for (std::size_t i = 0; i < n;) {
        unsigned char c = s[i];
        uint32_t cp;
        std::size_t len;
        uint32_t minimum;
        // minimum is the smallest code point each length may encode; anything below it is an
        // overlong form, e.g. C0 80 decodes to 0 and is rejected.
        if (c < 0x80) {
            cp = c;
            len = 1;
            minimum = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
            minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
            minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
            minimum = 0x10000;
        } else {
            // A continuation byte or F8..FF as lead byte fails the whole conversion; every error
            // returns an empty string, never a partial result.
            return {};
        }
        // A sequence cut off by the end of the text is rejected.
        if (i + len > n)
            return {};
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return {};
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return {};
        // Code points above the BMP become a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
        // giving D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        i += len;
    }
    return out;
}

std::string toUtf8(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    // A zero unit ends the text, matching toUtf16.
    for (std::size_t i = 0; i < text.size() && text[i] != 0; ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A high surrogate must be followed by a low one; D83D DE00 rebuilds 0x1F600.
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return {};
            cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return {};
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

const std::string& narrowSpace()
{
    // The editor's fonts (FreeType with a DejaVu-class sans) all carry U+200A.
    static const std::string space = "\xE2\x80\x8A";
    return space;
}

} // namespace support
