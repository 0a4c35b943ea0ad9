// Editing bands through the root's entry points, as a window delivers the pointer: each edit changes
// the right parameters, reaches the host as balanced gestures (begin, values, end) and is one undo step.

#include "DisplayFixture.h"

#include "params/DecayEQParameterSet.h"
#include "params/EQParameterSet.h"
#include "params/ItemEnableState.h"
#include "params/ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace editor;
using namespace params;
using namespace wave;

namespace {

using displaytest::DisplayFixture;
using Shape = AnalogFilterPrototype::Shape;

// Frequencies are stored in octaves (log2 of hertz), so 0.02 octave is about 1.4 % in hertz.
constexpr float kFrequencyTolerance = 0.02f; // octaves

// Parameter indexes that had a gesture, each checked to open once and close once, in that order.
std::vector<int> gestureIndexes(const RecordingAdapter& adapter)
{
    // adapter.gestures records a begin as the index itself and an end as -1 - index, e.g. index 5
    // begins as 5 and ends as -6.
    std::map<int, int> open;
    std::vector<int> seen;
    for (int g : adapter.gestures) {
        // -1 - g maps -6 back to 5; the -1 offset lets index 0 end as -1 instead of colliding with
        // a begin of 0.
        const int index = g >= 0 ? g : -1 - g;
        if (g >= 0) {
            EXPECT_EQ(open[index], 0) << "gesture begun twice on " << index;
            open[index] = 1;
            seen.push_back(index);
        } else {
            EXPECT_EQ(open[index], 1) << "gesture ended without a begin on " << index;
            open[index] = 0;
        }
    }
    // Any entry still at 1 after the scan is a gesture that never ended.
    for (auto& [index, state] : open)
        EXPECT_EQ(state, 0) << "gesture left open on " << index;
    // Sorted so callers compare against an ascending list whatever order the gestures began in; an
    // index begun twice appears twice.
    std::sort(seen.begin(), seen.end());
    return seen;
}

struct Editing : ::testing::Test
{
    DisplayFixture f;
    // Declared after f, so it binds to a display the fixture has already made.
    ReverbDisplay& d = *f.display;

    int undoSteps() { return f.plugin.state().undoHistory().undoCount(); }
    // A post EQ bell at a point, made by the user.
    EQParameterSet& makePostBand(gui::Point p)
    {
        // Clears gestures so a test sees only its own edit; it always returns post slot 0, so it
        // fits only the first band a test makes.
        f.doubleClick(p);
        f.adapter.gestures.clear();
        return f.plugin.postEQ[0];
    }
    gui::Point handleOf(const EQParameterSet& set)
    {
        // x comes from the stored frequency in octaves and y from the gain in dB.
        return { d.xOfFrequency(set.frequency.value()), d.gainY(set.gain.value()) };
    }
};

} // namespace

TEST_F(Editing, DoubleClickOnEmptySpaceCreatesAPostBandThereAsOneStep)
{
    // Frequency is checked within 0.02 octave of the pointer's x and gain within 0.2 dB of 6 dB.
    const gui::Point p { 400.0f, d.gainY(6.0f) };
    const int before = undoSteps();
    f.doubleClick(p);
    const EQParameterSet& band = f.plugin.postEQ[0];
    EXPECT_EQ(band.state.itemValue(), ItemEnableState::Enabled);
    EXPECT_EQ(band.shape.itemValue(), Shape::Bell);
    EXPECT_NEAR(band.frequency.value(), d.frequencyAtX(p.x), kFrequencyTolerance);
    EXPECT_NEAR(band.gain.value(), 6.0f, 0.2f);
    EXPECT_EQ(undoSteps(), before + 1);
    // Only membership is checked, since the creation may touch more parameters than state,
    // frequency and gain.
    const std::vector<int> touched = gestureIndexes(f.adapter);
    EXPECT_NE(std::find(touched.begin(), touched.end(), band.state.index()), touched.end());
    EXPECT_NE(std::find(touched.begin(), touched.end(), band.frequency.index()), touched.end());
    EXPECT_NE(std::find(touched.begin(), touched.end(), band.gain.index()), touched.end());
    EXPECT_EQ(d.currentBand.value(), 6); // bands 0..5 are the decay EQ's
    // The left and right zones give the cuts and shelves.
    f.doubleClick({ 30.0f, d.gainY(0.0f) - 40.0f });
    EXPECT_EQ(f.plugin.postEQ[1].shape.itemValue(), Shape::LowCut);
    f.doubleClick({ 840.0f, d.gainY(0.0f) - 40.0f });
    EXPECT_EQ(f.plugin.postEQ[2].shape.itemValue(), Shape::HighCut);
    f.doubleClick({ 110.0f, d.gainY(0.0f) - 40.0f });
    EXPECT_EQ(f.plugin.postEQ[3].shape.itemValue(), Shape::LowShelf);
}

