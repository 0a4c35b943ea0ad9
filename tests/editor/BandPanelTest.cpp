// The band panel of the product editor: it follows the current band, its buttons are bound to that
// band's parameters through the control change manager (one host gesture and one undo step per edit),
// and it shows the slope menu only for cut shapes.
#include "EditorFixture.h"

#include "editor/ReverbDisplay.h"
#include "gui/ImageSelectButton.h"
#include "gui/SelectButton.h"
#include "gui/ToggleButton.h"
#include "params/AbstractPluginParameter.h"
#include "params/ItemEnableState.h"
#include "params/VeroHelpTexts.h"
#include "params/VeroParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using namespace editor;
using namespace params;

namespace {

using namespace testeditor;
using Curve = EQController::Curve;
using Panel = VeroInterface::VeroParameterValueDisplay;

struct BandPanel : ::testing::Test, EditorFixture
{
    ReverbDisplay& display() { return editor->display(); }
    Panel& panel() { return editor->bandPanel(); }
    // Double-clicks the display at a fraction of its size and returns the band made there.
    Curve* createAt(float fx, float fy)
    {
        const gui::Point p = display().toRoot({ display().width() * fx, display().height() * fy });
        for (int flags : { 0, int(gui::DoubleClickFlag) }) {
            root.press(gui::LeftButton, p, flags);
            root.release(gui::LeftButton, p, flags);
        }
        ui.advance(100);
        const int current = display().currentBand.value();
        return current >= 0 ? &display().band(current) : nullptr;
    }
    // Opens the shape button's icon menu with a press and releases on item `index`.
    void chooseShape(int index)
    {
        gui::ImageSelectButton& b = panel().shapeButton();
        const gui::Point at = b.toRoot({ b.width() / 2, b.height() / 2 });
        root.press(gui::LeftButton, at, 0);
        ui.advance(50);
        ASSERT_NE(b.menuControl(), nullptr);
        const gui::Rect cell = b.menuControl()->cellRect(index);
        const gui::Point p = b.menuControl()->toRoot({ (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2 });
        root.move(p, gui::LeftButtonHeld);
        root.release(gui::LeftButton, p, 0);
        ui.advance(50);
    }
};

TEST_F(BandPanel, FollowsTheCurrentBandOfEitherEQ)
{
    EXPECT_FALSE(panel().visible.value());
    struct Case
    {
        float fx, fy;
        int group;
    };
    // The bottom fifth of the display makes decay-rate EQ bands, the rest post EQ bands.
    for (const Case c :
        { Case { 0.3f, 0.5f, ReverbDisplay::kPostGroup }, Case { 0.6f, 0.83f, ReverbDisplay::kDecayGroup } }) {
        SCOPED_TRACE(c.group);
        Curve* band = createAt(c.fx, c.fy);
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(band->group, c.group);
        ASSERT_TRUE(panel().visible.value());
        EXPECT_EQ(panel().band(), band);
        // Bound to this band's parameters, with the help texts of the band buttons.
        EXPECT_EQ(panel().enableButton().parameterIndex.value(), band->parameter(Curve::EnableChannel)->index());
        EXPECT_EQ(panel().shapeButton().parameterIndex.value(), band->parameter(Curve::ShapeChannel)->index());
        EXPECT_EQ(panel().shapeButton().imageCount(), static_cast<int>(band->shapes().size()));
        EXPECT_EQ(panel().enableButton().helpText.value(), VeroHelpTexts::bandEnable);
        EXPECT_EQ(panel().deleteButton().helpText.value(), VeroHelpTexts::bandDelete);
        // Beside its handle, inside the display.
        const gui::Rect f = panel().frame.value();
        EXPECT_GE(f.left, 0);
        EXPECT_LE(f.right, display().width());
        EXPECT_GE(f.width(), Panel::kMinWidth);
        EXPECT_TRUE(f.left >= band->handle.x || f.right <= band->handle.x);
        EXPECT_TRUE(panel().deleteButton().frame.value().right <= f.width());
    }
}

TEST_F(BandPanel, EnableShapeAndDeleteAreOneGestureAndOneUndoStepEach)
{
    Curve* band = createAt(0.4f, 0.4f);
    ASSERT_NE(band, nullptr);
    const int state = band->parameter(Curve::EnableChannel)->index();
    const int shape = band->parameter(Curve::ShapeChannel)->index();
    adapter.gestures.clear();
    const int undoBefore = plugin.state().undoHistory().undoCount();

    click(panel().enableButton());
    EXPECT_EQ(band->enableState(), ItemEnableState::Disabled);
    click(panel().enableButton());
    EXPECT_EQ(band->enableState(), ItemEnableState::Enabled);
    EXPECT_EQ(adapter.gestures, std::vector<int>({ state, -1 - state, state, -1 - state }));
    EXPECT_EQ(plugin.state().undoHistory().undoCount(), undoBefore + 2);

    adapter.gestures.clear();
    const float shapeBefore = band->value(Curve::ShapeChannel);
    const int other = shapeBefore == 0.0f ? 1 : 0;
    chooseShape(other);
    EXPECT_EQ(band->value(Curve::ShapeChannel), float(other));
    // The press that opens the icon menu starts no gesture: the host sees the choice's alone.
    EXPECT_EQ(adapter.gestures, std::vector<int>({ shape, -1 - shape }));
    EXPECT_EQ(plugin.state().undoHistory().undoCount(), undoBefore + 3);

    // A wheel notch down on the icon steps to the next shape and one up steps back, one gesture each.
    gui::ImageSelectButton& b = panel().shapeButton();
    for (const float step : { -1.0f / 512, 1.0f / 512 }) {
        adapter.gestures.clear();
        root.wheelInput(b.toRoot({ b.width() / 2, b.height() / 2 }), 0, { 0, step }, { 0, step * 30 * 512 });
        ui.advance(600);
        EXPECT_EQ(band->value(Curve::ShapeChannel), float(step < 0 ? other + 1 : other));
        EXPECT_EQ(adapter.gestures, std::vector<int>({ shape, -1 - shape }));
    }
    EXPECT_EQ(plugin.state().undoHistory().undoCount(), undoBefore + 5);

    click(panel().deleteButton());
    EXPECT_FALSE(band->inUse());
    EXPECT_FALSE(panel().visible.value());
    EXPECT_EQ(plugin.state().undoHistory().undoCount(), undoBefore + 6);
}

TEST_F(BandPanel, TheSlopeMenuShowsForCutShapesOnly)
{
    // Post EQ bands made at the left and right edges are cuts; in the middle, bells.
    Curve* cut = createAt(0.02f, 0.5f);
    ASSERT_NE(cut, nullptr);
    ASSERT_TRUE(cut->isCut());
    ASSERT_TRUE(panel().slopeButton().visible.value());
    const int slope = cut->parameter(Curve::SlopeChannel)->index();
    EXPECT_EQ(panel().slopeButton().parameterIndex.value(), slope);
    const int steeper = int(cut->value(Curve::SlopeChannel)) + 1;
    ASSERT_NE(panel().slopeButton().menuItem(steeper), nullptr);
    panel().slopeButton().menuItem(steeper)->choose();
    EXPECT_EQ(cut->value(Curve::SlopeChannel), float(steeper));

    Curve* bell = createAt(0.5f, 0.4f);
    ASSERT_NE(bell, nullptr);
    ASSERT_FALSE(bell->isCut());
    EXPECT_FALSE(panel().slopeButton().visible.value());
    EXPECT_TRUE(editor->controlsOf(slope).empty());
}

} // namespace

namespace {

TEST_F(BandPanel, MidiLearnPicksTheBandParametersOnTheDisplay)
{
    Curve* bell = createAt(0.5f, 0.4f);
    ASSERT_NE(bell, nullptr);
    Curve* cut = createAt(0.02f, 0.5f);
    ASSERT_NE(cut, nullptr);
    display().currentBand = -1;
    editor->setMidiLearn(true);
    // Learn mode shows the first band in use with its panel.
    ASSERT_TRUE(panel().visible.value());
    ASSERT_NE(panel().band(), nullptr);
    Curve* shown = panel().band();
    struct Case
    {
        const char* what;
        gui::Point at; // root
        int index;
    };
    const gui::Rect line = panel().lineRect(0);
    const gui::Point lineAt = panel().toRoot({ line.left + 10, (line.top + line.bottom) / 2 });
    Curve* other = shown == bell ? cut : bell;
    const Case cases[] = {
        { "readout line", lineAt, panel().lineParameter(0)->index() },
        { "enable button", panel().enableButton().toRoot({ 11, 11 }), shown->parameter(Curve::EnableChannel)->index() },
        { "other band's handle", display().toRoot(other->handle), other->parameter(Curve::FrequencyChannel)->index() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor->setLearnTarget(-1);
        root.press(gui::LeftButton, c.at, 0);
        root.release(gui::LeftButton, c.at, 0);
        EXPECT_EQ(editor->learnTarget(), c.index);
    }
    editor->setMidiLearn(false);
}

} // namespace

namespace {

TEST_F(BandPanel, BandsAtTheirLimitsStayInsideTheDisplay)
{
    // Every channel of a post EQ band and of a decay-rate band at its minimum and at its maximum.
    for (const auto& [fx, fy] : { std::pair { 0.4f, 0.4f }, std::pair { 0.6f, 0.83f } }) {
        Curve* band = createAt(fx, fy);
        ASSERT_NE(band, nullptr);
        for (bool high : { false, true }) {
            SCOPED_TRACE(high ? "maximum" : "minimum");
            for (int channel : { int(Curve::FrequencyChannel), int(Curve::GainChannel), int(Curve::QChannel) })
                if (AbstractPluginParameter* p = band->parameter(channel))
                    p->setValue(high ? p->maximum() : p->minimum(), 0);
            ui.advance(300);
            display().updateCurves();
            panel().refresh();
            ASSERT_TRUE(std::isfinite(band->handle.x) && std::isfinite(band->handle.y));
            ASSERT_TRUE(panel().visible.value());
            const gui::Rect f = panel().frame.value();
            EXPECT_GE(f.left, 0);
            EXPECT_GE(f.top, 0);
            EXPECT_LE(f.right, display().width());
            EXPECT_LE(f.bottom, display().height());
            const EQController::ResultCurve* curve = display().resultCurve(band->group);
            ASSERT_NE(curve, nullptr);
            for (int x = 0; x < curve->graph.count(); ++x)
                ASSERT_TRUE(std::isfinite(curve->graph.values()[x])) << x;
        }
    }
}

} // namespace
