// The reverb display's own parts: the decay scale, group emphasis, the analyzer modes and the reverb
// curves that sink at the decay-rate EQ's rate per frequency.

#include "DisplayFixture.h"

#include "gui/Animator.h"
#include "params/ItemEnableState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

using namespace core;
using namespace editor;
using namespace params;

namespace {

using displaytest::DisplayFixture;

void setMode(DisplayFixture& f, AnalyzerMode mode)
{
    f.plugin.analyzerMode.setValue(static_cast<float>(mode), 0);
    f.plugin.changes().notifyListeners(PluginListener::ParametersChanged, f.plugin.analyzerMode.index());
}

// A broad spectrum: every bin at -20 dB.
void broad(displaytest::FakeSpectrum& s)
{
    std::fill(s.values().begin(), s.values().end(), 0.1f);
    s.publish();
}

} // namespace

TEST(ReverbDisplay, DecayScaleReadsFromTwoHundredToTwelvePercent)
{
    DisplayFixture f;
    ReverbDisplay& d = *f.display;
    f.plugin.displayRange.setValue(1.0f, 0); // 18 dB
    d.refreshDisplayRange();
    EXPECT_EQ(d.decayLabels(), (std::vector<std::string> { "200%", "100%", "50%", "25%", "12%" }));
    const std::vector<float>& y = d.decayLabelYs();
    const float top = d.decayY(1.0f), bottom = d.decayY(-3.0f);
    EXPECT_FLOAT_EQ(y.front(), top);
    EXPECT_FLOAT_EQ(y.back(), bottom);
    // A log scale of four octaves: 100 % a quarter of the way down.
    EXPECT_NEAR((y[1] - top) / (bottom - top), 0.25f, 1e-4f);
    // The post EQ's ±18 dB spans the same plot.
    EXPECT_NEAR(d.gainY(18.0f), top, 1.0f);
    EXPECT_NEAR(d.gainY(-18.0f), bottom, 1.0f);
}

TEST(ReverbDisplay, HoveringAPostBandDimsTheDecayEQ)
{
    DisplayFixture f;
    ReverbDisplay& d = *f.display;
    f.doubleClick({ 400.0f, d.gainY(5.0f) });
    f.click({ 700.0f, d.gainY(-8.0f) });
    const gui::Point handle { d.xOfFrequency(f.plugin.postEQ[0].frequency.value()), d.gainY(5.0f) };
    f.hover(handle);
    EXPECT_EQ(d.decayEQAlpha(), ReverbDisplay::kDimAlpha);
    EXPECT_EQ(d.postEQAlpha.value(), 255);
    f.hover({ 700.0f, d.gainY(-8.0f) });
    EXPECT_EQ(d.decayEQAlpha(), 255);
}

TEST(ReverbDisplay, AnalyzerModesChooseSpectraAndReverbCurves)
{
    DisplayFixture f;
    ReverbDisplay& d = *f.display;
    setMode(f, AnalyzerMode::PrePost);
    EXPECT_TRUE(d.plotter(0).visible.value());
    EXPECT_TRUE(d.plotter(1).visible.value());
    EXPECT_FALSE(d.showReverbCurves.value());
    setMode(f, AnalyzerMode::ReverbPost);
    EXPECT_FALSE(d.plotter(0).visible.value());
    EXPECT_TRUE(d.showReverbCurves.value());
    broad(f.post);
    for (int i = 0; i < 40; ++i) {
        f.post.publish();
        d.advance(66.0f);
    }
    int live = 0;
    for (const auto& c : d.reverbCurves())
        live += c.age >= 0.0f;
    EXPECT_GT(live, 0);
    // Switching away removes the curves at once.
    setMode(f, AnalyzerMode::PrePost);
    for (const auto& c : d.reverbCurves())
        EXPECT_LT(c.age, 0.0f);
}

TEST(ReverbDisplay, ItsClockRestsInSilenceAndRunsAgainWhenAudioArrives)
{
    DisplayFixture f;
    // A second display on an animator, as in the editor (the idle ticks drive both of its timers here).
    gui::Animator animator(f.ui);
    animator.frameRate = 15;
    animator.active = true;
    auto d = std::make_unique<ReverbDisplay>(f.ui, f.plugin, &f.pre, &f.post, &animator);
    d->setFrame({ 0, 0, 850, 400 });
    d->parent = &f.root;
    setMode(f, AnalyzerMode::ReverbPost);
    f.ui.advance(3000);
    EXPECT_TRUE(animator.resting()) << "silence keeps the clock running";
    // The first idle step that sees a spectrum brings back the clock, and the spectrum shows.
    broad(f.post);
    f.ui.advance(100);
    EXPECT_FALSE(animator.resting());
    const SpectrumPlotter& post = d->plotter(1);
    ASSERT_GT(post.levelCount(), 0);
    EXPECT_GT(*std::max_element(post.levels(), post.levels() + post.levelCount()), post.floorLevel());
    // While the spectrum moves, the clock runs.
    for (int i = 0; i < 30; ++i) {
        std::fill(f.post.values().begin(), f.post.values().end(), i % 2 == 0 ? 0.03f : 0.1f);
        f.post.publish();
        f.ui.advance(70);
        ASSERT_FALSE(animator.resting()) << "at step " << i;
    }
    // Silence again: once the tail has sunk the clock rests.
    std::fill(f.post.values().begin(), f.post.values().end(), 0.0f);
    f.post.publish();
    f.ui.advance(20000);
    EXPECT_TRUE(animator.resting());
    d->parent = nullptr;
}