TEST_F(Editing, DoubleClickInTheBottomFifthCreatesADecayBandOnItsScale)
{
    // At 85 % of the height the point lies in the bottom fifth, so the decay EQ takes the band and
    // post slot 0 stays unused.
    const float y = 0.85f * d.height();
    f.doubleClick({ 420.0f, y });
    const DecayEQParameterSet& band = f.plugin.decayEQ[0];
    EXPECT_EQ(band.state.itemValue(), ItemEnableState::Enabled);
    EXPECT_NEAR(band.rate.value(), d.decayAtY(y), 0.01f);
    EXPECT_LT(band.rate.value(), 0.0f);
    EXPECT_EQ(f.plugin.postEQ[0].state.itemValue(), ItemEnableState::Unused);
}

TEST_F(Editing, DoubleClickWithTheEQFullCreatesNothing)
{
    // Six bands at x 200, 260 up to 500 fill every post slot; the seventh double click must add no
    // undo step and send no gesture.
    for (int b = 0; b < 6; ++b)
        f.doubleClick({ 200.0f + 60.0f * b, d.gainY(3.0f) });
    for (int b = 0; b < 6; ++b)
        ASSERT_EQ(f.plugin.postEQ[b].state.itemValue(), ItemEnableState::Enabled);
    const int before = undoSteps();
    f.adapter.gestures.clear();
    f.doubleClick({ 640.0f, d.gainY(-3.0f) });
    EXPECT_EQ(undoSteps(), before);
    EXPECT_TRUE(f.adapter.gestures.empty());
}

TEST_F(Editing, DraggingABandMovesFrequencyAndGainInOneGesture)
{
    EQParameterSet& band = makePostBand({ 300.0f, d.gainY(0.0f) });
    const gui::Point from = handleOf(band);
    const float startFrequency = band.frequency.value();
    const int before = undoSteps();
    // The pointer goes 100 px right and up by the pixel span between 0 dB and 6 dB, so gain should
    // end near 6 dB.
    f.drag(from, { from.x + 100.0f, from.y - d.gainY(0.0f) + d.gainY(6.0f) });
    EXPECT_NEAR(band.frequency.value(), d.frequencyAtX(d.xOfFrequency(startFrequency) + 100.0f), kFrequencyTolerance);
    EXPECT_NEAR(band.gain.value(), 6.0f, 0.2f);
    EXPECT_EQ(undoSteps(), before + 1);
    // Exactly frequency and gain, each opened and closed once, across all eight moves of the drag.
    EXPECT_EQ(gestureIndexes(f.adapter), (std::vector<int> { band.frequency.index(), band.gain.index() }));
}

TEST_F(Editing, ShiftDragMovesATenthAsFar)
{
    EQParameterSet& band = makePostBand({ 300.0f, d.gainY(0.0f) });
    const gui::Point from = handleOf(band);
    const float x0 = d.xOfFrequency(band.frequency.value());
    // With Shift a 100 px pointer move shifts the handle 10 px, checked within half a pixel, and a
    // level drag leaves gain at 0 dB.
    f.drag(from, { from.x + 100.0f, from.y }, gui::ShiftKey);
    EXPECT_NEAR(d.xOfFrequency(band.frequency.value()), x0 + 10.0f, 0.5f);
    EXPECT_NEAR(band.gain.value(), 0.0f, 0.01f);
}

