/*
 * Checks the text helpers that parameters share. These are number formatting with a digit-count
 * format, independence from the C locale, frequency, level and time texts, reading numbers, note
 * names in both directions and shortening of list texts. Most tests run a table of cases through
 * one call and print the input with any failure.
 */
#include "params/ValueText.h"
#include "params/ListTextShortener.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

using namespace params;

namespace {

struct FormatCase
{
    const char* format;
    double value;
    const char* expected;
};

TEST(ValueText, NumberFormatter)
{
    // "*Nf" keeps N+1 significant digits, so with *3f each of 5.123, 12.34, 123.4 and 1234 shows
    // four digits. Decimals are chosen after rounding, which is why 9.9996 becomes 10.00 rather
    // than 10.000. The decimal count stops at zero, so *+1f shows -12.25 as -12. "+" marks
    // positive numbers but not zero, "%%" gives one percent sign, printf formats pass through, and
    // infinities print as INF.
    const FormatCase cases[] = {
        { "*3f", 5.123, "5.123" },
        { "*3f", 12.34, "12.34" },
        { "*3f", 123.4, "123.4" },
        { "*3f", 1234.0, "1234" },
        { "*3f", 9.9996, "10.00" }, // crosses the threshold 9.9995
        { "*3f", 9.9994, "9.999" },
        { "*3f", -12.34, "-12.34" },
        { "*3f", 100.0, "100.0" },
        { "*3f", 50.0, "50.00" },
        { "*2f", 50.0, "50.0" },
        { "*2f", 5.0, "5.00" },
        { "*2f", 0.0, "0.00" },
        { "*+2f", 3.0, "+3.00" },
        { "*+2f", 0.0, "0.00" },
        { "*+1f", -12.25, "-12" },
        { "*3f%%", 5.0, "5.000%" },
        { "%.3f", 0.5, "0.500" },
        { "%.3f", -0.0001, "0.000" }, // a negative zero loses its sign
        { "%+.2f", 0.0, "0.00" },
        { "%+.2f", -0.001, "0.00" },
        { "%+.2f", 3.0, "+3.00" },
        { "%.0f", 12345.6, "12346" },
        { "%.1f ms", 2.5, "2.5 ms" },
        { "*3f", INFINITY, "INF" },
        { "%.2f", -INFINITY, "-INF" },
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(ValueText::formatNumber(c.format, c.value), c.expected) << c.format << " " << c.value;
    }
}

TEST(ValueText, NumberFormatterIgnoresTheCLocale)
{
    // The current numeric locale is copied into a string because the pointer setlocale returns may
    // be overwritten by the next setlocale call.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    // A locale with a decimal comma, when the system has one; the test is meaningful only then.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    // Output keeps a decimal point, and readNumber accepts one, even while the C locale uses a
    // comma.
    EXPECT_EQ(ValueText::formatNumber("%.3f", 0.5), "0.500");
    EXPECT_EQ(ValueText::formatNumber("*3f", 12.34), "12.34");
    size_t pos = 0;
    double number = 0.0;
    EXPECT_TRUE(ValueText::readNumber("2.5", pos, number));
    EXPECT_DOUBLE_EQ(number, 2.5);
    // The locale is restored only here. The checks above use EXPECT rather than ASSERT, so a
    // failure still reaches this line.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ValueText, FrequencyLevelAndTime)
{
    // Frequencies keep five significant digits: 10.000, 440.00, 1000.0 and 30000.
    EXPECT_EQ(ValueText::formatFrequency(10.0), "10.000");
    EXPECT_EQ(ValueText::formatFrequency(440.0), "440.00");
    EXPECT_EQ(ValueText::formatFrequency(1000.0), "1000.0");
    EXPECT_EQ(ValueText::formatFrequency(30000.0), "30000");
    // Levels carry a sign and two decimals by default. -180, minus infinity and NaN all show -INF,
    // while a tiny negative value shows an unsigned 0.00.
    EXPECT_EQ(ValueText::formatLevel(3.0), "+3.00");
    EXPECT_EQ(ValueText::formatLevel(0.0), "0.00");
    EXPECT_EQ(ValueText::formatLevel(-0.001), "0.00");
    EXPECT_EQ(ValueText::formatLevel(-180.0), "-INF");
    EXPECT_EQ(ValueText::formatLevel(-179.9), "-179.90");
    EXPECT_EQ(ValueText::formatLevel(-INFINITY), "-INF");
    EXPECT_EQ(ValueText::formatLevel(NAN), "-INF");
    // The second argument sets the number of decimals, so -6.0206 with one decimal is -6.0.
    EXPECT_EQ(ValueText::formatLevel(-6.0206, 1), "-6.0");
    EXPECT_EQ(ValueText::formatLevel(3.0, 1), "+3.0");
    // Times below 1000 ms stay in milliseconds and switch to seconds from there, each with four
    // significant digits; 1500 gives 1.500 sec.
    EXPECT_EQ(ValueText::formatTime(250.0), "250.0 ms");
    EXPECT_EQ(ValueText::formatTime(1500.0), "1.500 sec");
    EXPECT_EQ(ValueText::formatTime(999.9), "999.9 ms");
    EXPECT_EQ(ValueText::formatTime(0.0), "0.000 ms");
}

TEST(ValueText, ReadNumber)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
        size_t end;
    };
    // Reading stops at the first character that cannot extend the number and stores that end in
    // pos, so "-3.5dB" ends at 4. Unit letters such as "k" are not read. Overflow reads as an
    // infinity and underflow as 0, and both still succeed. On failure neither pos nor number
    // changes, which the -77 sentinel checks.
    const Case cases[] = {
        { "12", true, 12.0, 2 },
        { "-3.5dB", true, -3.5, 4 },
        { "+.5", true, 0.5, 3 },
        { "5.", true, 5.0, 2 },
        { "1e3 Hz", true, 1000.0, 3 },
        { "5e", true, 5.0, 1 }, // "e" without digits is not an exponent
        { "2k", true, 2.0, 1 },
        { "-", false, 0.0, 0 },
        { ".", false, 0.0, 0 },
        { "abc", false, 0.0, 0 },
        { "", false, 0.0, 0 },
        { "1e999", true, INFINITY, 5 },
        { "-1e999", true, -INFINITY, 6 },
        { "1e-999", true, 0.0, 6 },
    };
    for (const Case& c : cases) {
        size_t pos = 0;
        double number = -77.0;
        EXPECT_EQ(ValueText::readNumber(c.text, pos, number), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(number, c.value) << c.text;
            EXPECT_EQ(pos, c.end) << c.text;
        } else {
            EXPECT_EQ(number, -77.0) << c.text;
            EXPECT_EQ(pos, 0u) << c.text;
        }
    }
}

