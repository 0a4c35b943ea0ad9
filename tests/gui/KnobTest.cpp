// Knobs and value controls through the root's entry points: drag and wheel arithmetic, fine adjust,
// reset to default, linked groups in each mode, ring drags and their jump limit, the double-click hold,
// the range rules, and knobs destroyed in the middle of their own gestures.

#include "ControlsFixture.h"

#include "gui/Canvas.h"
#include "gui/Knob.h"
#include "gui/ValueControlGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using gui::Knob;
using gui::Point;
using namespace support;
using testui::ControlsFixture;
using testui::RecordingListener;

namespace {

// A knob of the gallery art (40 x 40) at (100, 100): its centre is (120, 120).
struct KnobFixture : ControlsFixture
{
    KnobFixture()
    {
        // The knob uses the 40 × 40 gallery art, so after setPosition its frame spans 100..140 on
        // both axes, as the dirty-rect test expects.
        knob = std::make_unique<Knob>(ui, &art.knob);
        knob->setPosition({ 100, 100 });
        knob->parent = &root;
    }
    // Presses at the centre, moves up by `pixels` in `moves` equal moves `ms` apart, releases.
    void dragUp(float pixels, int moves, unsigned ms, int flags = 0)
    {
        const Point c { 120, 120 };
        // The pointer hovers at the centre before the press, so the root's hover state agrees with
        // the press position.
        root.move(c, flags);
        press(c, flags);
        for (int i = 1; i <= moves; ++i)
            moveAfter({ c.x, c.y - pixels * float(i) / float(moves) }, ms, flags);
        release({ c.x, c.y - pixels }, flags);
    }
    std::unique_ptr<Knob> knob;
};

} // namespace

TEST(Knob, DragArithmetic)
{
    struct Case
    {
        const char* what;
        int maximum;
        float pixels;
        int moves;
        unsigned ms;
        int flags;
        int low, high;
    };
    // low and high bound the final value inclusively, and each case gets a fresh knob starting
    // from the value these numbers assume, 0. Fast drags map 200 pixels to the whole range, so 10
    // pixels of a 100000 range give 5000; Shift gives a tenth, 409 of 4096. With maximum 4, 60
    // pixels give 3 steps and 19 pixels none.
    const Case cases[] = {
        { "fast drag covers the range", 4096, 200, 1, 10, 0, 4096, 4096 },
        { "slow drag covers about a tenth", 4096, 200, 200, 1000, 0, 380, 460 },
        { "shift covers a tenth", 4096, 200, 4, 10, gui::ShiftKey, 409, 410 },
        { "five steps: one per 20 pixels", 4, 60, 6, 10, 0, 3, 3 },
        { "five steps: 19 pixels is not a step", 4, 19, 1, 10, 0, 0, 0 },
        { "large range moves by range x pixels / 200", 100000, 10, 1, 10, 0, 5000, 5000 },
    };
    for (const Case& c : cases) {
        KnobFixture f;
        f.knob->maximum = c.maximum;
        f.dragUp(c.pixels, c.moves, c.ms, c.flags);
        EXPECT_GE(f.knob->value.value(), c.low) << c.what;
        EXPECT_LE(f.knob->value.value(), c.high) << c.what;
        // The release must end the gesture in every case.
        EXPECT_FALSE(f.knob->gestureActive()) << c.what;
    }
}

TEST(Knob, SteppedTrackerRoundsAtFortyPercent)
{
    gui::ValueDragTracker t;
    t.stepped = true;
    t.range = 4;
    t.press({ 0, 0 }, 0);
    // 50 pixels per step: 30 pixels are 0.6 steps, rounded up with the 0.4 bias.
    EXPECT_EQ(t.drag(29, { 0, -29 }, 0, 100, 0), 0);
    EXPECT_EQ(t.drag(1, { 0, -30 }, 0, 200, 0), 1);
    EXPECT_EQ(t.drag(-31, { 0, 1 }, 0, 300, 0), -1);
}

TEST(Knob, DraggingPastTheEndTurnsBackAtOnce)
{
    KnobFixture f;
    f.knob->value = 4000;
    const Point c { 120, 120 };
    f.press(c);
    f.moveAfter({ 120, 20 }, 10); // far past the maximum
    // Far past the maximum the value clamps at 4096.
    EXPECT_EQ(f.knob->value.value(), 4096);
    f.moveAfter({ 120, 22 }, 10); // turn back by two pixels
    // The overshoot is not stored, so two pixels back already lower the value.
    EXPECT_LT(f.knob->value.value(), 4096);
    f.release({ 120, 22 });
}

