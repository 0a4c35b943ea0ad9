// The axes: grid lines, gain lines and labels, display range, frequency zoom.

#include "ControlTestSupport.h"
#include "FakePlatform.h"

#include "editor/FrequencyGainDisplay.h"

#include <gtest/gtest.h>

#include <span>

using namespace editor;

namespace {

struct Axes : ::testing::Test
{
    // Members initialise in declaration order, and each needs the one before it: the interface
    // takes the platform, and the root and the display take the interface.
    testui::FakePlatform platform;
    testui::ManualUserInterface ui { &platform };
    gui::RootControl root { ui };
    FrequencyGainDisplay display { ui };

    Axes()
    {
        root.setFrame({ 0, 0, 800, 400 });
        display.setFrame({ 0, 0, 800, 400 });
        // Parenting the display to the root lets presses sent to the root reach it in the zoom
        // test. The destructor clears the link again before the members are destroyed.
        display.parent = &root;
    }
    ~Axes() override { display.parent = nullptr; }
};

} // namespace

TEST_F(Axes, NarrowDisplaysDrawFewerGridLines)
{
    // The widths 299 and 300 differ by one pixel yet give two grids: a sparse 10, 30, 50, 70, 85
    // and a dense line every 10.
    display.setFrame({ 0, 0, 299, 300 });
    std::span<const double> f = display.gridFrequencies();
    EXPECT_EQ(std::vector<double>(f.begin(), f.begin() + 5), (std::vector<double> { 10, 30, 50, 70, 85 }));
    display.setFrame({ 0, 0, 300, 300 });
    f = display.gridFrequencies();
    EXPECT_EQ(
        std::vector<double>(f.begin(), f.begin() + 9), (std::vector<double> { 10, 20, 30, 40, 50, 60, 70, 80, 90 }));
}

TEST_F(Axes, GainLinesFollowTheRangeAndThePlotHeight)
{
    display.displayRange = 30.0f;
    EXPECT_EQ(display.gainLineStep(), 10);
    // With a 30 dB range and a step of 10, the labels run from +20 down to -30.
    EXPECT_EQ(display.gainLabelTexts(), (std::vector<std::string> { "+20", "+10", "0", "-10", "-20", "-30" }));
    display.displayRange = 9.0f;
    EXPECT_EQ(display.gainLineStep(), 3);
    display.displayRange = 6.0f;
    EXPECT_EQ(display.gainLineStep(), 1);
    display.displayRange = 9.0f;
    // At 120 pixels tall the same 9 dB range steps by 9 rather than 3, so there are fewer lines.
    display.setFrame({ 0, 0, 800, 120 });
    EXPECT_EQ(display.gainLineStep(), 9);
    // 0 dB always falls on a whole pixel.
    for (float h : { 300.0f, 301.0f, 333.0f }) {
        display.setFrame({ 0, 0, 800, h });
        EXPECT_FLOAT_EQ(display.gainY(0.0f), std::round(display.gainY(0.0f)));
        // gainAtY must invert gainY, so 4.5 dB comes back within 1e-4 on every height.
        EXPECT_NEAR(display.gainAtY(display.gainY(4.5f)), 4.5f, 1e-4f);
    }
}

TEST_F(Axes, FrequencyZoomDragsDoubleClicksAndLimits)
{
    display.frequencyZoom = true;
    const float full = display.maximumFrequency.value() - display.minimumFrequency.value();
    // Presses land halfway into the label band at the bottom of the plot.
    const float band = display.height() - display.labelBandHeight() * 0.5f;
    // Dragging down 100 pixels doubles the span (limited by the full range).
    display.maximumFrequency = 11.0f;
    // This sets a starting span of 4, from 7 to 11. Twenty moves of 5 pixels make the 100-pixel
    // drag that should give 8.
    display.minimumFrequency = 7.0f;
    root.press(gui::LeftButton, { 400, band }, 0);
    for (int i = 1; i <= 20; ++i)
        root.move({ 400, band + 5.0f * i }, gui::LeftButtonHeld);
    root.release(gui::LeftButton, { 400, band + 100 }, 0);
    EXPECT_NEAR(display.maximumFrequency.value() - display.minimumFrequency.value(), 8.0f, 0.2f);
    // Dragging up never makes it smaller than two octaves.
    root.press(gui::LeftButton, { 400, band }, 0);
    for (int i = 1; i <= 40; ++i)
        root.move({ 400, band - 20.0f * i }, gui::LeftButtonHeld);
    root.release(gui::LeftButton, { 400, band - 800 }, 0);
    // Dragging 800 pixels up would shrink the span far below 2, so it must stop at the two-octave
    // floor.
    EXPECT_NEAR(display.maximumFrequency.value() - display.minimumFrequency.value(), 2.0f, 1e-3f);
    EXPECT_GE(display.minimumFrequency.value(), display.lowestFrequency());
    EXPECT_LE(display.maximumFrequency.value(), display.highestFrequency());
    // A double-click restores the full range.
    root.press(gui::LeftButton, { 400, band }, gui::DoubleClickFlag);
    root.release(gui::LeftButton, { 400, band }, gui::DoubleClickFlag);
    EXPECT_NEAR(display.maximumFrequency.value() - display.minimumFrequency.value(), full, 1e-4f);
}

TEST_F(Axes, FrequencyLabelsStopAtTheLabelMaximum)
{
    const std::vector<std::string>& texts = display.labelTexts();
    ASSERT_FALSE(texts.empty());
    // The labels include "100" and "1k" but never "30k".
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "30k"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "1k"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "100"), texts.end());
}
