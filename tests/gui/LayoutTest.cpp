// Control bars with flexible children, the overlay's targets, ghosts and hit test, and the fade overlay.

#include "ControlsFixture.h"

#include "gui/Canvas.h"
#include "gui/ControlBar.h"
#include "gui/FadeOverlay.h"
#include "gui/FlexibleControl.h"
#include "gui/Overlay.h"

#include <gtest/gtest.h>

#include <memory>

using testui::ControlsFixture;

// The bar is 300 wide and the fixed control takes 30, which leaves 270 for the spacers. Their
// weights are 1 and 2, and the default weight is shown by the result to be 1, so one gets 270 / 3
// = 90 and two gets 180. Children are placed in the order they joined the bar: one at 0, fixed at
// 90, two at 90 + 30 = 120.
TEST(ControlBar, FlexibleSpacersShareTheFreeSpace)
{
    ControlsFixture f;
    gui::ControlBar bar(f.ui);
    bar.setFrame({ 0, 0, 300, 20 });
    bar.parent = &f.root;
    gui::Control fixed(f.ui);
    fixed.setSize({ 30, 10 });
    gui::FlexibleControl one(f.ui), two(f.ui);
    two.weight = 2;
    one.parent = &bar;
    fixed.parent = &bar;
    two.parent = &bar;
    bar.layoutNow();
    EXPECT_FLOAT_EQ(one.width(), 90);
    EXPECT_FLOAT_EQ(two.width(), 180);
    EXPECT_FLOAT_EQ(fixed.position().x, 90);
    // The fixed control is 10 high in a bar 20 high, so it sits at (20 - 10) / 2 = 5.
    EXPECT_FLOAT_EQ(fixed.position().y, 5) << "centred across the bar";
    EXPECT_FLOAT_EQ(two.position().x, 120);

    // A maximum size stops one spacer; the rest goes to the other. The bar lays itself out again when
    // a spacer's bounds change after it joined the bar.
    one.maxSize = 20;
    // No layoutNow call comes before this check: capping one at 20 leaves 270 - 20 = 250 for two.
    EXPECT_FLOAT_EQ(one.width(), 20);
    EXPECT_FLOAT_EQ(two.width(), 250);

    // Hidden children take no space.
    two.visible = false;
    // A maxSize of 0 takes the cap away, because one then takes all 270 once two is hidden.
    one.maxSize = 0;
    bar.layoutNow();
    EXPECT_FLOAT_EQ(one.width(), 270);
}

// The width is margin + a + spacing + b + margin = 58. The height is the tallest child, 16, with
// no margin added across the bar. b starts at 2 + 20 + 4 = 26.
TEST(ControlBar, SizeToContentSpacingAndAlignment)
{
    ControlsFixture f;
    gui::ControlBar bar(f.ui);
    bar.sizeToContent = true;
    bar.spacing = 4;
    bar.margin = 2;
    gui::Control a(f.ui), b(f.ui);
    a.setSize({ 20, 10 });
    b.setSize({ 30, 16 });
    a.parent = &bar;
    b.parent = &bar;
    bar.layoutNow();
    EXPECT_FLOAT_EQ(bar.width(), 2 + 20 + 4 + 30 + 2);
    EXPECT_FLOAT_EQ(bar.height(), 16);
    EXPECT_FLOAT_EQ(a.position().x, 2);
    EXPECT_FLOAT_EQ(b.position().x, 26);

    // In this column Layout::Top packs the children from the top, and Alignment::Right puts each
    // one against the right edge. c lands at x 40 - 10 = 30 and d at 40 - 20 = 20. d begins at y
    // 20, which leaves a gap of 10 after c ends at 10.
    gui::ControlBar column(f.ui);
    column.orientation = gui::Orientation::Vertical;
    column.setFrame({ 0, 0, 40, 100 });
    column.layout = gui::Layout::Top;
    column.alignment = gui::Alignment::Right;
    column.maxSpacing = 10;
    gui::Control c(f.ui), d(f.ui);
    c.setSize({ 10, 10 });
    d.setSize({ 20, 10 });
    c.parent = &column;
    d.parent = &column;
    column.layoutNow();
    EXPECT_EQ(c.frame.value(), gui::Rect(30, 0, 40, 10));
    EXPECT_EQ(d.frame.value(), gui::Rect(20, 20, 40, 30)) << "spacing grows up to maxSpacing";
}

namespace {

// A ghost with fixed bounds that counts how often it is painted, so the test can check that
// painting the overlay paints it.
struct Ghost : gui::Overlay::VirtualGhostControl
{
    explicit Ghost(gui::Rect r)
        : r(r)
    {
    }
    void paint(gui::Canvas&) override { ++paints; }
    gui::Rect bounds() const override { return r; }
    int parameterIndex() const override { return 7; }
    gui::Rect r;
    int paints = 0;
};

} // namespace

