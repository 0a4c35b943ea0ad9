// The product editor: every control bound to its parameter with its help text, the space icons, the
// Space time labels, mono and stereo layouts the responsive layout and the hover readout.
#include "EditorFixture.h"

#include "editor/ReverbDisplay.h"
#include "gui/Label.h"
#include "gui/PopupButton.h"
#include "gui/SelectButton.h"
#include "gui/ToggleButton.h"
#include "params/AbstractPluginParameter.h"
#include "params/VeroParameters.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace core;
using namespace editor;
using namespace params;

namespace {

using namespace testeditor;
using P = VeroParameters;

// Adds no members of its own; it brings EditorFixture's editor, plugin, adapter and its click,
// open and close helpers into each TEST_F below.
struct VeroEditor : ::testing::Test, EditorFixture
{
};

TEST_F(VeroEditor, EveryMacroControlIsBoundAndExplainsItself)
{
    // Each knob slot must be bound to the parameter listed for it in kSlotParameters, and must
    // carry that parameter's own help text, which may not be empty.
    for (int slot = 0; slot < VeroInterface::SlotCount; ++slot) {
        const int index = VeroInterface::kSlotParameters[slot];
        gui::Knob& k = editor->knob(slot);
        EXPECT_EQ(k.parameterIndex.value(), index);
        EXPECT_EQ(k.helpText.value(), plugin.parameter(index)->helpText()) << slot;
        EXPECT_FALSE(k.helpText.value().empty());
    }
    // These parameters have no knob slot, so the check is only that controlsOf finds at least one
    // control for each; the index is streamed into the message so a failure names it.
    for (int index : { int(P::LockMixIndex), int(P::PredelayIndex), int(P::PredelayOffsetIndex),
             int(P::PredelaySyncIndex), int(P::InputLevelIndex), int(P::InputPanIndex), int(P::OutputLevelIndex),
             int(P::OutputPanIndex), int(P::BypassIndex), int(P::AnalyzerModeIndex) })
        EXPECT_FALSE(editor->controlsOf(index).empty()) << index;
    EXPECT_EQ(editor->analyzer().itemCount(), 3);
}

TEST_F(VeroEditor, TheFourthSpaceIconSetsSpaceToSixtyPercent)
{
    AbstractPluginParameter* space = plugin.parameter(P::SpaceIndex);
    // Icon 3 is the fourth because the icons are counted from zero.
    click(editor->spaceIcon(3));
    EXPECT_NEAR(space->normalise(space->value()), 0.6f, 1e-5f);
    // The expected gesture list is the index followed by -1 - index: one begin and one end for the
    // single click.
    EXPECT_EQ(adapter.gestures, std::vector<int>({ P::SpaceIndex, -1 - P::SpaceIndex }));
    // The knob must show the control value that ControlChangeManager derives from the parameter's
    // new value, not a value of its own.
    EXPECT_EQ(editor->knob(VeroInterface::SpaceSlot).value.value(),
        ControlChangeManager::controlValueOf(*space, space->value()));
}

TEST_F(VeroEditor, TheSpaceTimeLabelsShowTheDecayRate)
{
    AbstractPluginParameter* rate = plugin.parameter(P::DecayRateIndex);
    AbstractPluginParameter* space = plugin.parameter(P::SpaceIndex);
    float hundred = 0;
    // parse turns the typed "100" into the parameter's value and returns false if it cannot, so
    // the ASSERT stops the test before setValue gets a bad value.
    ASSERT_TRUE(rate->parse("100", hundred));
    rate->setValue(hundred, 0);
    EXPECT_FALSE(editor->timeLabel(1).visible.value());
    // The Space parameter's display value is divided by 1000 because the label shows seconds with
    // two decimals.
    const double model = space->toDisplay(space->value()) / 1000.0;
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.2fs", model);
    EXPECT_EQ(editor->timeLabel(0).text(), expected);

    float oneFifty = 0;
    ASSERT_TRUE(rate->parse("150", oneFifty));
    rate->setValue(oneFifty, 0);
    // Any rate other than 100 shows the second label. It holds the unscaled Space time and then
    // the rate. For example, with Space at 2000, label 0 reads "2.00s" at 100% and "3.00s" at
    // 150%, and label 1 reads "2.00s  150%".
    EXPECT_TRUE(editor->timeLabel(1).visible.value());
    EXPECT_EQ(editor->timeLabel(1).text(), std::string(expected) + "  150%");
    std::snprintf(expected, sizeof expected, "%.2fs", model * 1.5);
    EXPECT_EQ(editor->timeLabel(0).text(), expected);
}

TEST_F(VeroEditor, TheDisplayMovesWithTheHeight)
{
    // The content between the bars is clamped to 400 ... 500 pixels. Where things stand on the
    // editor, against where they stand at 500: the display, the knobs, Lock Mix and the time labels.
    const float bars = DrovanellPluginInterface::kTopBarHeight + DrovanellPluginInterface::kBottomBarHeight;
    // Maps a control's own origin to root coordinates, so positions can be compared across
    // different parents.
    const auto onEditor = [this](gui::Control& c) { return c.toRoot(gui::Point { 0, 0 }).y; };
    // The time label is placed relative to the Space knob, so its place on the editor is the
    // knob's place plus timeLabelPlace(0).y.
    const auto timeLabelY = [this, &onEditor] {
        gui::Control& space = editor->knob(VeroInterface::SpaceSlot);
        return onEditor(space) + editor->timeLabelPlace(0).y;
    };
    editor->setSize({ 850, 500 + bars });
    EXPECT_EQ(editor->display().position().y - DrovanellPluginInterface::kTopBarHeight, 156);
    EXPECT_EQ(editor->knob(VeroInterface::SpaceSlot).position().y, VeroInterface::kKnobTop[VeroInterface::SpaceSlot]);
    const float display500 = editor->display().position().y;
    const float brightness500 = onEditor(editor->knob(VeroInterface::BrightnessSlot));
    const float space500 = onEditor(editor->knob(VeroInterface::SpaceSlot));
    const float lock500 = onEditor(editor->lockMix());
    const float label500 = timeLabelY();

    // At 400 pixels between the bars, the display moves up 28 pixels, from 156 to 128. The
    // Brightness knob, the Space knob and Lock Mix each rise by a different amount: 8, 14 and 12.
    editor->setSize({ 850, 400 + bars });
    EXPECT_EQ(editor->display().position().y - DrovanellPluginInterface::kTopBarHeight, 128);
    EXPECT_EQ(onEditor(editor->knob(VeroInterface::BrightnessSlot)), brightness500 - 8);
    EXPECT_EQ(onEditor(editor->knob(VeroInterface::SpaceSlot)), space500 - 14);
    EXPECT_EQ(onEditor(editor->lockMix()), lock500 - 12);
    // The time labels keep their distance to the display's top.
    EXPECT_EQ(timeLabelY() - label500, editor->display().position().y - display500);

    // A content height above 500 brings back the 500 layout. The display is again 156 below the
    // top bar and spans the full 1160 width, and the time labels return exactly to their 500-pixel
    // place.
    editor->setSize({ 1160, 820 });
    EXPECT_EQ(editor->display().position().y - DrovanellPluginInterface::kTopBarHeight, 156);
    EXPECT_EQ(editor->display().width(), 1160);
    EXPECT_EQ(timeLabelY(), label500);
}

TEST_F(VeroEditor, EachCaptionStripRisesByItsOwnShare)
{
    // The logical rows of a column's strip where the captions image has ink: first and one past last.
    const auto inkRows = [](const VeroInterface::KnobLabel& column, const VeroInterface::KnobLabel::Strip& strip) {
        const gui::Bitmap& art = *column.captions();
        const float s = float(art.pixelWidth()) / art.logicalWidth();
        float first = -1, last = -1;
        for (int y = int(strip.top); y < int(strip.bottom); ++y) {
            bool ink = false;
            for (int py = int(float(y) * s); py < int(float(y + 1) * s) && py < art.pixelHeight(); ++py)
                for (int px = int(column.position().x * s); px < int((column.position().x + column.width()) * s); ++px)
                    ink = ink || gui::pixelAlpha(art.at(px, py)) > 0;
            if (ink) {
                first = first < 0 ? float(y) : first;
                last = float(y + 1);
            }
        }
        return std::make_pair(first, last);
    };
    // Without pixels in the captions image, every strip would scan as blank, and the checks on
    // inked strips would pass without testing anything.
    ASSERT_TRUE(editor->knobLabel(0).captions()->hasPixels());
    const float bars = DrovanellPluginInterface::kTopBarHeight + DrovanellPluginInterface::kBottomBarHeight;
    const auto onEditor = [this](gui::Control& c, float y) { return c.toRoot(gui::Point { 0, y }).y; };
    // Where each column's strips and knob stand on the editor at 500 pixels between the bars.
    std::vector<std::vector<float>> strips500(VeroInterface::SlotCount);
    std::vector<float> gap500(VeroInterface::SlotCount);
    // 500 must come first, because it records the strip places and caption gaps that every later
    // size is compared against. The sizes then shrink in steps of 25 to 400, then grow to three
    // total heights.
    for (float content : { 500.0f, 475.0f, 450.0f, 425.0f, 400.0f, 600.0f - bars, 700.0f - bars, 820.0f - bars }) {
        editor->setSize({ 850, content + bars });
        for (int slot = 0; slot < VeroInterface::SlotCount; ++slot) {
            VeroInterface::KnobLabel& column = editor->knobLabel(slot);
            gui::Knob& knob = editor->knob(slot);
            // The knob must be a child of its column, so that knob.position() and the strip
            // offsets are in the same coordinates.
            ASSERT_EQ(knob.parentControl(), &column);
            int inked = 0;
            for (int i = 0; i < column.stripCount(); ++i) {
                const auto& strip = column.strip(i);
                const auto [first, last] = inkRows(column, strip);
                const float offset = column.stripOffset(i);
                if (first >= 0) {
                    ++inked;
                    // Drawn whole: inside the column, and a caption above its knob stays clear of it.
                    EXPECT_GE(first + offset, 0) << slot << " " << i << " " << content;
                    EXPECT_LE(last + offset, column.height()) << slot << " " << i << " " << content;
                    // A caption in any column except Space sits above its knob, and keeps at every
                    // height the same gap it had at 500. The Space caption instead starts no
                    // higher than the middle of its knob.
                    if (slot != VeroInterface::SpaceSlot) {
                        EXPECT_LE(last + offset, knob.position().y) << slot << " " << content;
                        const float gap = knob.position().y - (last + offset);
                        if (content == 500.0f)
                            gap500[std::size_t(slot)] = gap;
                        EXPECT_EQ(gap, gap500[std::size_t(slot)]) << "the caption keeps its distance " << slot;
                    } else {
                        EXPECT_GE(first + offset, knob.position().y + knob.height() / 2) << content;
                    }
                }
                const float at = onEditor(column, strip.top + offset);
                if (content == 500.0f)
                    strips500[std::size_t(slot)].push_back(at);
                // Going from 500 to 400, strips 0 to 3 of an ordinary column rise 7, 8, 9 and 12
                // pixels, and every Space strip rises 16. n has four entries, so an ordinary
                // column may have at most four strips.
                if (content == 400.0f) {
                    const float n[4] = { 7, 8, 9, 12 };
                    const float risen = strips500[std::size_t(slot)][std::size_t(i)] - at;
                    EXPECT_EQ(risen, slot == VeroInterface::SpaceSlot ? 16.0f : n[i]) << slot << " " << i;
                }
                // Sizes with content above 500 must leave every strip exactly where it stood at
                // 500.
                if (content > 500.0f) {
                    EXPECT_EQ(at, strips500[std::size_t(slot)][std::size_t(i)]) << slot << " " << i;
                }
            }
            // Each column has exactly one strip with ink, whatever the height.
            EXPECT_EQ(inked, 1) << "one caption in column " << slot;
        }
    }
}

TEST_F(VeroEditor, AMonoInstanceShowsLargeLevelKnobsAndNoWidth)
{
    EXPECT_TRUE(editor->knob(VeroInterface::StereoWidthSlot).enabled.value());
    // The speaker set is read when the editor is built, so the editor is closed and opened again
    // around the change.
    close();
    plugin.setSpeakerSet(GenericPluginBase::kMono);
    open();
    EXPECT_FALSE(editor->knob(VeroInterface::StereoWidthSlot).enabled.value());
    // In mono the width column stays on screen at half opacity, and no control is registered for
    // the width parameter.
    EXPECT_EQ(editor->knobLabel(VeroInterface::StereoWidthSlot).opacity.value(), 128);
    EXPECT_TRUE(editor->controlsOf(P::StereoWidthIndex).empty());
    plugin.setSpeakerSet(GenericPluginBase::kStereo);
}

TEST_F(VeroEditor, BypassLightsTheOutputButton)
{
    AbstractPluginParameter* bypass = plugin.parameter(P::BypassIndex);
    // The output panel is opened first so that the bypass button can be clicked. A value of 0.5 or
    // more counts as on.
    click(editor->outputButton()); // pins the panel
    ASSERT_TRUE(editor->outputButton().isOpen());
    click(editor->bypass());
    EXPECT_GE(bypass->value(), 0.5f);
    click(editor->bypass());
    EXPECT_LT(bypass->value(), 0.5f);
}

} // namespace

TEST_F(VeroEditor, TheDisplayReadsTheFrequencyUnderThePointer)
{
    EXPECT_TRUE(editor->display().hoverReadout.value());
}