TEST(Knob, CtrlClickResetsAndStartsNoDrag)
{
    KnobFixture f;
    RecordingListener listener;
    f.knob->setListener(&listener);
    f.knob->defaultValue = 100;
    f.knob->value = 3000;
    f.root.move({ 120, 120 }, gui::CtrlKey);
    f.press({ 120, 120 }, gui::CtrlKey);
    // The Ctrl press jumps straight to defaultValue and starts no drag, so the later Ctrl move
    // leaves 100 in place.
    EXPECT_EQ(f.knob->value.value(), 100);
    EXPECT_EQ(f.knob->dragMode(), Knob::NoDrag);
    f.moveAfter({ 120, 60 }, 10, gui::CtrlKey);
    EXPECT_EQ(f.knob->value.value(), 100);
    f.release({ 120, 60 }, gui::CtrlKey);
    // Each of the listener's three phases is counted exactly once, so the reset is reported as one
    // complete change.
    EXPECT_EQ(listener.phases[0], 1);
    EXPECT_EQ(listener.phases[1], 1);
    EXPECT_EQ(listener.phases[2], 1);
}

TEST(Knob, DoubleClickHoldIgnoresJitter)
{
    KnobFixture f;
    f.knob->value = 2000;
    f.press({ 120, 120 });
    // One pixel across and three up stay inside the hold, so the value keeps 2000.
    f.moveAfter({ 121, 117 }, 10); // within 4 pixels and the double-click time
    EXPECT_EQ(f.knob->value.value(), 2000);
    f.moveAfter({ 121, 110 }, 10); // breaks the hold
    EXPECT_NE(f.knob->value.value(), 2000);
    f.release({ 121, 110 });

    f.knob->value = 2000;
    // With double-click disabled there is no hold, and the same three-pixel move changes the
    // value.
    f.knob->doubleClickEnabled = false; // no hold
    f.press({ 120, 120 });
    f.moveAfter({ 120, 117 }, 10);
    EXPECT_NE(f.knob->value.value(), 2000);
    f.release({ 120, 117 });
}

TEST(Knob, WheelArithmetic)
{
    struct Case
    {
        const char* what;
        int maximum;
        float step, scroll;
        int expected;
    };
    const Case cases[] = {
        { "a slow notch moves 8 of 4096", 4096, 1.0f / 512, 30, 8 },
        { "a fast notch moves 409 of 4096", 4096, 0.1f, 30, 409 },
        { "a 5-step selector moves one step per 30 pixels", 4, 1.0f / 512, 30, 1 },
        { "a small scroll still moves one step in a new direction", 4, 1.0f / 512, 5, 1 },
    };
    for (const Case& c : cases) {
        KnobFixture f;
        f.knob->maximum = c.maximum;
        f.wheel({ 120, 120 }, c.step, c.scroll);
        EXPECT_EQ(f.knob->value.value(), c.expected) << c.what;
        // A wheel gesture stays open until endWheel closes it.
        EXPECT_TRUE(f.knob->gestureActive()) << c.what;
        f.endWheel();
        EXPECT_FALSE(f.knob->gestureActive()) << c.what;
    }
    // Reversing: a small scroll down after scrolling up moves at least one step down.
    KnobFixture f;
    f.knob->maximum = 4;
    f.knob->value = 2;
    f.wheel({ 120, 120 }, 1.0f / 512, 30);
    EXPECT_EQ(f.knob->value.value(), 3);
    f.wheel({ 120, 120 }, -1.0f / 512, -5);
    EXPECT_EQ(f.knob->value.value(), 2);
    f.endWheel();
}

TEST(Knob, AnglesOfTheDefaultScale)
{
    KnobFixture f;
    // Angles are fractions of a turn clockwise from twelve o'clock: 7/12 is 210°, and the default
    // 300° sweep ends at 5/12, which is 150°.
    EXPECT_NEAR(f.knob->angle(), 7.0f / 12.0f, 1e-5) << "seven o'clock at the minimum";
    f.knob->value = 4096;
    EXPECT_NEAR(f.knob->angle(), 5.0f / 12.0f, 1e-5) << "five o'clock at the maximum";
    f.knob->value = 2048;
    EXPECT_NEAR(f.knob->angle(), 0.0f, 1e-5);
    // The value under the pointer at twelve o'clock is the middle of the range.
    EXPECT_EQ(f.knob->valueAtAngle(0.0f), 2048);
    EXPECT_EQ(f.knob->valueAtAngle(7.0f / 12.0f), 0);
    // Half a turn lies in the 60° gap between the ends, and valueAtAngle returns 0 there.
    EXPECT_EQ(f.knob->valueAtAngle(0.5f), 0) << "the gap at six o'clock clamps";
}

