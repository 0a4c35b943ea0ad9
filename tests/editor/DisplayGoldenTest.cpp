// The reverb display drawn by the software canvas at backing scales 1 and 2, with both EQs, the live
// spectra of a fixed signal and the reverb curves, compared with the committed images in
// docs/displays (VERRO_UPDATE_GOLDEN=1 rewrites them).

#include "DisplayFixture.h"
#include "GoldenImage.h"

#include "gui/Bitmap.h"
#include "gui/Canvas.h"
#include "params/ItemEnableState.h"

#include <gtest/gtest.h>

#include <string>

using namespace core;
using namespace editor;
using namespace params;

namespace {

using displaytest::DisplayFixture;

// A fixed signal's spectrum: a falling slope with a few partials, the same on every run.
void fixedSpectrum(displaytest::FakeSpectrum& s, float gain)
{
    std::vector<float>& v = s.values();
    for (size_t k = 1; k < v.size(); ++k) {
        const double hz = 48000.0 * double(k) / 2048.0;
        double m = 0.0015 / std::sqrt(1.0 + hz / 300.0);
        for (double partial : { 110.0, 220.0, 440.0, 1320.0, 3300.0 })
            if (std::abs(hz - partial) < 24.0)
                m += 0.008 * 440.0 / (partial + 440.0);
        m *= 1.0 + 0.3 * std::sin(double(k) * 0.37);
        v[k] = static_cast<float>(m * gain);
    }
    v[0] = 0.0f;
    s.publish();
}

void setUpBands(VeroPlugin& p)
{
    auto post = [&](int b, int shape, float hz, float gain, float q) {
        p.postEQ[b].state.setValue(static_cast<float>(ItemEnableState::Enabled), 0);
        p.postEQ[b].shape.setValue(static_cast<float>(shape), 0);
        p.postEQ[b].frequency.setValue(std::log2(hz), 0);
        p.postEQ[b].gain.setValue(gain, 0);
        p.postEQ[b].q.setValue(q, 0);
    };
    post(0, 2, 60.0f, 0.0f, 0.5f); // low cut
    post(1, 0, 350.0f, -4.0f, 0.45f); // bell
    post(2, 3, 6000.0f, 3.5f, 0.5f); // high shelf
    auto decay = [&](int b, int shape, float hz, float rate, float q) {
        p.decayEQ[b].state.setValue(static_cast<float>(ItemEnableState::Enabled), 0);
        p.decayEQ[b].shape.setValue(static_cast<float>(shape), 0);
        p.decayEQ[b].frequency.setValue(std::log2(hz), 0);
        p.decayEQ[b].rate.setValue(rate, 0);
        p.decayEQ[b].q.setValue(q, 0);
    };
    decay(0, 1, 200.0f, 0.6f, 0.5f); // low shelf, longer lows
    decay(1, 2, 5000.0f, -1.2f, 0.5f); // high shelf, shorter highs
    p.postEQ[3].state.setValue(static_cast<float>(ItemEnableState::Disabled), 0);
    p.postEQ[3].frequency.setValue(std::log2(2000.0f), 0);
    p.postEQ[3].gain.setValue(-6.0f, 0);
}

std::string imagePath(const std::string& scene, float scale)
{
    return std::string(VERRO_EDITOR_TEST_DIR) + "/../../docs/displays/reverb_display_" + scene + "_"
        + std::to_string(int(scale * 100)) + ".png";
}

class DisplayImages : public testing::TestWithParam<std::tuple<float, AnalyzerMode>>
{
};

} // namespace

TEST_P(DisplayImages, SoftwareCanvasMatchesReference)
{
    const float scale = std::get<0>(GetParam());
    const AnalyzerMode mode = std::get<1>(GetParam());
    DisplayFixture f(scale);
    ReverbDisplay& d = *f.display;
    setUpBands(f.plugin);
    f.plugin.displayRange.setValue(1.0f, 0);
    f.plugin.analyzerMode.setValue(static_cast<float>(mode), 0);
    f.plugin.changes().notifyListeners(PluginListener::ParametersChanged, -1);
    // Two seconds of the fixed signal at 30 frames per second, the output swelling and fading.
    for (int i = 0; i < 60; ++i) {
        fixedSpectrum(f.pre, 1.0f);
        fixedSpectrum(f.post, 0.3f + 0.7f * float(i % 10) / 9.0f);
        d.advance(33.0f);
    }
    // The band under the pointer shows its readout.
    f.hover({ d.xOfFrequency(std::log2(350.0f)), d.gainY(-4.0f) });

    gui::Bitmap target(&f.ui.backing());
    target.setLogicalSize(d.width(), d.height());
    target.clear();
    target.fillRect({ 0, 0, d.width(), d.height() }, gui::Color(20, 27, 36));
    gui::Canvas canvas(&target);
    canvas.setClip({ 0, 0, d.width(), d.height() });
    d.paintTree(canvas);

    const golden::Image image = golden::fromBitmap(target);
    const std::string path = imagePath(mode == AnalyzerMode::PrePost ? "prepost" : "reverbpost", scale);
    if (golden::updating()) {
        ASSERT_TRUE(golden::writePng(path, image)) << path;
        GTEST_SKIP() << "rewrote " << path;
    }
    golden::Image reference;
    ASSERT_TRUE(golden::readPng(path, reference)) << path;
    const golden::Difference diff = golden::compare(image, reference, 2);
    EXPECT_FALSE(diff.sizeDiffers);
    EXPECT_EQ(diff.pixelsOver, 0) << "max channel difference " << diff.maxChannel;
}

INSTANTIATE_TEST_SUITE_P(Scenes, DisplayImages,
    testing::Combine(testing::Values(1.0f, 2.0f), testing::Values(AnalyzerMode::PrePost, AnalyzerMode::ReverbPost)));
