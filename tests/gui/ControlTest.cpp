/*
 * Drives Control trees through testui::Fixture to pin down input routing and painting. It covers
 * which child gets a press, clicks versus drags, double and delayed single clicks, wheel gestures,
 * hover, focus and keys, anchored layout on a resize, help hints, dirty rectangles with opaque
 * culling, and clean-up when controls or dialogs are destroyed. Time moves forward through
 * f.ui.advance. The delayed single click, the help delay, the end of a wheel gesture and posted
 * events are each checked after such a call.
 */
#include "ControlTestSupport.h"

#include "gui/Bitmap.h"
#include "gui/Canvas.h"

#include <gtest/gtest.h>

using gui::Color;
using gui::Control;
using gui::Point;
using gui::Rect;
using namespace support;
using testui::Count;
using testui::Fixture;

TEST(Control, LaterChildReceivesThePress)
{
    Fixture f;
    // The children overlap. At (50, 50) both contain the point, and the one added later gets the
    // press. (20, 20) lies only in a.
    auto a = f.child(f.root, { 10, 10, 60, 60 });
    auto b = f.child(f.root, { 40, 40, 90, 90 });
    Count ca(a->onClicked), cb(b->onClicked);
    f.click({ 50, 50 });
    EXPECT_EQ(ca.n, 0);
    EXPECT_EQ(cb.n, 1);
    f.click({ 20, 20 });
    EXPECT_EQ(ca.n, 1);
}

TEST(Control, OpacityAtOrBelowThresholdTakesNoInput)
{
    Fixture f;
    auto under = f.child(f.root, { 0, 0, 100, 100 });
    auto over = f.child(f.root, { 0, 0, 100, 100 });
    Count cu(under->onClicked), co(over->onClicked);
    // At opacity 240 the press falls through to the control below, and at 241 the top control
    // takes it, so the limit lies between the two.
    over->opacity = 240;
    f.click({ 5, 5 });
    EXPECT_EQ(co.n, 0);
    EXPECT_EQ(cu.n, 1);
    over->opacity = 241;
    f.click({ 5, 5 });
    EXPECT_EQ(co.n, 1);
    // Right and bottom edges are exclusive.
    f.click({ 100, 5 });
    EXPECT_EQ(co.n + cu.n, 2);
}

TEST(Control, ClicksAndDrags)
{
    Fixture f;
    auto box = f.child(f.root, { 10, 10, 50, 50 });
    Count clicks(box->onClicked);
    // A control that is not movable counts a press, a move and a release on it as one click.
    f.root.press(gui::LeftButton, { 20, 20 }, 0);
    f.root.move({ 30, 20 }, gui::LeftButtonHeld);
    f.root.release(gui::LeftButton, { 30, 20 }, 0);
    EXPECT_EQ(clicks.n, 1); // not movable: still a click
    EXPECT_EQ(box->position(), Point(10, 10));

    box->movable = true;
    f.root.press(gui::LeftButton, { 20, 20 }, 0);
    f.root.move({ 30, 20 }, gui::LeftButtonHeld);
    // The 380 drag is clamped. The expected x 160 puts the 40-wide box's right edge at 200. A drag
    // also gives no click.
    f.root.move({ 400, 20 }, gui::LeftButtonHeld);
    f.root.release(gui::LeftButton, { 400, 20 }, 0);
    EXPECT_EQ(clicks.n, 1);
    EXPECT_EQ(box->position(), Point(160, 10)); // clamped to the parent
    EXPECT_EQ(f.root.capturedControl(), nullptr);
}