TEST(Knob, RingDragAndJumpLimit)
{
    KnobFixture f;
    // The ring at seven o'clock (the minimum), 15 pixels from the centre.
    auto at = [](float turns) {
        const float a = turns * 6.2831853f;
        // Screen y grows downward, so a clockwise angle becomes (sin, −cos), 15 pixels out from
        // the centre (120, 120).
        return Point { 120 + 15 * std::sin(a), 120 - 15 * std::cos(a) };
    };
    f.root.move(at(7.0f / 12), 0);
    EXPECT_EQ(f.knob->hoverState(), Knob::OnRing);
    f.press(at(7.0f / 12));
    EXPECT_EQ(f.knob->dragMode(), Knob::RingDrag);
    // Two twelfths of a turn is 60° of the 300° sweep: 60 / 300 × 4096 ≈ 819.
    f.moveAfter(at(9.0f / 12), 10); // nine o'clock: 60 of 300 degrees
    EXPECT_NEAR(f.knob->value.value(), 819, 2);
    // From nine o'clock, clockwise on to four o'clock is 7/12 of a turn, 210° or 0.7 of the range,
    // so the move is ignored.
    f.moveAfter(at(4.0f / 12), 10); // a jump of 0.7 of the range: ignored
    EXPECT_NEAR(f.knob->value.value(), 819, 2);
    // (121, 121) is about 1.4 pixels from the centre.
    f.moveAfter({ 121, 121 }, 10); // into the dead zone: paused
    // Eleven o'clock is 60° away, 0.2 of the range, which is above the 0.1 limit after the pause.
    f.moveAfter(at(11.0f / 12), 10); // after the pause the jump limit is 0.1 of the range
    EXPECT_NEAR(f.knob->value.value(), 819, 2);
    f.moveAfter(at(9.5f / 12), 10);
    // From seven o'clock, 9.5/12 is 2.5/12 of a turn, 75°: 75 / 300 × 4096 = 1024.
    EXPECT_NEAR(f.knob->value.value(), 1024, 2);
    f.release(at(9.5f / 12));

    // Without the limit the whole range may be crossed at once.
    f.knob->limitRingJump = false;
    f.knob->value = 0;
    f.root.move(at(7.0f / 12), 0);
    f.press(at(7.0f / 12));
    f.moveAfter(at(4.5f / 12), 10);
    // From seven o'clock clockwise to 4.5/12 is 285°: 285 / 300 × 4096 ≈ 3891.
    EXPECT_NEAR(f.knob->value.value(), 3891, 3);
    f.release(at(4.5f / 12));
}

TEST(Knob, ShiftRefusesTheRingWhenTheKnobHasABody)
{
    KnobFixture f;
    // (112.5, 133) is √(7.5² + 13²) ≈ 15 pixels from the centre, right on the ring.
    const Point ring { 120 - 7.5f, 120 + 13 };
    f.root.move(ring, gui::ShiftKey);
    EXPECT_EQ(f.knob->hoverState(), Knob::OnKnob);
    f.press(ring, gui::ShiftKey);
    EXPECT_EQ(f.knob->dragMode(), Knob::LinearDrag);
    f.release(ring, gui::ShiftKey);
}

TEST(Knob, ImagelessKnobIsClickedOnItsRing)
{
    ControlsFixture f;
    Knob knob(f.ui, &f.art.ringKnob);
    knob.setPosition({ 100, 100 });
    knob.parent = &f.root;
    // hits takes a point in the knob's own coordinates, and (20, 20) is the centre of its 40 × 40
    // frame.
    EXPECT_FALSE(knob.hits({ 20, 20 })) << "the centre is the dead zone";
    // 16 pixels straight above the centre, at twelve o'clock, the middle of the range.
    const Point twelve { 120, 104 };
    f.root.move(twelve, 0);
    f.click(twelve);
    EXPECT_NEAR(knob.value.value(), 2048, 8);
}

