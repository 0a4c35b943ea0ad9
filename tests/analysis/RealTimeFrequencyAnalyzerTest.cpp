// The spectrum analyzer: its window, its accuracy on sines and noise, its frame
// rate, and what it shows for silence, bad samples, stale audio and no audio at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "FakeAudioSource.h"
#include "analysis/RealTimeFrequencyAnalyzer.h"
#include "analysis/SpectrumWindow.h"

using namespace analysis;
using namespace support;

namespace {
// A stopwatch the test moves by hand.
class ManualTimer : public IntervalTimer
{
public:
    explicit ManualTimer(int* now)
        : now_(now)
    {
    }
    int32_t elapsedMs() override { return *now_ - start_; }
    uint32_t restart() override
    {
        start_ = *now_;
        return static_cast<uint32_t>(start_);
    }

private:
    int* now_;
    int start_ = 0;
};

float peak(const std::vector<float>& s)
{
    return *std::max_element(s.begin(), s.end());
}

double db(double v)
{
    return 20.0 * std::log10(std::max(v, 1e-30));
}

struct Rig
{
    explicit Rig(int channels = 2)
        : pre(channels, 512)
        , post(channels, 512)
        , analyzer(std::make_unique<ManualTimer>(&now))
    {
        analyzer.measurement(0).setSource(&pre);
        analyzer.measurement(1).setSource(&post);
    }
    // Runs one analysis (lock and unlock), returning how many frames it made.
    uint32_t analyse()
    {
        const uint32_t before = analyzer.measurement(0).updateCount();
        analyzer.measurement(0).lock();
        analyzer.measurement(1).lock();
        analyzer.measurement(1).unlock();
        analyzer.measurement(0).unlock();
        return analyzer.measurement(0).updateCount() - before;
    }
    template <typename F> void feed(int chunks, F&& signal)
    {
        pre.pushSignal(chunks, signal);
        post.pushSignal(chunks, signal);
    }
    std::vector<float> spectrum(int s) const
    {
        auto& m = const_cast<RealTimeFrequencyAnalyzer&>(analyzer).measurement(s);
        return std::vector<float>(m.data(), m.data() + m.length());
    }

    int now = 0;
    FakeAudioSource pre;
    FakeAudioSource post;
    RealTimeFrequencyAnalyzer analyzer;
};

const double kRate = 48000.0;
} // namespace

TEST(SpectrumWindow, KaiserBetaAndShapes)
{
    EXPECT_NEAR(spectrum_window::kaiserBeta(120.0), 15.709194, 1e-6);
    EXPECT_NEAR(spectrum_window::kaiserBeta(40.0), 0.76609 * std::pow(26.74, 0.4) + 0.09834 * 26.74, 1e-12);
    EXPECT_EQ(spectrum_window::kaiserBeta(10.0), 0.0);
    const auto k = spectrum_window::make(spectrum_window::Type::Kaiser, 2048);
    EXPECT_NEAR(k[1024], 1.0f, 1e-6f);
    EXPECT_LT(k[0], 1e-5f);
    EXPECT_NEAR(k[1000], k[1048], 1e-6f) << "symmetric about the centre";
    const auto hann = spectrum_window::make(spectrum_window::Type::Hann, 8);
    EXPECT_NEAR(hann[2], 0.5f, 1e-6f);
    const auto hamming = spectrum_window::make(spectrum_window::Type::Hamming, 8);
    EXPECT_NEAR(hamming[0], 0.08f, 1e-6f);
    EXPECT_EQ(spectrum_window::make(spectrum_window::Type::Rectangular, 3)[1], 1.0f);
}