TEST(Control, DoubleClickAndDelayedSingleClick)
{
    Fixture f;
    auto box = f.child(f.root, { 0, 0, 50, 50 });
    Count clicks(box->onClicked), doubles(box->onDoubleClicked), singles(box->onSingleClicked);
    f.click({ 5, 5 });
    // A press carrying DoubleClickFlag counts as a double click and not as another click.
    f.click({ 5, 5 }, gui::DoubleClickFlag);
    EXPECT_EQ(clicks.n, 1);
    EXPECT_EQ(doubles.n, 1);

    box->delaySingleClick = true;
    // With delaySingleClick set, onClicked fires at once but onSingleClicked waits. After 600 ms
    // with no second click it fires.
    f.click({ 5, 5 });
    EXPECT_EQ(clicks.n, 2);
    EXPECT_EQ(singles.n, 0);
    f.ui.advance(600);
    EXPECT_EQ(singles.n, 1);
    // A double click gives no single click.
    f.click({ 5, 5 });
    f.ui.advance(100);
    f.click({ 5, 5 }, gui::DoubleClickFlag);
    f.ui.advance(1000);
    EXPECT_EQ(singles.n, 1);
    EXPECT_EQ(doubles.n, 2);
    // Moving away further than the double-click distance resolves it at once.
    f.click({ 5, 5 });
    // A move 25 away resolves the pending single click with no time passing.
    f.root.move({ 30, 5 }, 0);
    EXPECT_EQ(singles.n, 2);
}

TEST(Control, SecondaryModifierMakesARightClick)
{
    Fixture f;
    auto box = f.child(f.root, { 0, 0, 50, 50 });
    Count left(box->onClicked), right(box->onRightClicked);
    // SecondaryControlKey on its own turns a left click into a right click. With Shift as well it
    // stays a left click.
    f.click({ 5, 5 }, gui::SecondaryControlKey);
    EXPECT_EQ(left.n, 0);
    EXPECT_EQ(right.n, 1);
    f.click({ 5, 5 }, gui::SecondaryControlKey | gui::ShiftKey); // not the only modifier
    EXPECT_EQ(left.n, 1);
}

namespace {

class WheelBox : public Control
{
public:
    using Control::Control;
    // Phase 0 is accepted without counting, phase 1 counts a step and phase 2 counts an end.
    // Returning true claims every phase.
    bool wheelHandler(int phase, const Point& p, int flags, const Point& step, const Point& scroll) override
    {
        if (phase == 0)
            return true;
        if (phase == 1)
            ++steps;
        if (phase == 2)
            ++ends;
        return true;
    }
    int steps = 0;
    int ends = 0;
};

} // namespace

TEST(Control, WheelGestureStaysWithItsControl)
{
    Fixture f;
    WheelBox a(f.ui), b(f.ui);
    a.setFrame({ 0, 0, 50, 50 });
    b.setFrame({ 100, 0, 150, 50 });
    a.parent = &f.root;
    b.parent = &f.root;
    // Both inputs count on a. The second comes 300 ms later over b, after a move, and the gesture
    // still belongs to a. After 600 ms more the gesture ends, and the next input over b starts a
    // gesture of its own.
    f.root.wheelInput({ 10, 10 }, 0, { 0, 1 }, { 0, 10 });
    f.ui.advance(300);
    f.root.move({ 120, 10 }, 0);
    f.root.wheelInput({ 120, 10 }, 0, { 0, 1 }, { 0, 10 });
    EXPECT_EQ(a.steps, 2);
    EXPECT_EQ(b.steps, 0);
    f.ui.advance(600);
    EXPECT_EQ(a.ends, 1);
    f.root.wheelInput({ 120, 10 }, 0, { 0, 1 }, { 0, 10 });
    EXPECT_EQ(b.steps, 1);
    // Zero scroll is ignored.
    f.root.wheelInput({ 120, 10 }, 0, { 0, 1 }, { 0, 0 });
    EXPECT_EQ(b.steps, 1);

    // A press elsewhere, with no move before it, reaches the control under the pointer, not the
    // wheeled one; a press where the wheel was still reaches the wheeled one.
    f.ui.advance(600);
    Count clickedA(a.onClicked), clickedB(b.onClicked);
    f.root.wheelInput({ 120, 10 }, 0, { 0, 1 }, { 0, 10 });
    f.click({ 122, 12 });
    EXPECT_EQ(clickedB.n, 1);
    f.root.wheelInput({ 120, 10 }, 0, { 0, 1 }, { 0, 10 });
    f.click({ 10, 10 });
    EXPECT_EQ(clickedA.n, 1);
    EXPECT_EQ(clickedB.n, 1);
}