TEST_F(Editing, AltDragKeepsToOneAxis)
{
    EQParameterSet& band = makePostBand({ 300.0f, d.gainY(0.0f) });
    const gui::Point from = handleOf(band);
    // The move is 80 px across and 20 px up; with Alt, gain stays at 0 dB while frequency still
    // passes the point 70 px to the right.
    f.drag(from, { from.x + 80.0f, from.y - 20.0f }, gui::AltKey);
    EXPECT_NEAR(band.gain.value(), 0.0f, 0.01f);
    EXPECT_GT(band.frequency.value(), d.frequencyAtX(from.x + 70.0f));
}

TEST_F(Editing, WheelChangesQAndCutSlopesOneGesturePerWheelGesture)
{
    EQParameterSet& bell = makePostBand({ 300.0f, d.gainY(3.0f) });
    const float q = bell.q.value();
    const int before = undoSteps();
    // One notch raises Q as a single gesture on q alone and a single undo step.
    f.wheel(handleOf(bell), 1.0f);
    EXPECT_GT(bell.q.value(), q);
    EXPECT_EQ(gestureIndexes(f.adapter), std::vector<int> { bell.q.index() });
    EXPECT_EQ(undoSteps(), before + 1);
    // Ctrl wheels the gain.
    const float gain = bell.gain.value();
    // With Ctrl the same notch moves gain by 1 dB instead.
    f.wheel(handleOf(bell), 1.0f, gui::CtrlKey);
    EXPECT_NEAR(bell.gain.value(), gain + 1.0f, 0.01f);

    f.doubleClick({ 20.0f, d.gainY(0.0f) - 50.0f });
    EQParameterSet& cut = f.plugin.postEQ[1];
    ASSERT_EQ(cut.shape.itemValue(), Shape::LowCut);
    const int slope = static_cast<int>(cut.slope.value());
    // The wheel is aimed at the cut's frequency on the 0 dB line; one notch there raises its slope
    // by exactly one step.
    const gui::Point at { d.xOfFrequency(cut.frequency.value()), d.gainY(0.0f) };
    f.wheel(at, 1.0f);
    EXPECT_EQ(static_cast<int>(cut.slope.value()), slope + 1);
}

TEST_F(Editing, AltClickTogglesEnableAndNeverFreesTheSlot)
{
    EQParameterSet& band = makePostBand({ 300.0f, d.gainY(2.0f) });
    // Alt press and release flip between Disabled and Enabled; the state never drops to Unused.
    f.press(handleOf(band), gui::AltKey);
    f.release(handleOf(band), gui::AltKey);
    EXPECT_EQ(band.state.itemValue(), ItemEnableState::Disabled);
    f.press(handleOf(band), gui::AltKey);
    f.release(handleOf(band), gui::AltKey);
    EXPECT_EQ(band.state.itemValue(), ItemEnableState::Enabled);
}

