// The product editor's live spectra: the plug-in's Pre and Post audio, as the processor hands it over
// in its measurement stream, goes through the core's proxies and the editor's analyzer into the
// display's plotters once per animation tick; bad samples, a sample-rate change and an empty stream
// leave the display sound.
#include "EditorFixture.h"

#include "analysis/MeasurementStream.h"
#include "editor/ReverbDisplay.h"
#include "editor/SpectrumPlotter.h"
#include "params/VeroParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

using namespace analysis;
using namespace core;
using namespace editor;
using namespace params;

namespace {

using namespace testeditor;
using P = VeroParameters;

constexpr int kChunk = 512;

// Answers each transfer with the chunks a test generator makes for it (the processor's byte layout).
class FeedingAdapter : public GestureAdapter
{
public:
    // sample(source, channel, n) for the running sample number n; chunks per transfer.
    std::function<float(int, int, long)> sample;
    int chunksPerTransfer = 2;
    int transfers = 0;
    GenericPlugin* core = nullptr;

    void transferMeasurements() override
    {
        ++transfers;
        std::string out;
        const int chunks = sample ? chunksPerTransfer : 0;
        for (int source = 0; source < 2; ++source) {
            measurement::appendInt(out, 2);
            measurement::appendInt(out, chunks);
            measurement::appendInt(out, kChunk);
            for (int k = 0; k < chunks; ++k)
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < kChunk; ++i)
                        measurement::appendFloat(out, sample(source, c, position_ + long(k) * kChunk + i));
        }
        position_ += long(chunks) * kChunk;
        measurement::appendFloat(out, 120.0f);
        for (int i = 0; i < 4; ++i)
            measurement::appendInt64(out, 0);
        out.push_back(0);
        core->readMeasurements(out);
    }

private:
    long position_ = 0;
};

struct EditorAnalyzer : ::testing::Test, EditorFixture
{
    EditorAnalyzer()
    {
        feed.core = &plugin;
        close();
        plugin.setAdapter(&feed);
        plugin.setSampleRate(48000.0f);
        open();
    }
    ~EditorAnalyzer() override
    {
        close();
        plugin.setAdapter(&adapter);
    }
    void setMode(AnalyzerMode mode)
    {
        plugin.analyzerMode.setValue(static_cast<float>(mode), 0);
        plugin.changes().notifyListeners(PluginListener::ParametersChanged, plugin.analyzerMode.index());
    }
    SpectrumPlotter& plotter(int i) { return editor->display().plotter(i); }
    // The display column of a frequency, and the level the plotter shows there.
    float levelAt(int i, float hz)
    {
        const int x = static_cast<int>(std::lround(editor->display().xOfFrequency(std::log2(hz))));
        return plotter(i).levels()[x];
    }
    static float sine(float hz, long n)
    {
        return std::sin(2.0f * std::numbers::pi_v<float> * hz * float(n) / 48000.0f);
    }

    FeedingAdapter feed;
};

TEST_F(EditorAnalyzer, TheDisplayFollowsThePreAndPostAudio)
{
    struct Case
    {
        AnalyzerMode mode;
        bool preShown;
    };
    for (const Case c : { Case { AnalyzerMode::PrePost, true }, Case { AnalyzerMode::ReverbPost, false } }) {
        SCOPED_TRACE(int(c.mode));
        setMode(c.mode);
        // Pre: 250 Hz; Post: 2 kHz, both at half scale.
        feed.sample = [](int source, int, long n) { return 0.5f * sine(source == 0 ? 250.0f : 2000.0f, n); };
        ui.advance(1500);
        ASSERT_TRUE(plotter(1).visible.value());
        EXPECT_EQ(plotter(0).visible.value(), c.preShown);
        // Each tone stands well above the floor at its own frequency and above the other one's there.
        EXPECT_GT(levelAt(1, 2000.0f), plotter(1).floorLevel() + 40.0f);
        EXPECT_GT(levelAt(1, 2000.0f), levelAt(1, 250.0f) + 20.0f);
        if (c.preShown) {
            EXPECT_GT(levelAt(0, 250.0f), plotter(0).floorLevel() + 40.0f);
            EXPECT_GT(levelAt(0, 250.0f), levelAt(0, 2000.0f) + 20.0f);
        }
    }
    // The reverb curves start from the output spectrum.
    const auto& curves = editor->display().reverbCurves();
    EXPECT_GE(curves[static_cast<size_t>(editor->display().newestCurve())].age, 0.0f);
}