TEST(ValueControl, LinkedGroupsInEachMode)
{
    struct Case
    {
        int mode;
        int expected;
    };
    // a (0..4096) from 1000 up by 1024 steps, position +0.25 (x 2.024); b (0..1000) from 400.
    const Case cases[] = { { 0, 1000 }, { 1, 0 }, { 2, 650 }, { 3, 810 } };
    for (const Case& c : cases) {
        KnobFixture f;
        Knob b(f.ui, &f.art.knob);
        b.setPosition({ 200, 100 });
        b.parent = &f.root;
        b.maximum = 1000;
        b.value = 400;
        f.knob->value = 1000;
        f.knob->linkWith(b, c.mode);
        RecordingListener listener;
        f.knob->setListener(&listener);
        f.dragUp(50, 1, 10, gui::AltKey);
        EXPECT_EQ(f.knob->value.value(), 2024) << c.mode;
        EXPECT_EQ(b.value.value(), c.expected) << c.mode;
        EXPECT_FALSE(b.gestureActive()) << c.mode;
        // The group's change reaches the listener as one batch with one end.
        EXPECT_EQ(listener.batches, 1) << c.mode;
        EXPECT_EQ(listener.batchEnds, 1) << c.mode;
        // Without Alt only the dragged control moves.
        f.dragUp(10, 1, 10);
        EXPECT_EQ(b.value.value(), c.expected) << c.mode;
    }
}

TEST(ValueControl, AltCtrlResetsLinkedControlsToo)
{
    KnobFixture f;
    Knob b(f.ui, &f.art.knob);
    b.value = 3000;
    f.knob->value = 3000;
    f.knob->defaultValue = 1000;
    // b has no parent and is never under the pointer; only the link carries the reset to it.
    f.knob->linkWith(b);
    f.root.move({ 120, 120 }, gui::AltKey | gui::CtrlKey);
    f.click({ 120, 120 }, gui::AltKey | gui::CtrlKey);
    EXPECT_EQ(f.knob->value.value(), 1000);
    EXPECT_EQ(b.value.value(), 1000);
}

TEST(ValueControl, GroupsMergeAndDissolve)
{
    ControlsFixture f;
    gui::ValueControl a(f.ui), b(f.ui), c(f.ui);
    a.linkWith(b);
    ASSERT_NE(a.group(), nullptr);
    EXPECT_EQ(a.group(), b.group());
    c.linkWith(b); // b leaves a's group, which dissolves
    EXPECT_EQ(a.group(), nullptr);
    EXPECT_EQ(b.group(), c.group());
    {
        gui::ValueControl d(f.ui);
        c.linkWith(d);
        // The unlinked d joins c's group of two, making three.
        EXPECT_EQ(c.group()->size(), 3);
    }
    EXPECT_EQ(c.group()->size(), 2) << "a destroyed member leaves";
}

TEST(ValueControl, RangeRulesAndBadInput)
{
    ControlsFixture f;
    gui::ValueControl v(f.ui);
    v.minimum = 20;
    v.maximum = 30;
    v.value = 25;
    v.maximum = 10; // not above the minimum
    // A maximum at or below the minimum pushes the minimum to one below it, here 9, and the value
    // is clamped into 9..10.
    EXPECT_EQ(v.minimum.value(), 9);
    EXPECT_EQ(v.value.value(), 10);
    v.minimum = 50; // not below the maximum
    // Likewise a minimum at or above the maximum pushes the maximum to one above it, 51.
    EXPECT_EQ(v.maximum.value(), 51);
    EXPECT_EQ(v.value.value(), 50);
    v.value = -1000;
    EXPECT_EQ(v.value.value(), 50);
    v.value = 1000;
    EXPECT_EQ(v.value.value(), 51);

    Knob k(f.ui, &f.art.knob);
    k.transformBehavior = gui::ValueControl::MappedPosition;
    k.valueToPosition = [](int, int) { return std::numeric_limits<float>::quiet_NaN(); };
    k.positionToFraction = [](float) { return std::numeric_limits<float>::infinity(); };
    k.value = 100;
    // Even with a mapping that gives NaN and infinity, the angle stays finite and the value at an
    // angle falls to 0.
    EXPECT_TRUE(std::isfinite(k.angle()));
    EXPECT_EQ(k.valueAtAngle(0.3f), 0);
    k.sweep = std::numeric_limits<float>::quiet_NaN(); // ignored, as by every float property
    EXPECT_EQ(k.sweep.value(), 300.0f);
    k.sweep = 0;
    // The sweep is clamped to 1..360 degrees and rotation to ±359.
    EXPECT_EQ(k.sweep.value(), 1.0f);
    k.sweep = 1000;
    EXPECT_EQ(k.sweep.value(), 360.0f);
    k.rotation = -1000;
    EXPECT_EQ(k.rotation.value(), -359.0f);
}

