/*
 * Checks toUtf16 and toUtf8 in four ways. Text round trips, including a character outside the
 * basic plane. Conversion stops at the first NUL, and malformed input in either direction gives an
 * empty result. narrowSpace returns the same string object each time.
 */
#include "support/TextConversion.h"

#include <gtest/gtest.h>

using namespace support;

namespace {

TEST(TextConversion, RoundTripsAllPlanes)
{
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5"; // A, e acute, euro, musical notes
    std::u16string wide = toUtf16(text);
    // The last character takes two UTF-16 units, a surrogate pair.
    EXPECT_EQ(wide, (std::u16string { u'A', u'\u00E9', u'\u20AC', char16_t(0xD83C), char16_t(0xDFB5) }));
    EXPECT_EQ(toUtf8(wide), text);
}

TEST(TextConversion, StopsAtFirstNul)
{
    EXPECT_EQ(toUtf16(std::string("ab\0cd", 5)), u"ab");
    EXPECT_EQ(toUtf8(std::u16string(u"ab\0cd", 5)), "ab");
}

TEST(TextConversion, InvalidInputGivesEmptyString)
{
    const std::string bad[] = {
        "\xC3", // truncated
        "a\x80", // stray continuation byte
        "\xC0\xAF", // overlong
        "\xED\xA0\x80", // encoded surrogate
        "\xF4\x90\x80\x80", // beyond U+10FFFF
    };
    for (const std::string& s : bad)
        EXPECT_EQ(toUtf16(s), u"") << testing::PrintToString(s);
    // A high surrogate with nothing after it and a low surrogate with no high one before it are
    // both malformed.
    EXPECT_EQ(toUtf8(std::u16string { u'a', char16_t(0xD800) }), "");
    EXPECT_EQ(toUtf8(std::u16string { char16_t(0xDC00), u'a' }), "");
}

TEST(TextConversion, NarrowSpaceIsHairSpace)
{
    EXPECT_EQ(narrowSpace(), "\xE2\x80\x8A");
    EXPECT_EQ(&narrowSpace(), &narrowSpace());
}

} // namespace
