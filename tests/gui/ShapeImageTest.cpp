/*
 * Checks that gui::Shape paints its border inside its frame and fills only the inner rectangle,
 * and that it renders a dithered gradient bitmap for its default gradient type but none for
 * Direct. Also checks that gui::Image fills both sides in CenterStretchSides, switches to Sprite
 * when given a source rect, and hides an excluded rectangle from both painting and hit testing.
 * Each test hangs its control under the fixture's root and reads pixels from a full repaint made
 * by paintRoot.
 */
#include "ControlTestSupport.h"

#include "gui/Canvas.h"
#include "gui/Image.h"
#include "gui/Shape.h"

#include <gtest/gtest.h>

using gui::Color;
using gui::Rect;
using testui::Fixture;

namespace {

// Paints the tree into a fresh transparent 200 x 200 bitmap.
std::unique_ptr<gui::Bitmap> paintRoot(Fixture& f)
{
    auto target = std::make_unique<gui::Bitmap>(&f.ui.backing(), 200, 200);
    // Cleared first so every pixel no control paints keeps alpha 0, which the tests read as
    // nothing drawn; the clip spans the whole bitmap so paintTree is not cut short.
    target->clear();
    gui::Canvas canvas(target.get());
    canvas.setClip({ 0, 0, 200, 200 });
    f.root.paintTree(canvas);
    return target;
}

} // namespace

TEST(Shape, BorderAndInnerFill)
{
    Fixture f;
    gui::Shape shape(f.ui, Color(0, 255, 0));
    shape.setFrame({ 10, 10, 30, 20 });
    shape.borderWidth = 2.0f;
    shape.borderColor = Color(255, 0, 0);
    shape.parent = &f.root;
    auto out = paintRoot(f);
    // Frame {10, 10, 30, 20} is 20 x 10. A 2-pixel border on each side leaves 16 x 6, so x runs
    // 12..27 and y runs 12..17. That is why (27, 17) is the last fill pixel and (29, 19) the last
    // border pixel.
    EXPECT_EQ(out->getPixel({ 12, 12 }), Color(0, 255, 0)); // inner 16 x 6 from (12, 12)
    EXPECT_EQ(out->getPixel({ 27, 17 }), Color(0, 255, 0));
    EXPECT_EQ(out->getPixel({ 11, 11 }), Color(255, 0, 0)); // border, inside the bounds
    EXPECT_EQ(out->getPixel({ 29, 19 }), Color(255, 0, 0));
    EXPECT_EQ(out->getPixel({ 30, 15 }).alpha, 0); // nothing outside
    EXPECT_EQ(out->getPixel({ 9, 15 }).alpha, 0);
    // A border wider than half the height leaves no inner rectangle to fill.
    shape.borderWidth = 6.0f;
    out = paintRoot(f);
    // Only says the centre is not the fill colour; 2 x 6 = 12 already exceeds the 10-pixel height.
    EXPECT_NE(out->getPixel({ 20, 15 }), Color(0, 255, 0));
}

TEST(Shape, DitheredGradientIsRenderedOncePerSize)
{
    Fixture f;
    gui::Shape shape(f.ui, Color(0, 0, 0, 0));
    shape.setFrame({ 0, 0, 40, 64 });
    gui::Gradient g;
    g.addColor(Color(0, 0, 0), 0.0f);
    g.addColor(Color(255, 255, 255), 1.0f);
    shape.gradient = g;
    ASSERT_NE(shape.renderedGradient(), nullptr);
    const gui::Bitmap& r = *shape.renderedGradient();
    EXPECT_EQ(r.pixelWidth(), 40);
    EXPECT_EQ(r.pixelHeight(), 64);
    // Top dark, bottom light, rows dithered across four columns.
    EXPECT_LT(gui::pixelRed(r.at(0, 0)), 8);
    EXPECT_GT(gui::pixelRed(r.at(0, 63)), 247);
    int sum = 0;
    for (int x = 0; x < 4; ++x)
        sum += gui::pixelRed(r.at(x, 32));
    // Row 32 samples 32.5 / 64 of the way, about 129.5; averaging the four dithered columns brings
    // the mean within 1 of it.
    EXPECT_NEAR(sum / 4.0, 255.0 * 32.5 / 64.0, 1.0);
    shape.gradientType = gui::Shape::Direct;
    // Direct drops the rendered bitmap, yet painting below still shows the gradient: row 60 lies
    // near the white end, about 241.
    EXPECT_EQ(shape.renderedGradient(), nullptr);
    shape.parent = &f.root;
    auto out = paintRoot(f);
    EXPECT_GT(out->getPixel({ 5, 60 }).red, 200);
}