TEST_F(Editing, ContextMenuReshapesCopiesPastesAndDeletes)
{
    EQParameterSet& band = makePostBand({ 300.0f, d.gainY(4.0f) });
    band.q.setValue(0.8f, 0);
    // The first menu is made on the first right press; script it afterwards.
    f.rightClick(handleOf(band));
    // The menu recorded by the first right click lists its entries, with separators written as
    // "-".
    testui::ScriptedPopupMenu* menu = f.platform.lastMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> top;
    for (const auto& e : menu->lastEntries)
        top.push_back(e.separator ? "-" : e.text);
    EXPECT_EQ(top, (std::vector<std::string> { "Disable", "-", "Shape", "-", "Cut", "Copy", "Paste", "-", "Delete" }));

    const int before = undoSteps();
    // nextText answers the next menu by entry text, so each later rightClick both opens and
    // answers it.
    menu->nextText = "Low Shelf";
    f.rightClick(handleOf(band));
    EXPECT_EQ(band.shape.itemValue(), Shape::LowShelf);
    EXPECT_EQ(undoSteps(), before + 1);

    menu->nextText = "Copy";
    f.rightClick(handleOf(band));
    // Copy writes band text to the platform clipboard; only the word Frequency is looked for.
    EXPECT_NE(f.platform.clipboard.find("Frequency"), std::string::npos);
    menu->nextText = "Paste";
    // Paste on empty space fills the next free post slot, 1, with the copied shape and exact
    // values.
    f.rightClick({ 600.0f, 60.0f });
    const EQParameterSet& copy = f.plugin.postEQ[1];
    EXPECT_EQ(copy.state.itemValue(), ItemEnableState::Enabled);
    EXPECT_EQ(copy.shape.itemValue(), Shape::LowShelf);
    EXPECT_FLOAT_EQ(copy.frequency.value(), band.frequency.value());
    EXPECT_FLOAT_EQ(copy.gain.value(), band.gain.value());
    EXPECT_FLOAT_EQ(copy.q.value(), band.q.value());

    // Clipboard text with no band in it makes paste fail with this message and no new band.
    f.platform.clipboard = "no bands here";
    f.rightClick({ 600.0f, 60.0f });
    ASSERT_FALSE(f.platform.messages.empty());
    EXPECT_EQ(f.platform.messages.back().text, "Could not paste EQ band");

    // The copy stands on top of the original: Delete removes the band on top.
    menu->nextText = "Delete";
    f.rightClick(handleOf(band));
    EXPECT_EQ(copy.state.itemValue(), ItemEnableState::Unused);
    EXPECT_EQ(band.state.itemValue(), ItemEnableState::Enabled);
    // The second Delete at the same point reaches the original, leaving no current band (-1).
    f.rightClick(handleOf(band));
    EXPECT_EQ(band.state.itemValue(), ItemEnableState::Unused);
    EXPECT_EQ(d.currentBand.value(), -1);
}

TEST_F(Editing, RubberBandSelectsTheBandsInside)
{
    f.doubleClick({ 250.0f, d.gainY(3.0f) });
    f.doubleClick({ 350.0f, d.gainY(-3.0f) });
    f.doubleClick({ 600.0f, d.gainY(3.0f) });
    f.click({ 700.0f, d.gainY(8.0f) });
    // The rubber band spans x 200 to 400 and 8 dB to -8 dB, so it holds the bands at 250 and 350
    // (display bands 6 and 7) but not the one at 600 (band 8).
    f.drag({ 200.0f, d.gainY(8.0f) }, { 400.0f, d.gainY(-8.0f) });
    EXPECT_TRUE(d.band(6).selected);
    EXPECT_TRUE(d.band(7).selected);
    EXPECT_FALSE(d.band(8).selected);
    // A click on empty space clears the current band.
    f.click({ 700.0f, d.gainY(8.0f) });
    EXPECT_EQ(d.currentBand.value(), -1);
}

TEST_F(Editing, DraggingBeyondTheRangeStepsDisplayRangeUpAndBackDown)
{
    // Item 0 is the 9 dB range, as the assert below confirms.
    f.plugin.displayRange.setValue(0.0f, 0);
    d.refreshDisplayRange();
    ASSERT_FLOAT_EQ(d.displayRange.value(), 9.0f);
    EQParameterSet& band = makePostBand({ 300.0f, d.gainY(0.0f) });
    const gui::Point from = handleOf(band);
    f.press(from);
    // The first 20 px move starts the drag; the next goes 15 px past the 9 dB line, which must
    // switch to a larger range mid-drag.
    f.move({ from.x, from.y - 20.0f });
    f.move({ from.x, d.gainY(9.0f) - 15.0f });
    EXPECT_NE(f.plugin.displayRange.itemValue(), DisplayRange::Range9dB);
    EXPECT_GT(d.displayRange.value(), 9.0f);
    // Back inside the small range within the same drag: the range steps back down.
    for (int i = 0; i < 4; ++i)
        f.move({ from.x + float(i % 2), d.gainY(2.0f) });
    // The four moves alternate x by a pixel so each is a real move; on release the range is back
    // at 9 dB and gain near 2 dB.
    f.release({ from.x, d.gainY(2.0f) });
    EXPECT_EQ(f.plugin.displayRange.itemValue(), DisplayRange::Range9dB);
    EXPECT_NEAR(band.gain.value(), 2.0f, 0.5f);
}