TEST(Control, ModifierChangeWithoutMovingIsAMove)
{
    Fixture f;
    auto box = f.child(f.root, { 0, 0, 50, 50 });
    int seenFlags = -1;
    box->onMouseMoved.addHandler(NotifyEvent::function([&] { seenFlags = 0; }));
    struct Spy : Control
    {
        using Control::Control;
        void mouseMoved(const Point& p, int flags) override
        {
            lastFlags = flags;
            Control::mouseMoved(p, flags);
        }
        int lastFlags = -1;
    } spy(f.ui);
    spy.setFrame({ 60, 0, 100, 50 });
    spy.parent = &f.root;
    // The pointer rests over spy. Changing f.ui.modifiers and advancing delivers a mouseMoved
    // carrying the new flags, though the pointer has not moved.
    f.root.move({ 70, 10 }, 0);
    f.ui.modifiers = gui::CtrlKey;
    f.ui.advance(10);
    EXPECT_EQ(spy.lastFlags & gui::CtrlKey, gui::CtrlKey);
}

TEST(Control, AnchorsFollowAResize)
{
    Fixture f;
    auto panel = f.child(f.root, { 0, 0, 100, 100 });
    auto keep = f.child(*panel, { 10, 10, 20, 20 });
    auto stretch = f.child(*panel, { 10, 30, 20, 40 });
    auto follow = f.child(*panel, { 10, 50, 20, 60 });
    auto centre = f.child(*panel, { 10, 70, 20, 80 });
    // The panel grows 10 wider. stretch widens by 10, follow shifts 10 to keep its right distance,
    // and centre, with no anchors, shifts half of it, 5, keeping its centre. keep is left as it
    // was.
    stretch->anchors = Control::AnchorLeft | Control::AnchorRight;
    follow->anchors = Control::AnchorRight;
    centre->anchors = 0;
    Count resized(panel->onResized);
    panel->setSize({ 110, 100 });
    EXPECT_EQ(resized.n, 1);
    EXPECT_EQ(keep->frame.value(), Rect(10, 10, 20, 20));
    EXPECT_EQ(stretch->frame.value(), Rect(10, 30, 30, 40));
    EXPECT_EQ(follow->frame.value(), Rect(20, 50, 30, 60));
    EXPECT_EQ(centre->frame.value(), Rect(15, 70, 25, 80));
    // A change within the tolerance is no change.
    panel->setFrame({ 0, 0, 110.0005f, 100 });
    EXPECT_EQ(resized.n, 1);
}

