// The gamma table that colourises text on every system.

#include "gui/TextGamma.h"

#include <gtest/gtest.h>

#include <cmath>

using gui::Color;
using gui::TextGamma;

TEST(TextGamma, RowsFollowTheTextColour)
{
    EXPECT_EQ(TextGamma::rowFor(Color(255, 255, 255)), 15); // exponent 0.45
    EXPECT_EQ(TextGamma::rowFor(Color(0, 0, 0)), 0); // exponent 1
    EXPECT_EQ(TextGamma::rowFor(Color(128, 128, 128)), 8);
    // Row 0 is linear; every row runs from 255 (black ink) to 0 (white paper).
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(TextGamma::row(0)[k], 255 - k);
    for (int i = 0; i < TextGamma::kRows; ++i) {
        EXPECT_EQ(TextGamma::row(i)[0], 255);
        EXPECT_EQ(TextGamma::row(i)[255], 0);
    }
    EXPECT_EQ(TextGamma::row(15)[128], std::lround(255.0 * std::pow(127.0 / 255.0, 0.45)));
    EXPECT_EQ(TextGamma::row(7)[200], std::lround(255.0 * std::pow(55.0 / 255.0, std::pow(0.45, 7.0 / 15.0))));
}

TEST(TextGamma, ColourisesBlackOnWhite)
{
    // White paper, black ink, mid grey; the text colour is half-transparent orange.
    gui::Pixel pixels[3] = { 0x00FFFFFFu, 0x00000000u, 0x00808080u };
    const Color orange(255, 128, 0, 128);
    TextGamma::colouriseBlackOnWhite(pixels, 3, 1, 3, orange);
    EXPECT_EQ(pixels[0], gui::kTransparentPixel);
    EXPECT_EQ(pixels[1], gui::premultiply(orange));
    EXPECT_EQ(gui::pixelAlpha(pixels[2]), gui::scaleAlpha(128, TextGamma::row(TextGamma::rowFor(orange))[0x80]));
    // Coverage bytes take the same row from the other end.
    const std::uint8_t coverage[3] = { 0, 255, 0x7F };
    gui::Pixel fromCoverage[3];
    TextGamma::colouriseCoverage(coverage, 3, fromCoverage, 3, 1, 3, orange);
    EXPECT_EQ(fromCoverage[0], pixels[0]);
    EXPECT_EQ(fromCoverage[1], pixels[1]);
    EXPECT_EQ(fromCoverage[2], pixels[2]);
}