TEST_F(Editing, TheParameterUnderAPointIsTheBandsForMidiLearn)
{
    EQParameterSet& band = makePostBand({ 300.0f, d.gainY(2.0f) });
    // The handle gives the band's frequency parameter; empty space gives -1.
    EXPECT_EQ(d.parameterAtPosition(handleOf(band)), band.frequency.index());
    EXPECT_EQ(d.parameterAtPosition({ 700.0f, d.gainY(-8.0f) }), -1);
}

TEST_F(Editing, BellsAndNotchesShowAQHandleShelvesAndCutsDoNot)
{
    makePostBand({ 400.0f, d.gainY(4.0f) }); // bell, post band 0 = display band 6
    f.doubleClick({ 110.0f, d.gainY(0.0f) - 40.0f }); // low shelf
    f.doubleClick({ 30.0f, d.gainY(0.0f) - 40.0f }); // low cut
    f.doubleClick({ 500.0f, 0.85f * d.height() }); // a decay-rate EQ band, made a notch
    f.plugin.decayEQ[0].shape.setValue(float(f.plugin.decayEQ[0].shape.indexOfItem(Shape::Notch)), 0);
    ASSERT_EQ(f.plugin.postEQ[1].shape.itemValue(), Shape::LowShelf);
    ASSERT_EQ(f.plugin.postEQ[2].shape.itemValue(), Shape::LowCut);
    ASSERT_EQ(f.plugin.decayEQ[0].shape.itemValue(), Shape::Notch);
    ASSERT_EQ(f.plugin.decayEQ[0].state.itemValue(), ItemEnableState::Enabled);
    EXPECT_TRUE(d.band(6).showsQHandle());
    EXPECT_FALSE(d.band(7).showsQHandle());
    EXPECT_FALSE(d.band(8).showsQHandle());
    EXPECT_TRUE(d.band(0).showsQHandle());
    // The handle stands at the upper edge of the bandwidth, on the band's height.
    d.updateCurves();
    // Q is passed through filterQ before halfBandwidth; the edge lies that many octaves above the
    // centre, x checked within 1 px and y equal to the main handle's.
    const float q = EQParameterSet::filterQ(f.plugin.postEQ[0].q.value());
    const float edge = f.plugin.postEQ[0].frequency.value() + EQController::halfBandwidth(q);
    EXPECT_NEAR(d.band(6).qHandle.x, d.xOfFrequency(edge), 1.0f);
    EXPECT_EQ(d.band(6).qHandle.y, d.band(6).handle.y);
}

TEST_F(Editing, DraggingTheQHandleMovesTheBandwidthEdgeWithThePointer)
{
    EQParameterSet& bell = makePostBand({ 400.0f, d.gainY(6.0f) });
    d.updateCurves();
    const float frequency = bell.frequency.value();
    const float gain = bell.gain.value();
    const float half = EQController::halfBandwidth(EQParameterSet::filterQ(bell.q.value()));
    const gui::Point from = d.band(6).qHandle;
    // Asserted so the press lands on the Q handle rather than within the main handle's hit radius.
    ASSERT_GT(from.x - d.band(6).handle.x, EQController::kHitRadius);
    const int before = undoSteps();
    // Outwards: wider, so a lower Q; the edge (and the handle) lands under the pointer.
    f.drag(from, { from.x + 40.0f, from.y + 15.0f });
    // The target half bandwidth grows by the octaves the pointer crossed: e.g. half 0.5 plus a 40
    // px span of 0.3 octave gives 0.8; the 15 px vertical move plays no part.
    const float wider = half + d.frequencyAtX(from.x + 40.0f) - d.frequencyAtX(from.x);
    EXPECT_NEAR(EQParameterSet::filterQ(bell.q.value()), EQController::qForHalfBandwidth(wider), 0.002f);
    EXPECT_EQ(bell.frequency.value(), frequency);
    EXPECT_EQ(bell.gain.value(), gain);
    EXPECT_EQ(gestureIndexes(f.adapter), std::vector<int> { bell.q.index() });
    EXPECT_EQ(undoSteps(), before + 1);
    d.updateCurves();
    EXPECT_NEAR(d.band(6).qHandle.x, from.x + 40.0f, 1.0f);
    // Inwards past the band: the Q stops at its maximum, the band still does not move.
    f.drag(d.band(6).qHandle, { d.band(6).handle.x - 200.0f, from.y });
    // Dragging 200 px left of the band pins q at its maximum while frequency stays put.
    EXPECT_EQ(bell.q.value(), bell.q.maximum());
    EXPECT_EQ(bell.frequency.value(), frequency);
}