TEST(ValueText, NoteNames)
{
    struct Case
    {
        const char* text;
        double hz;
    };
    // Results are log2 of the frequency in Hz, with A4 at 440 Hz and C-1 at about 8.176 Hz. A
    // sharp or flat may be written in any case, and a trailing cent offset shifts the pitch. For
    // example A4 +50 is 440 * 2^(50/1200), about 452.893.
    const Case cases[] = {
        { "A4", 440.0 },
        { "a", 440.0 }, // octave 4 when absent
        { " A4 ", 440.0 },
        { "D#3", 155.563 },
        { "Eb3", 155.563 },
        { "EB3", 155.563 },
        { "C-1", 8.176 },
        { "A4 +50", 452.893 }, // a quarter tone up
        { "A4-100", 415.305 },
    };
    for (const Case& c : cases) {
        double log2Hz = 0.0;
        ASSERT_TRUE(ValueText::parseNoteName(c.text, log2Hz)) << c.text;
        EXPECT_NEAR(std::exp2(log2Hz), c.hz, 0.01) << c.text;
    }
    // A failed parse leaves log2Hz at -1. Unknown letters, blank text, a digit first, extra words
    // and a lone accidental are all refused.
    for (const char* bad : { "H4", "", "  ", "4A", "Apple", "A4 x", "#4" }) {
        double log2Hz = -1.0;
        EXPECT_FALSE(ValueText::parseNoteName(bad, log2Hz)) << bad;
        EXPECT_EQ(log2Hz, -1.0);
    }
}

TEST(ValueText, NoteNameText)
{
    // The argument is a note number with 69 as A4 and 60 as C4, and its fraction shows as cents.
    // 61.9 rounds to D4 and shows the 10 cents below it. Numbers below 0 reach octave -2, and NaN
    // gives an empty text.
    EXPECT_EQ(ValueText::noteNameText(69.0), "A4 +00");
    EXPECT_EQ(ValueText::noteNameText(60.25), "C4 +25");
    EXPECT_EQ(ValueText::noteNameText(61.9), "D4 -10");
    EXPECT_EQ(ValueText::noteNameText(0.0), "C-1 +00");
    EXPECT_EQ(ValueText::noteNameText(-1.0), "B-2 +00");
    EXPECT_EQ(ValueText::noteNameText(NAN), "");
}

TEST(ListTextShortener, Steps)
{
    struct Case
    {
        const char* text;
        int limit;
        const char* expected;
    };
    // Text that fits is returned unchanged. Later steps apply only when the earlier ones leave the
    // text too long, and a limit of 0 gives an empty text.
    const Case cases[] = {
        { "Bell", 8, "Bell" }, // fits: unchanged
        { "High Shelf", 8, "HiShelf" }, // step 1 is enough
        { "High Shelf", 4, "HS" }, // step 2
        { "Low Cut", 3, "LC" },
        { "Band Pass Filter", 6, "BP Fil" }, // steps 2 and 3
        { "Delay Time", 8, "Del Time" }, // stops after the first word that helps
        { "Reverb+Post", 8, "Rev+Post" },
        { "Reverb+Post", 6, "Rv+Pst" }, // initials and vowels at last
        { "Band 12 Gain", 8, "B12Gain" }, // a word in front of a number becomes its capital
        { "Not Bypassed", 6, "NBpssd" }, // initials of every word but the last
        { "12 dB/oct", 5, "12dB/" },
        { "24 db/oct", 8, "24db/oct" }, // the digit's space goes
        { "Side Chain", 2, "SC" },
        { "Anything", 0, "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shortenListText(c.text, c.limit), c.expected) << c.text << " / " << c.limit;
    }
}

} // namespace