// Targets are numbered in the order they are added: learnable 0, popup 1, gone 2, and the ghost 3
// after them. (20, 20) lies only in learnable. (80, 40) lies in both learnable and the popup.
// (220, 220) lies only in gone.
TEST(Overlay, HitTestKindsGhostsAndGoneTargets)
{
    ControlsFixture f;
    gui::Control learnable(f.ui);
    learnable.setFrame({ 10, 10, 110, 60 });
    learnable.parent = &f.root;
    gui::Control popup(f.ui);
    popup.setFrame({ 50, 30, 150, 90 });
    popup.parent = &f.root;
    auto gone = std::make_unique<gui::Control>(f.ui);
    gone->setFrame({ 200, 200, 250, 250 });
    gone->parent = &f.root;

    // The test never deletes the overlay. Closing it posts its deletion, and the idle tick below
    // carries that out.
    auto* overlay = new gui::Overlay(f.ui);
    overlay->show();
    // Showing the overlay sizes it to cover the whole root.
    EXPECT_EQ(overlay->frame.value(), f.root.bounds());
    overlay->addTarget(learnable);
    overlay->addTarget(popup, gui::Overlay::Blocking);
    overlay->addTarget(*gone, gui::Overlay::Anywhere);
    overlay->addGhost(std::make_unique<Ghost>(gui::Rect(300, 10, 340, 30)));

    EXPECT_EQ(overlay->hitTest({ 20, 20 }), 0);
    EXPECT_EQ(overlay->hitTest({ 80, 40 }), -1) << "the blocking popup covers the learnable control";
    EXPECT_EQ(overlay->hitTest({ 220, 220 }), 2);
    EXPECT_EQ(overlay->hitTest({ 310, 20 }), 3) << "ghosts come after the controls";
    // The centre of (300, 10, 340, 30) is ((300 + 340) / 2, (10 + 30) / 2) = (320, 20).
    EXPECT_EQ(overlay->targetCentre(3), gui::Point(320, 20));
    // Destroying a target control empties its slot but keeps the numbering, so index 2 gives
    // nullptr and no longer hits.
    gone.reset();
    EXPECT_EQ(overlay->target(2), nullptr);
    EXPECT_EQ(overlay->hitTest({ 220, 220 }), -1);

    gui::Bitmap target(&f.ui.backing());
    target.setLogicalSize(400, 300);
    target.clear();
    gui::Canvas canvas(&target);
    canvas.setClip(target.logicalBounds());
    // Painting the root tree paints the overlay, which paints the ghost once. (380, 280) is
    // outside every target, so it shows only the half-alpha darkening.
    f.root.paintTree(canvas);
    EXPECT_EQ(static_cast<Ghost*>(overlay->ghost(0))->paints, 1);
    EXPECT_EQ(target.getPixel({ 380, 280 }).alpha, 128) << "the window is darkened";

    testui::Count closed(overlay->closed);
    overlay->close();
    EXPECT_EQ(closed.n, 1);
    f.ui.idleTick(); // deleted from the posted event
    // The two children left are learnable and popup: gone was destroyed and the overlay was
    // deleted by the idle tick.
    EXPECT_TRUE(f.root.children().size() == 2u);
}

// While no edge is shown, the fade reports alpha 0 everywhere. Once the left edge is shown, the
// alpha falls from over 230 at x 1 to under 30 at x 15, and it is 0 far from that edge.
TEST(FadeOverlay, HiddenEdgesDrawNothingAndPassThePointer)
{
    ControlsFixture f;
    gui::FadeOverlay fade(f.ui);
    fade.setFrame({ 0, 0, 200, 100 });
    fade.parent = &f.root;
    EXPECT_EQ(fade.hitAlpha({ 2, 50 }), 0);
    fade.showEdge(gui::FadeOverlay::LeftEdge, true);
    EXPECT_EQ(fade.edgeAlpha(gui::FadeOverlay::LeftEdge), 255);
    EXPECT_GT(fade.hitAlpha({ 1, 50 }), 230) << "strongest at the outer edge";
    EXPECT_LT(fade.hitAlpha({ 15, 50 }), 30);
    EXPECT_EQ(fade.hitAlpha({ 190, 50 }), 0);

    testui::Count hovers(fade.hoverChanged);
    f.root.move({ 0.5f, 50 }, 0); // only the outer part of a fade is opaque enough to be hit
    EXPECT_EQ(fade.hoveredEdge(), gui::FadeOverlay::LeftEdge);
    // (390, 290) is outside the fade, so the hover clears. Entering and leaving give the two hover
    // changes counted.
    f.root.move({ 390, 290 }, 0);
    EXPECT_EQ(fade.hoveredEdge(), gui::FadeOverlay::NoEdge);
    EXPECT_EQ(hovers.n, 2);

    gui::Bitmap target(&f.ui.backing());
    target.setLogicalSize(400, 300);
    target.clear();
    gui::Canvas canvas(&target);
    canvas.setClip(target.logicalBounds());
    f.root.paintTree(canvas);
    EXPECT_GT(target.getPixel({ 0, 50 }).alpha, 200);
    EXPECT_EQ(target.getPixel({ 190, 5 }).alpha, 0) << "the top edge is not shown";
}