TEST_F(EditorAnalyzer, WithTheAnalyzerOffNothingIsFetched)
{
    setMode(AnalyzerMode::Off);
    feed.sample = [](int, int, long n) { return sine(1000.0f, n); };
    ui.advance(1000);
    EXPECT_EQ(feed.transfers, 0);
    EXPECT_FALSE(plotter(0).visible.value());
    EXPECT_FALSE(plotter(1).visible.value());
    setMode(AnalyzerMode::PrePost);
    ui.advance(500);
    EXPECT_GT(feed.transfers, 0);
}

TEST_F(EditorAnalyzer, BadSamplesShowTheFloorAndNeverNaN)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(), 3.4e38f };
    for (AnalyzerMode mode : { AnalyzerMode::PrePost, AnalyzerMode::ReverbPost }) {
        setMode(mode);
        for (float value : bad) {
            SCOPED_TRACE(value);
            feed.sample = [value](int, int, long) { return value; };
            ui.advance(800);
            for (int p = 0; p < 2; ++p)
                for (int x = 0; x < plotter(p).levelCount(); ++x)
                    ASSERT_TRUE(std::isfinite(plotter(p).levels()[x])) << p << " " << x;
            for (const ReverbDisplay::ReverbCurve& curve : editor->display().reverbCurves())
                for (int x = 0; x < curve.graph.count(); ++x)
                    ASSERT_TRUE(std::isfinite(curve.graph.values()[x]));
        }
    }
    // Bad samples read as silence: the spectra sit at their floor.
    feed.sample = [](int, int, long) { return std::numeric_limits<float>::quiet_NaN(); };
    ui.advance(3000);
    EXPECT_NEAR(levelAt(1, 1000.0f), plotter(1).floorLevel(), 1.0f);
}

TEST_F(EditorAnalyzer, WithoutChunksTheDisplayFreezes)
{
    setMode(AnalyzerMode::PrePost);
    feed.sample = [](int, int, long n) { return sine(1000.0f, n); };
    ui.advance(1000);
    EXPECT_GT(levelAt(1, 1000.0f), plotter(1).floorLevel() + 40.0f);
    // The audio stops coming: the spectra fall to the floor (a fall time of 2 s takes the pre spectrum
    // down by about 10 dB a second) and then nothing is repainted.
    feed.sample = nullptr;
    ui.advance(12000);
    EXPECT_NEAR(levelAt(1, 1000.0f), plotter(1).floorLevel(), 0.5f);
    root.clearDirty();
    ui.advance(1000);
    EXPECT_TRUE(root.dirtyRect().isEmpty());
}

TEST_F(EditorAnalyzer, AResizeWhileSilentLeavesNoSpectrumShowing)
{
    // The host resizes the open editor from Medium to Large and back while no audio comes: the silent
    // spectra follow the display's new bottom edge instead of filling a band above it.
    setMode(AnalyzerMode::PrePost);
    ui.advance(1000);
    for (const gui::Point size : { gui::Point { 1000, 700 }, gui::Point { 850, 600 }, gui::Point { 1160, 820 } }) {
        SCOPED_TRACE(size.x);
        root.setSize(size);
        editor->setSize(size);
        ui.advance(200);
        const float bottom = editor->display().height();
        for (int p = 0; p < 2; ++p) {
            const gui::ComplexGraph& graph = plotter(p).graph();
            ASSERT_EQ(graph.count(), static_cast<int>(std::ceil(editor->display().width())) + 4);
            for (int x = 0; x < graph.count(); ++x)
                ASSERT_GE(graph.values()[x], bottom) << p << " " << x;
        }
    }
}

TEST_F(EditorAnalyzer, ASampleRateChangeWhileOpenRestartsTheAnalysis)
{
    setMode(AnalyzerMode::PrePost);
    feed.sample = [](int, int, long n) { return sine(1000.0f, n); };
    ui.advance(1000);
    // The host activates at 96 kHz: the same samples now stand for a tone of 2 kHz.
    plugin.setSampleRate(96000.0f);
    ui.advance(1500);
    EXPECT_EQ(editor->display().sampleRate.value(), 96000.0f);
    EXPECT_GT(levelAt(1, 2000.0f), levelAt(1, 1000.0f) + 20.0f);
    EXPECT_GT(levelAt(1, 2000.0f), plotter(1).floorLevel() + 40.0f);
}

} // namespace