namespace {
struct HintListener : gui::UserInterface::Listener
{
    void helpTextChanged(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};
} // namespace

TEST(Control, HelpHintsShowAfterARestAndFollowThePointer)
{
    Fixture f;
    HintListener hints;
    f.ui.addListener(&hints);
    auto a = f.child(f.root, { 0, 0, 50, 50 });
    auto b = f.child(f.root, { 50, 0, 100, 50 });
    auto plain = f.child(f.root, { 100, 0, 150, 50 });
    a->helpText = std::string("Space");
    b->helpText = std::string("Decay");
    // One second of rest shows the hint, as the welcome hint tells the user.
    f.root.move({ 10, 10 }, 0);
    // At 900 ms nothing is shown. 200 ms more crosses the 1000 ms delay.
    f.ui.advance(gui::UserInterface::kHelpDelayMs - 100);
    EXPECT_TRUE(hints.texts.empty());
    f.ui.advance(200);
    ASSERT_EQ(hints.texts.size(), 1u);
    EXPECT_EQ(hints.texts.back(), "Space");
    // Once a hint is showing, moving onto another control switches it at once, with no new delay.
    // A control without help text sends an empty hint, and it stays empty.
    f.root.move({ 60, 10 }, 0);
    EXPECT_EQ(hints.texts.back(), "Decay");
    f.root.move({ 110, 10 }, 0);
    EXPECT_EQ(hints.texts.back(), "");
    f.ui.advance(2000);
    EXPECT_EQ(hints.texts.back(), "");
    EXPECT_EQ(gui::UserInterface::kHelpDelayMs, 1000u);
    f.ui.removeListener(&hints);
}

TEST(Control, HoverEntersAncestorsAndLeavesTheBranch)
{
    Fixture f;
    auto outer = f.child(f.root, { 0, 0, 100, 100 });
    auto inner = f.child(*outer, { 10, 10, 50, 50 });
    Count outerIn(outer->onMouseEntered), innerIn(inner->onMouseEntered), outerOut(outer->onMouseLeft),
        innerOut(inner->onMouseLeft);
    // (20, 20) lies in both controls, so both enter. (70, 70) lies in outer only, so only inner
    // leaves.
    f.root.move({ 20, 20 }, 0);
    EXPECT_EQ(outerIn.n, 1);
    EXPECT_EQ(innerIn.n, 1);
    f.root.move({ 70, 70 }, 0);
    EXPECT_EQ(innerOut.n, 1);
    EXPECT_EQ(outerOut.n, 0);
    // Clearing inside and advancing stands for the pointer leaving the window. outer then leaves
    // as well, and nothing is hovered.
    f.ui.inside = false;
    f.ui.advance(10);
    EXPECT_EQ(outerOut.n, 1);
    EXPECT_EQ(f.root.hoveredChild(), nullptr);
}

namespace {
struct KeyBox : Control
{
    using Control::Control;
    bool keyPressed(int code, char32_t) override
    {
        ++keys;
        return handles;
    }
    int keys = 0;
    bool handles = true;
};
} // namespace

TEST(Control, KeysGoDownTheFocusChain)
{
    Fixture f;
    KeyBox outer(f.ui), inner(f.ui);
    outer.setFrame({ 0, 0, 100, 100 });
    inner.setFrame({ 10, 10, 50, 50 });
    outer.parent = &f.root;
    inner.parent = &outer;
    // A left click sets focus down the chain from root to outer to inner. A key goes to inner
    // first and reaches outer only when inner returns false.
    f.click({ 20, 20 });
    EXPECT_EQ(f.root.focusChild(), &outer);
    EXPECT_EQ(outer.focusChild(), &inner);
    EXPECT_TRUE(f.root.key(gui::KeyUp, 0));
    EXPECT_EQ(inner.keys, 1);
    EXPECT_EQ(outer.keys, 0);
    inner.handles = false;
    EXPECT_TRUE(f.root.key(gui::KeyUp, 0));
    EXPECT_EQ(outer.keys, 1);
    // Right presses do not move the focus.
    f.root.press(gui::RightButton, { 80, 80 }, 0);
    f.root.release(gui::RightButton, { 80, 80 }, 0);
    EXPECT_EQ(outer.focusChild(), &inner);
}

namespace {
struct PaintCounter : Control
{
    using Control::Control;
    // Records the clip the control is painted with, in its own coordinates, so the test can see
    // what an opaque child cuts away.
    void paint(gui::Canvas& canvas) override
    {
        ++paints;
        lastClip = canvas.localClip();
        Control::paint(canvas);
    }
    int paints = 0;
    Rect lastClip;
};
} // namespace

TEST(Control, InvalidationAndOpaqueCulling)
{
    Fixture f;
    f.root.clearDirty();
    PaintCounter panel(f.ui), cover(f.ui);
    panel.setFrame({ 10, 10, 110, 110 });
    panel.parent = &f.root;
    cover.setFrame({ 0, 0, 100, 60 });
    cover.opaque = true;
    cover.backgroundColor = Color(255, 0, 0);
    cover.parent = &panel;
    // Parenting dirties the panel's whole frame in root coordinates.
    EXPECT_EQ(f.root.dirtyRect(), Rect(10, 10, 110, 110));
    f.root.clearDirty();
    cover.invalidate({ 5, 5, 10, 10 });
    // cover sits at the panel's origin, which is (10, 10) in the root, so its local (5, 5, 10, 10)
    // becomes (15, 15, 20, 20).
    EXPECT_EQ(f.root.dirtyRect(), Rect(15, 15, 20, 20));
    // The panel reports the cover's area as covered and paints only below it.
    EXPECT_EQ(panel.coveredRect(), Rect(0, 0, 100, 60));
    gui::Bitmap target(nullptr, 200, 200);
    target.clear();
    gui::Canvas canvas(&target);
    canvas.setClip({ 0, 0, 200, 200 });
    f.root.paintTree(canvas);
    EXPECT_EQ(panel.paints, 1);
    // The opaque cover takes the top 60 of the panel's 100, so the panel paints only the band from
    // 60 to 100.
    EXPECT_EQ(panel.lastClip, Rect(0, 60, 100, 100));
    EXPECT_EQ(target.getPixel({ 50, 50 }), Color(255, 0, 0));
    // A half-transparent child paints with the canvas opacity applied.
    cover.opacity = 128;
    EXPECT_EQ(panel.coveredRect(), Rect());
    f.root.paintTree(canvas);
    EXPECT_EQ(panel.lastClip, Rect(0, 0, 100, 100));
    EXPECT_EQ(target.getPixel({ 50, 50 }).alpha, 255); // red over red
}

TEST(Control, DestroyedControlsLeaveNoDanglingReferences)
{
    Fixture f;
    auto box = f.child(f.root, { 0, 0, 50, 50 });
    auto inner = f.child(*box, { 0, 0, 20, 20 });
    // The press at (5, 5) lands in inner, which captures the pointer. Resetting inner clears the
    // capture, and the move and release afterwards run without the freed control.
    f.root.press(gui::LeftButton, { 5, 5 }, 0);
    EXPECT_EQ(f.root.capturedControl(), inner.get());
    inner->delaySingleClick = true;
    inner.reset();
    EXPECT_EQ(f.root.capturedControl(), nullptr);
    f.root.move({ 6, 6 }, 0);
    f.root.release(gui::LeftButton, { 6, 6 }, 0);
    // An event is posted to box, and box is destroyed before the idle tick. Advancing then runs
    // with the event's target gone, and the root ends with no children and no hover.
    f.ui.postEvent(box.get(), 7);
    box.reset();
    f.ui.advance(20);
    EXPECT_TRUE(f.root.children().empty());
    EXPECT_EQ(f.root.hoveredChild(), nullptr);
}

TEST(Control, PostedEventsArriveOnTheIdleTick)
{
    Fixture f;
    struct Receiver : gui::Component
    {
        using Component::Component;
        // The posted codes arrive in the order they were posted, and not before the next advance.
        void componentNotification(int code) override { codes.push_back(code); }
        std::vector<int> codes;
    } r(f.ui);
    f.ui.postEvent(&r, 1);
    f.ui.postEvent(&r, 2);
    EXPECT_TRUE(r.codes.empty());
    f.ui.advance(10);
    EXPECT_EQ(r.codes, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(f.ui.modifierName(gui::ShiftKey), "Shift");
    EXPECT_EQ(f.ui.modifierName(gui::AltKey), "Alt");
    EXPECT_EQ(f.ui.modifierName(gui::CtrlKey), "Ctrl");
    // SystemKey has no name here, so it gives an empty string.
    EXPECT_EQ(f.ui.modifierName(gui::SystemKey), "");
}

TEST(Control, DialogDestroysItsSubtree)
{
    Fixture f;
    // The dialog and the two controls below it are never deleted one by one. Deleting the dialog
    // removes 3 components, itself and both below it, and detaches it from the root.
    auto* dialog = new gui::Dialog(f.ui);
    dialog->setFrame({ 0, 0, 100, 100 });
    dialog->parent = &f.root;
    auto* a = new Control(f.ui);
    a->parent = dialog;
    auto* b = new Control(f.ui);
    b->parent = a;
    const std::size_t before = f.ui.componentCount();
    delete dialog;
    EXPECT_EQ(f.ui.componentCount(), before - 3);
    EXPECT_TRUE(f.root.children().empty());
}
