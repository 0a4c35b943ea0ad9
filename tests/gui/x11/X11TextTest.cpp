// Text on Linux through the real FreeType and fontconfig: the Windows metrics rules (em size, width
// limit, ellipsis, word breaks), the styles, and the gamma rows that colourise it.

#include "gui/x11/X11Text.h"
#include "gui/TextGamma.h"
#include "gui/x11/X11Fonts.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gui;

namespace {

struct TextFixture
{
    explicit TextFixture(float scale = 1.0f)
        : backing(scale)
        , text(backing, fonts)
    {
    }
    DeviceBacking backing;
    X11Fonts fonts;
    X11Text text;
};

int inkIn(Bitmap& image, int left, int top, int right, int bottom)
{
    int ink = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            ink += pixelAlpha(image.at(x, y)) > 64 ? 1 : 0;
    return ink;
}

} // namespace

TEST(X11Text, SizesFollowTheWindowsRules)
{
    struct Case
    {
        float points, scale;
        int em;
    };
    for (const Case& c : { Case { 8, 1, 11 }, Case { 8, 1.5f, 16 }, Case { 10, 2, 27 }, Case { 7.9f, 1, 9 },
             Case { 0, 1, 1 }, Case { -5, 2, 1 }, Case { 1e9f, 3, X11Text::kMaximumPixelSize } })
        EXPECT_EQ(X11Text::pixelSize(c.points, c.scale), c.em) << c.points << " pt at " << c.scale;
    EXPECT_EQ(X11Text::widthLimit(1.5f, 100), 150);
    EXPECT_EQ(X11Text::widthLimit(1.25f, 33), 41); // 41.25 + 0.7
    EXPECT_EQ(X11Text::widthLimit(2, 0), 0);
    int index = 0;
    ASSERT_FALSE(X11Fonts::fileFor("", false, false, index).empty()) << "no font: install fonts-dejavu-core";
}

TEST(X11Text, MeasuresAlikeAtEveryScale)
{
    float width1 = 0, height1 = 0;
    for (float scale : { 1.0f, 1.5f, 2.0f }) {
        TextFixture f(scale);
        f.text.fontSize = 10;
        f.text.text = "Decay 2.40 s";
        const float w = f.text.width(), h = f.text.height();
        EXPECT_EQ(f.text.deviceWidth(), int(std::lround(w * scale)));
        if (scale == 1.0f) {
            width1 = w;
            height1 = h;
            EXPECT_GT(w, 40.0f);
            EXPECT_GT(h, 10.0f);
        } else {
            // Hinting moves glyphs by whole pixels: logical sizes agree within a few percent.
            EXPECT_NEAR(w, width1, 0.08f * width1) << scale;
            EXPECT_NEAR(h, height1, 0.12f * height1) << scale;
        }
        Bitmap* image = f.text.image();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->pixelWidth(), f.text.deviceWidth());
        EXPECT_EQ(image->pixelHeight(), f.text.deviceHeight());
        EXPECT_GT(inkIn(*image, 0, 0, image->pixelWidth(), image->pixelHeight()), 20);
    }
}

TEST(X11Text, EllipsisLimitsTheWidthAtEveryScale)
{
    for (float scale : { 1.0f, 1.5f, 2.0f }) {
        TextFixture f(scale);
        X11Text& t = f.text;
        t.fontSize = 10;
        t.text = "A label far too long to fit into one hundred pixels of width";
        const float natural = t.width();
        EXPECT_GT(natural, 100.0f);
        t.wrapWidth = 100;
        t.lineStyle = Text::Ellipsis;
        EXPECT_EQ(t.state(), 2);
        const int limit = int(std::floor(100.0f * scale + 0.7f));
        EXPECT_LE(t.deviceWidth(), limit) << scale;
        EXPECT_GT(t.deviceWidth(), limit * 85 / 100) << scale;
        ASSERT_EQ(t.lines().size(), 1u);
        EXPECT_EQ(t.lines()[0].back(), U'\u2026');
        EXPECT_EQ(t.lines()[0].substr(0, 10), U"A label fa");
        Bitmap* image = t.image();
        EXPECT_EQ(t.state(), 0);
        const int drawn = image->pixelWidth();
        EXPECT_GT(inkIn(*image, drawn - drawn / 10, 0, drawn, image->pixelHeight()), 0) << "the ellipsis";
        // A text that fits keeps all its characters; without a width the line style does not count.
        t.text = "Short";
        EXPECT_EQ(t.lines()[0], U"Short");
        t.text = "A label far too long to fit into one hundred pixels of width";
        t.wrapWidth = 0;
        EXPECT_NEAR(t.width(), natural, 1.0f);
    }
}

TEST(X11Text, WordWrapBreaksBetweenWords)
{
    TextFixture f(1.5f);
    X11Text& t = f.text;
    t.fontSize = 9;
    t.lineStyle = Text::WordWrap;
    t.wrapWidth = 120;
    t.text = "Early reflections build the room; the tail lets it ring\nNew paragraph";
    const std::vector<std::u32string> lines = t.lines();
    ASSERT_GE(lines.size(), 4u);
    const int oneLine = t.deviceHeight() / int(lines.size());
    EXPECT_EQ(t.deviceHeight(), oneLine * int(lines.size()));
    EXPECT_LE(t.deviceWidth(), X11Text::widthLimit(1.5f, 120));
    std::u32string joined;
    for (const std::u32string& line : lines) {
        EXPECT_FALSE(line.empty());
        EXPECT_NE(line.front(), U' ') << "a wrapped line starts with its word";
        joined += line + U"|";
    }
    EXPECT_NE(joined.find(U"ring|New paragraph|"), std::u32string::npos);
    // A word wider than the limit stays whole on its own line; the width is cut at the limit.
    t.text = "Supercalifragilisticexpialidocious reverb";
    EXPECT_EQ(t.lines()[0], U"Supercalifragilisticexpialidocious");
    EXPECT_EQ(t.deviceWidth(), X11Text::widthLimit(1.5f, 120));
}