TEST(ReverbDisplay, CurvesSinkHalfAsFastWhereTheDecayIsDoubled)
{
    DisplayFixture f;
    ReverbDisplay& d = *f.display;
    setMode(f, AnalyzerMode::ReverbPost);
    // Without decay bands every pixel has factor 1.
    for (float factor : d.decayFactors())
        ASSERT_FLOAT_EQ(factor, 1.0f);
    DecayEQParameterSet& band = f.plugin.decayEQ[0];
    band.state.setValue(static_cast<float>(ItemEnableState::Enabled), 0);
    band.frequency.setValue(std::log2(1000.0f), 0);
    band.rate.setValue(1.0f, 0);
    band.q.setValue(0.5f, 0);
    f.plugin.changes().notifyListeners(PluginListener::ParametersChanged, -1);
    const int at1k = static_cast<int>(std::lround(d.xOfFrequency(std::log2(1000.0f))));
    const int far = static_cast<int>(std::lround(d.xOfFrequency(std::log2(60.0f))));
    EXPECT_NEAR(d.decayFactors()[static_cast<size_t>(at1k)], 2.0f, 0.02f);
    EXPECT_NEAR(d.decayFactors()[static_cast<size_t>(far)], 1.0f, 0.02f);
    broad(f.post);
    for (int i = 0; i < 60; ++i) {
        f.post.publish();
        d.advance(40.0f);
    }
    // The newest curve's drop since its snapshot, at both places: there it sinks at half the rate.
    const auto& curves = d.reverbCurves();
    const float start = d.plotter(1).levels()[at1k];
    float dropNear = 0.0f, dropFar = 0.0f;
    for (const auto& c : curves)
        if (c.age > 500.0f) {
            dropNear = start - c.levels[static_cast<size_t>(at1k)];
            dropFar = d.plotter(1).levels()[far] - c.levels[static_cast<size_t>(far)];
            break;
        }
    ASSERT_GT(dropFar, 0.0f);
    EXPECT_NEAR(dropNear / dropFar, 0.5f, 0.05f);
}

TEST(ReverbDisplay, BadSpectraNeverGiveBadCoordinates)
{
    DisplayFixture f;
    ReverbDisplay& d = *f.display;
    setMode(f, AnalyzerMode::ReverbPost);
    for (int i = 0; i < 30; ++i) {
        std::fill(f.post.values().begin(), f.post.values().end(), std::numeric_limits<float>::quiet_NaN());
        f.post.publish();
        d.advance(33.0f);
    }
    const gui::ComplexGraph& g = d.plotter(1).graph();
    for (int c = 0; c < g.count(); ++c)
        ASSERT_TRUE(std::isfinite(g.values()[c]));
    for (const auto& curve : d.reverbCurves())
        for (int c = 0; c < curve.graph.count(); ++c)
            ASSERT_TRUE(std::isfinite(curve.graph.values()[c]));
}

TEST(ReverbDisplay, MidiLearnGetsOneGhostPerReadoutLine)
{
    DisplayFixture f;
    ReverbDisplay& d = *f.display;
    f.doubleClick({ 400.0f, d.gainY(5.0f) });
    f.click({ 700.0f, d.gainY(-8.0f) });
    ASSERT_EQ(d.currentBand.value(), -1);
    gui::Overlay overlay(f.ui);
    d.addLearnTargets(overlay);
    EXPECT_EQ(d.currentBand.value(), 6);
    ASSERT_EQ(overlay.ghostCount(), 3); // frequency, gain, Q
    const EQParameterSet& band = f.plugin.postEQ[0];
    EXPECT_EQ(overlay.ghost(0)->parameterIndex(), band.frequency.index());
    EXPECT_EQ(overlay.ghost(1)->parameterIndex(), band.gain.index());
    EXPECT_EQ(overlay.ghost(2)->parameterIndex(), band.q.index());
    const gui::Rect r = overlay.ghost(1)->bounds();
    EXPECT_EQ(d.parameterAtPosition({ (r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f }), band.gain.index());
}
