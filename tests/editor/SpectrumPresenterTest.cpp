// The presenter turns linear spectra into levels in dB per display column, with rise and fall,
// staleness, averaging, and safe results for bad input.

#include "DisplayFixture.h"

#include "editor/SpectrumPresenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace editor;

namespace {

using displaytest::FakeSpectrum;

struct Presenting : ::testing::Test
{
    FakeSpectrum spectrum;
    SpectrumPresenter presenter;

    Presenting()
    {
        presenter.setSource(&spectrum);
        presenter.pointCount = 400;
        presenter.sampleRate = 44100.0f;
        presenter.smoothingTaps = 1;
    }
    // Frames of `ms` each, publishing a new spectrum before each when `fresh`.
    bool run(int frames, float ms, bool fresh)
    {
        bool changed = false;
        for (int i = 0; i < frames; ++i) {
            if (fresh)
                spectrum.publish();
            changed = presenter.update(ms);
        }
        return changed;
    }
    float peak() const { return *std::max_element(presenter.levels(), presenter.levels() + presenter.levelCount()); }
    bool allAtFloor() const
    {
        for (int i = 0; i < presenter.levelCount(); ++i)
            if (!(std::abs(presenter.levels()[i] - presenter.floor.value()) < 0.01f))
                return false;
        return true;
    }
};

} // namespace

TEST_F(Presenting, ToneAtABinReadsItsLevelOnce_TheRiseHasSettled)
{
    spectrum.tone(93, 0.5f); // about 2 kHz at 44.1 kHz, -6 dB
    run(20, 16.0f, true);
    EXPECT_NEAR(peak(), 20.0f * std::log10(0.5f), 0.1f);
    // The peak stands at the column of that frequency.
    const int column
        = static_cast<int>(std::max_element(presenter.levels(), presenter.levels() + 400) - presenter.levels());
    const double hz = std::exp2(presenter.minimumFrequency.value()
        + column * (presenter.maximumFrequency.value() - presenter.minimumFrequency.value()) / 399.0);
    EXPECT_NEAR(std::log2(hz / (93.0 * 44100.0 / 2048.0)), 0.0, 0.05);
}

TEST_F(Presenting, BadSamplesShowTheFloorNeverANumberThatIsNone)
{
    std::vector<float>& v = spectrum.values();
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = i % 3 == 0 ? std::numeric_limits<float>::quiet_NaN()
            : i % 3 == 1  ? std::numeric_limits<float>::infinity()
                          : -std::numeric_limits<float>::infinity();
    run(30, 16.0f, true);
    for (int i = 0; i < presenter.levelCount(); ++i)
        ASSERT_TRUE(std::isfinite(presenter.levels()[i]));
    EXPECT_TRUE(allAtFloor());
    // Bad elapsed times change nothing either.
    presenter.update(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(allAtFloor());
}

TEST_F(Presenting, WithoutNewSpectraTheCurveFallsToTheFloorAndThenStandsStill)
{
    spectrum.tone(200, 1.0f);
    run(20, 16.0f, true);
    ASSERT_GT(peak(), -1.0f);
    // Less than 555 ms: the last spectrum is held.
    run(30, 16.0f, false);
    EXPECT_FALSE(presenter.stale());
    EXPECT_GT(peak(), -1.0f);
    run(10, 16.0f, false);
    EXPECT_TRUE(presenter.stale());
    run(60 * 20, 16.0f, false);
    EXPECT_TRUE(allAtFloor());
    // Frozen: nothing moves, so the display has nothing to repaint.
    EXPECT_FALSE(run(5, 16.0f, false));
}

TEST_F(Presenting, LowColumnsShareBinsButEveryColumnGetsALevel)
{
    presenter.pointCount = 2048;
    spectrum.tone(1, 1.0f);
    run(20, 16.0f, true);
    EXPECT_LT(presenter.pointEntries(), 2048);
    EXPECT_EQ(presenter.levelCount(), 2048);
}

TEST_F(Presenting, AveragingSilenceCountsNoFramesAndShowsTheFloor)
{
    presenter.averaging = true;
    spectrum.tone(50, 1.0e-6f);
    run(20, 16.0f, true);
    EXPECT_EQ(presenter.averagedFrames(), 0);
    EXPECT_TRUE(allAtFloor());
    spectrum.tone(50, 0.25f);
    run(20, 16.0f, true);
    EXPECT_EQ(presenter.averagedFrames(), 20);
    EXPECT_GT(peak(), -40.0f);
}

TEST_F(Presenting, ASampleRateChangeRebuildsThePoints)
{
    spectrum.tone(93, 1.0f);
    run(20, 16.0f, true);
    const int before = presenter.pointEntries();
    presenter.sampleRate = 96000.0f;
    run(20, 16.0f, true);
    EXPECT_NE(presenter.pointEntries(), before);
    for (int i = 0; i < presenter.levelCount(); ++i)
        ASSERT_TRUE(std::isfinite(presenter.levels()[i]));
}