TEST(X11Text, StylesChangeTheGlyphs)
{
    TextFixture f;
    X11Text& t = f.text;
    t.fontSize = 12;
    t.text = "Hall";
    const int regular = t.deviceWidth();
    const int height = t.deviceHeight();
    t.bold = true;
    EXPECT_GT(t.deviceWidth(), regular);
    t.bold = false;
    t.italic = true;
    Bitmap* slanted = t.image();
    // Slanted glyphs put ink further right at the top than at the bottom of the "H"'s first stem.
    int topLeft = slanted->pixelWidth(), bottomLeft = slanted->pixelWidth();
    for (int x = slanted->pixelWidth() - 1; x >= 0; --x) {
        if (pixelAlpha(slanted->at(x, height / 3)) > 128)
            topLeft = x;
        if (pixelAlpha(slanted->at(x, t.deviceHeight() * 2 / 3)) > 128)
            bottomLeft = x;
    }
    EXPECT_GT(topLeft, bottomLeft);
    t.italic = false;
    const int before = inkIn(*t.image(), 0, 0, t.deviceWidth(), t.deviceHeight());
    t.underline = true;
    EXPECT_GT(inkIn(*t.image(), 0, 0, t.deviceWidth(), t.deviceHeight()), before + t.deviceWidth() / 2);
    // Larger sizes are taller; an unknown family falls back to a face that draws.
    t.fontSize = 24;
    EXPECT_GT(t.deviceHeight(), height * 3 / 2);
    t.fontName = "No Such Family 7f3a";
    EXPECT_GT(inkIn(*t.image(), 0, 0, t.deviceWidth(), t.deviceHeight()), 20);
}

TEST(X11Text, GammaRowsColouriseTheCoverage)
{
    TextFixture f;
    X11Text& t = f.text;
    t.fontSize = 24;
    t.bold = true;
    t.text = "MW";
    t.textColor = Color(0, 0, 0, 255);
    std::vector<Pixel> black;
    Bitmap* image = t.image();
    for (int y = 0; y < image->pixelHeight(); ++y)
        for (int x = 0; x < image->pixelWidth(); ++x)
            black.push_back(image->at(x, y));
    t.textColor = Color(255, 255, 255, 255);
    image = t.image();
    EXPECT_TRUE(image->hasTransparency.value());
    // Black takes the linear row 0, white the strongest row 15: the same coverage gives white more
    // weight at every edge pixel, the same at full and no coverage.
    int full = 0, heavier = 0;
    std::size_t i = 0;
    for (int y = 0; y < image->pixelHeight(); ++y)
        for (int x = 0; x < image->pixelWidth(); ++x, ++i) {
            const Pixel p = image->at(x, y);
            const unsigned coverage = pixelAlpha(black[i]);
            ASSERT_EQ(pixelRed(p), pixelAlpha(p)) << "premultiplied";
            ASSERT_EQ(pixelAlpha(p), TextGamma::row(15)[255 - coverage]);
            full += p == TextGamma::pixel(Color(255, 255, 255), 255) ? 1 : 0;
            heavier += pixelAlpha(p) > coverage ? 1 : 0;
        }
    EXPECT_GT(full, 10);
    EXPECT_GT(heavier, 10);
}

TEST(X11Text, ScaleChangesAndBadInput)
{
    TextFixture f;
    X11Text& t = f.text;
    t.text = "Room";
    const float height1 = t.height();
    ASSERT_NE(t.image(), nullptr);
    EXPECT_FLOAT_EQ(t.verticalOffset(), -1.0f);
    f.backing.setBackingScale(2.0f);
    EXPECT_EQ(t.state(), 2);
    EXPECT_NEAR(t.height(), height1, 0.2f * height1);
    EXPECT_FLOAT_EQ(t.verticalOffset(), -1.0f);
    EXPECT_GT(t.image()->pixelHeight(), int(1.5f * height1));
    // An empty text is as high as a line and draws nothing; invalid UTF-8 likewise.
    for (const char* s : { "", "\xC3\x28 bad", "\xED\xA0\x80" }) {
        t.text = s;
        EXPECT_EQ(t.width(), 0.0f) << s;
        EXPECT_GT(t.height(), 0.0f);
        EXPECT_EQ(t.image()->pixelWidth(), 0);
    }
    // Characters the face lacks, controls and a wild size neither crash nor ask for a giant image.
    t.text = std::string("\x01\t\xF0\x9F\x8E\xB5 \xE4\xB8\xAD", 10);
    t.fontSize = 1e30f;
    EXPECT_LT(t.deviceHeight(), 4 * X11Text::kMaximumPixelSize);
    EXPECT_NE(t.image(), nullptr);
}