TEST(ValueControl, GestureWinsOverOutsideSetsAndExtraRoomReports)
{
    KnobFixture f;
    RecordingListener listener;
    f.knob->setListener(&listener);
    f.knob->value = 4096;
    f.press({ 120, 120 });
    f.moveAfter({ 120, 110 }, 10);
    // At the maximum an upward move changes nothing, so no change is reported.
    EXPECT_EQ(listener.phases[1], 0) << "at the maximum nothing moves";
    listener.room = 5; // another control of the same parameter can still move
    f.moveAfter({ 120, 100 }, 10);
    // Once the listener reports room, the same move at the maximum is reported as a change.
    EXPECT_EQ(listener.phases[1], 1);
    f.knob->value = 10; // from outside, during the gesture
    // During the gesture an outside set is dropped; after release the same set applies.
    EXPECT_EQ(f.knob->value.value(), 4096);
    f.release({ 120, 100 });
    f.knob->value = 10;
    EXPECT_EQ(f.knob->value.value(), 10);
}

TEST(ValueControl, MixedDirectSetIsReported)
{
    ControlsFixture f;
    gui::ValueControl v(f.ui);
    testui::Count changes(v.valueChanged);
    v.value = 3;
    v.setValueDirect(3);
    // Setting the value it already holds raises no valueChanged unless the control is mixed.
    EXPECT_EQ(changes.n, 0);
    v.mixed = true;
    v.setValueDirect(3);
    EXPECT_EQ(changes.n, 1);
}

TEST(Knob, DestroyedDuringItsGestureOrAnimation)
{
    KnobFixture f;
    RecordingListener listener;
    f.knob->setListener(&listener);
    int afterDeath = 0;
    // raw keeps the knob reachable for adding handlers. The valueChanged handler then deletes the
    // knob in the middle of its own drag.
    Knob* raw = f.knob.get();
    raw->valueChanged.addHandler(NotifyEvent::function([&] { f.knob.reset(); }));
    raw->gestureEnded.addHandler(NotifyEvent::function([&] { ++afterDeath; }));
    f.press({ 120, 120 });
    f.moveAfter({ 120, 100 }, 10);
    EXPECT_EQ(f.knob, nullptr);
    EXPECT_EQ(listener.phases[2], 1) << "the listener hears the end from the destructor";
    f.moveAfter({ 120, 90 }, 10);
    f.release({ 120, 90 });
    // The later move and release must not reach the deleted knob, and its gestureEnded handler
    // never runs.
    EXPECT_EQ(afterDeath, 0);

    // A knob deleted while its rollover fades.
    gui::Animator animator(f.ui);
    auto k = std::make_unique<Knob>(f.ui, &f.art.knob, &animator);
    k->setPosition({ 250, 100 });
    k->parent = &f.root;
    f.root.move({ 270, 120 }, 0);
    // Hovering starts the rollover fade, so the animator holds an entry for k.
    EXPECT_GT(animator.size(), 0u);
    k.reset();
    animator.onTick();
    // The test passes as long as the tick and the time advance do not touch the deleted knob.
    f.ui.advance(100);
}

TEST(Knob, OverlayRenderedOncePerAngleAndOnlyItsRectRepaints)
{
    KnobFixture f;
    gui::Bitmap target(&f.ui.backing());
    target.setLogicalSize(400, 300);
    gui::Canvas canvas(&target);
    canvas.setClip(target.logicalBounds());
    // The first paint renders the pointer overlay for the current angle, and first records how
    // many renders that took.
    f.root.paintTree(canvas);
    const int first = f.knob->overlayRenderCount();
    f.root.clearDirty();
    f.root.paintTree(canvas);
    EXPECT_EQ(f.knob->overlayRenderCount(), first) << "no change, no rendering";
    f.knob->value = 1234;
    // Only the knob's 40 × 40 frame is dirtied, given as left, top, right, bottom.
    EXPECT_EQ(f.root.dirtyRect(), gui::Rect(100, 100, 140, 140));
    f.root.paintTree(canvas);
    f.root.paintTree(canvas);
    // The new angle is rendered once, and the second paint reuses it.
    EXPECT_EQ(f.knob->overlayRenderCount(), first + 1);
}