TEST_F(Editing, ADecayNotchsQHandleUsesTheDecayEQsQScale)
{
    f.doubleClick({ 450.0f, 0.85f * d.height() });
    DecayEQParameterSet& notch = f.plugin.decayEQ[0];
    notch.shape.setValue(float(notch.shape.indexOfItem(Shape::Notch)), 0);
    ASSERT_EQ(notch.shape.itemValue(), Shape::Notch);
    d.updateCurves();
    const float half = EQController::halfBandwidth(DecayEQParameterSet::filterQ(notch.q.value()));
    const gui::Point from = d.band(0).qHandle;
    f.hover(from); // the pointer comes near the band: its Q handle shows
    ASSERT_EQ(d.qHandleAt(from), &d.band(0));
    f.adapter.gestures.clear();
    f.drag(from, { from.x - 20.0f, from.y }, gui::ShiftKey); // Shift: a tenth as far
    // With Shift, 20 px counts as 2 px, so the half bandwidth shrinks by the octaves between
    // from.x - 2 and from.x, read through the decay EQ's filterQ.
    const float narrower = half + d.frequencyAtX(from.x - 2.0f) - d.frequencyAtX(from.x);
    EXPECT_NEAR(DecayEQParameterSet::filterQ(notch.q.value()), EQController::qForHalfBandwidth(narrower), 0.002f);
    EXPECT_EQ(gestureIndexes(f.adapter), std::vector<int> { notch.q.index() });
}

TEST_F(Editing, TheHoverReadoutShowsTheFrequencyUnderThePointer)
{
    EXPECT_FALSE(d.hoverReadout.value()); // off unless the editor turns it on
    f.hover({ 400.0f, 120.0f });
    d.advance(400.0f);
    // Without hoverReadout no text appears even after 400 ms.
    EXPECT_EQ(d.readoutText(), "");

    d.hoverReadout = true;
    f.hover({ 400.0f, 120.0f });
    d.advance(100.0f);
    EXPECT_GT(d.readoutOpacity(), 0.0f);
    EXPECT_LT(d.readoutOpacity(), 1.0f); // fading in over 350 ms
    d.advance(300.0f);
    EXPECT_EQ(d.readoutOpacity(), 1.0f);
    // The text is the frequency under x 400 turned from octaves back to hertz with exp2, formatted
    // with "*3f" and followed by " Hz".
    EXPECT_EQ(d.readoutText(), ValueText::formatNumber("*3f", std::exp2(double(d.frequencyAtX(400.0f)))) + " Hz");
    // Small moves follow the pointer; a jump restarts the fade-in.
    f.hover({ 410.0f, 120.0f });
    // A 10 px move keeps full opacity and moves the readout's x; a 200 px jump drops opacity to 0.
    EXPECT_EQ(d.readoutOpacity(), 1.0f);
    EXPECT_EQ(d.readoutX(), 410.0f);
    f.hover({ 600.0f, 120.0f });
    EXPECT_EQ(d.readoutOpacity(), 0.0f);
    d.advance(400.0f);
    // Near the edges, in the label band and outside the display it fades out.
    for (const gui::Point p :
        { gui::Point { d.margin.value() + 10.0f, 120.0f }, gui::Point { 400.0f, d.height() - 2.0f } }) {
        // Each case first settles the readout at a valid point, so the empty text is caused by the
        // tested point itself.
        f.hover({ 400.0f, 120.0f });
        d.advance(400.0f);
        f.hover(p);
        d.advance(400.0f);
        EXPECT_EQ(d.readoutText(), "") << p.x << ", " << p.y;
    }
    f.hover({ 400.0f, 120.0f });
    d.advance(400.0f);
    // After the pointer leaves and the fade runs, the text is empty.
    d.mouseLeft();
    d.advance(400.0f);
    EXPECT_EQ(d.readoutText(), "");
}