// A sine at a bin centre reads its amplitude within 0.1 dB; between two bins the peak reads no lower
// than the window's scalloping loss (computed from the window itself) allows.
TEST(RealTimeFrequencyAnalyzer, SinesReadTheirAmplitude)
{
    struct Case
    {
        double bin;
        double amplitude;
    };
    const Case cases[] = { { 64.0, 1.0 }, { 100.0, 0.25 }, { 500.0, 0.01 }, { 64.5, 1.0 }, { 300.25, 0.5 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bin);
        Rig rig;
        const double w = 2.0 * std::numbers::pi * c.bin / 2048.0;
        rig.feed(12, [&](long i) { return static_cast<float>(c.amplitude * std::sin(w * double(i) + 0.3)); });
        EXPECT_EQ(rig.analyse(), 12u);
        const auto s = rig.spectrum(1);
        ASSERT_EQ(s.size(), 1025u);
        const size_t peak = static_cast<size_t>(std::max_element(s.begin(), s.end()) - s.begin());
        EXPECT_LE(std::fabs(double(peak) - c.bin), 0.5);
        const double error = db(s[peak]) - db(c.amplitude);
        if (c.bin == std::floor(c.bin)) {
            EXPECT_NEAR(error, 0.0, 0.1);
        } else {
            // Scalloping loss at this offset from the bin: |sum w e^(-i 2 pi d n / N)| / sum w.
            const auto& win = rig.analyzer.window();
            const double d = c.bin - double(peak);
            std::complex<double> sum = 0.0;
            double total = 0.0;
            for (size_t n = 0; n < win.size(); ++n) {
                sum += double(win[n]) * std::polar(1.0, -2.0 * std::numbers::pi * d * double(n) / 2048.0);
                total += win[n];
            }
            const double scallop = db(std::abs(sum) / total);
            EXPECT_LT(scallop, -0.1) << "an offset from the bin centre loses something";
            EXPECT_NEAR(error, scallop, 0.1);
        }
    }
}

// White noise, averaged over many frames, reads flat within 1 dB from 100 Hz to 20 kHz.
TEST(RealTimeFrequencyAnalyzer, WhiteNoiseReadsFlat)
{
    Rig rig(1);
    std::mt19937 random(11);
    std::normal_distribution<float> gauss(0.0f, 0.1f);
    std::vector<double> power(1025, 0.0);
    int frames = 0;
    for (int round = 0; round < 100; ++round) {
        rig.feed(4, [&](long) { return gauss(random); });
        frames += static_cast<int>(rig.analyse());
        const auto s = rig.spectrum(0);
        for (size_t k = 0; k < s.size(); ++k)
            power[k] += double(s[k]) * s[k];
    }
    ASSERT_GE(frames, 400);
    // Third-octave groups of bins, each averaged.
    std::vector<double> levels;
    for (double f = 100.0; f < 20000.0; f *= std::pow(2.0, 1.0 / 3.0)) {
        const int a = static_cast<int>(f / kRate * 2048.0);
        const int b = std::max(a + 4, static_cast<int>(f * std::pow(2.0, 1.0 / 3.0) / kRate * 2048.0));
        double sum = 0.0;
        for (int k = a; k < b; ++k)
            sum += power[static_cast<size_t>(k)];
        levels.push_back(10.0 * std::log10(sum / (b - a)));
    }
    const auto [lo, hi] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_LT(*hi - *lo, 1.0) << "spread of the third-octave levels in dB";
}

// 75 % overlap: one frame per 512 samples, so rate / 512 spectra per second at every rate; the count
// does not depend on how the chunks are grouped into reads.
TEST(RealTimeFrequencyAnalyzer, SpectraPerSecondFollowTheHop)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 }) {
        SCOPED_TRACE(rate);
        Rig rig;
        const int chunksPerSecond = static_cast<int>(std::ceil(rate / 512.0));
        uint32_t frames = 0;
        int fed = 0;
        // One second of audio arriving in reads of 1 to 5 chunks, 16 ms apart.
        for (int read = 0; fed < chunksPerSecond; ++read) {
            const int n = std::min(1 + read % 5, chunksPerSecond - fed);
            rig.feed(n, [](long) { return 0.1f; });
            fed += n;
            rig.now += 16;
            frames += rig.analyse();
        }
        EXPECT_EQ(frames, static_cast<uint32_t>(fed)) << "one spectrum per 512 samples";
        EXPECT_NEAR(fed * 512.0 / rate, 1.0, 512.0 / rate);
    }
}