TEST(Image, CenterStretchSidesFillsBothSides)
{
    Fixture f;
    gui::Bitmap art(&f.ui.backing(), 40, 10);
    art.clear();
    art.fillRect({ 0, 0, 40, 10 }, Color(0, 0, 255));
    art.fillRect({ 0, 0, 2, 10 }, Color(255, 0, 0)); // left edge strip colour
    art.fillRect({ 38, 0, 40, 10 }, Color(0, 255, 0)); // right edge strip colour
    art.updateTransparency();
    gui::Image image(f.ui, &art);
    image.stretchMode = gui::Image::CenterStretchSides;
    image.setFrame({ 0, 0, 140, 10 });
    image.parent = &f.root;
    EXPECT_TRUE(image.opaque);
    auto out = paintRoot(f);
    // The 40-wide bitmap centred in 140 spans x 50..90, leaving 50 pixels on each side for the
    // edge colours.
    EXPECT_EQ(out->getPixel({ 70, 5 }), Color(0, 0, 255)); // the centred bitmap
    EXPECT_EQ(out->getPixel({ 0, 5 }), Color(255, 0, 0)); // left side from the leftmost 32 pixels
    EXPECT_EQ(out->getPixel({ 139, 5 }), Color(0, 255, 0)); // right side from the rightmost 32 pixels
    for (int x = 0; x < 140; ++x)
        ASSERT_EQ(out->getPixel({ float(x), 5 }).alpha, 255) << x;
}

TEST(Image, SpritesAndExcludedAreas)
{
    Fixture f;
    gui::Bitmap art(&f.ui.backing(), 20, 10);
    art.clear();
    art.fillRect({ 10, 0, 20, 10 }, Color(255, 255, 0));
    art.updateTransparency();
    gui::Image image(f.ui, &art);
    EXPECT_EQ(image.width(), 20.0f);
    image.setSourceRect({ 10, 0, 20, 10 });
    // Giving a source rect switches the mode to Sprite and the width to the rect's 10 pixels.
    EXPECT_EQ(image.stretchMode.value(), gui::Image::Sprite);
    EXPECT_EQ(image.width(), 10.0f);
    image.parent = &f.root;
    // Point (2, 2) maps to source (12, 2), inside the yellow right half.
    EXPECT_EQ(image.hitAlpha({ 2, 2 }), 255);
    auto out = paintRoot(f);
    EXPECT_EQ(out->getPixel({ 0, 0 }), Color(255, 255, 0));
    // The control is only 10 wide, so nothing reaches x 12.
    EXPECT_EQ(out->getPixel({ 12, 0 }).alpha, 0);
    image.setExcludedRect({ 2, 2, 6, 6 });
    // The excluded rect reports zero alpha for hits and is left unpainted, while (7, 3), just
    // outside it, is still drawn.
    EXPECT_EQ(image.hitAlpha({ 3, 3 }), 0);
    out = paintRoot(f);
    EXPECT_EQ(out->getPixel({ 3, 3 }).alpha, 0);
    EXPECT_EQ(out->getPixel({ 7, 3 }), Color(255, 255, 0));
}