// Silence reads the floor (exact zeros); samples that are no number or infinite read as silence,
// so the spectrum is finite and the sines around them are still seen.
TEST(RealTimeFrequencyAnalyzer, SilenceAndBadSamples)
{
    Rig rig;
    rig.feed(8, [](long) { return 0.0f; });
    EXPECT_EQ(rig.analyse(), 8u);
    for (int s = 0; s < 2; ++s)
        for (float v : rig.spectrum(s))
            ASSERT_EQ(v, 0.0f);

    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity() };
    rig.feed(8, [&](long i) { return i % 7 == 0 ? bad[i % 3] : 0.5f * std::sin(0.3f * float(i)); });
    EXPECT_EQ(rig.analyse(), 8u);
    for (int s = 0; s < 2; ++s)
        for (float v : rig.spectrum(s))
            ASSERT_TRUE(std::isfinite(v));
    rig.feed(8, [](long) { return std::numeric_limits<float>::quiet_NaN(); });
    rig.analyse();
    for (float v : rig.spectrum(0))
        ASSERT_EQ(v, 0.0f) << "all bad samples read as the floor";
}

// Without chunks nothing is analysed and the spectra stay as they were (frozen); the first frames
// after a start are zero-padded, and after more than 555 ms without analysis the buffer starts over.
TEST(RealTimeFrequencyAnalyzer, NoChunksFreezeAndStaleAudioIsDropped)
{
    Rig rig(1);
    EXPECT_EQ(rig.analyzer.staleMs(), 555);
    rig.feed(1, [](long i) { return std::sin(0.5f * float(i)); });
    EXPECT_EQ(rig.analyse(), 1u);
    const auto first = rig.spectrum(0);
    // Only the newest quarter of the frame holds audio: the windowed edge makes it quiet.
    EXPECT_LT(*std::max_element(first.begin(), first.end()), 0.05f);
    for (int i = 0; i < 10; ++i) {
        rig.now += 1000;
        EXPECT_EQ(rig.analyse(), 0u);
    }
    EXPECT_EQ(rig.spectrum(0), first) << "frozen without chunks";

    // Fill up to a full, primed frame, then wait too long: the next frame starts from zeros again.
    rig.now = 0;
    rig.feed(3, [](long i) { return std::sin(0.5f * float(i)); });
    rig.analyse();
    const float full = peak(rig.spectrum(0));
    EXPECT_GT(full, 0.9f);
    rig.now += 556;
    rig.feed(1, [](long i) { return std::sin(0.5f * float(i)); });
    rig.analyse();
    EXPECT_LT(peak(rig.spectrum(0)), 0.05f);
    rig.now += 555;
    rig.feed(1, [](long i) { return std::sin(0.5f * float(i)); });
    rig.analyse();
    EXPECT_GT(peak(rig.spectrum(0)), 0.05f) << "not stale yet";
}

// A mono source shows its one channel; a stereo source the larger channel per bin; a new transform
// size rebuilds tables and spectra; a missing source stops the analysis without touching anything.
TEST(RealTimeFrequencyAnalyzer, ChannelsSizesAndMissingSources)
{
    Rig rig;
    for (int k = 0; k < 4; ++k) {
        std::vector<float> chunk(1024);
        for (int i = 0; i < 512; ++i) {
            const double t = double(k * 512 + i);
            chunk[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 64 * t / 2048));
            chunk[static_cast<size_t>(512 + i)]
                = static_cast<float>(0.25 * std::sin(2 * std::numbers::pi * 256 * t / 2048));
        }
        rig.pre.push(chunk);
        rig.post.push(chunk);
    }
    rig.analyse();
    const auto s = rig.spectrum(0);
    EXPECT_NEAR(db(s[64]), db(0.5), 0.1);
    EXPECT_NEAR(db(s[256]), db(0.25), 0.1);

    rig.analyzer.transformSize = 4000;
    rig.feed(8, [](long) { return 0.0f; });
    rig.analyse();
    EXPECT_EQ(rig.analyzer.size(), 4096);
    EXPECT_EQ(rig.analyzer.measurement(0).length(), 2049);

    rig.analyzer.measurement(1).setSource(nullptr);
    rig.feed(8, [](long) { return 1.0f; });
    EXPECT_EQ(rig.analyse(), 0u);
}
