/*
 * Drives the reverb through ReverbHarness with impulses and noise blocks and checks the output. It
 * checks that the output stays finite, that the tail decays and reaches silence, that it works at
 * rates from 8 kHz to 384 kHz, that both outputs are fed in mono, and that no subnormal samples
 * appear under a DenormalGuard. Each test builds its own harness, so no state carries over between
 * tests. The 48 kHz tests count 48000 samples as one second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>

#include "ReverbHarness.h"
#include "TestNoise.h"
#include "support/DenormalGuard.h"

using namespace rv;
using namespace support;

namespace {
// Sums squared samples over [from, to) in double, so tiny tail values are not lost. The index is
// also bounded by x.size(), so a window running past the end stops there, and from >= to gives 0.
double energy(const std::vector<float>& x, size_t from, size_t to)
{
    double e = 0.0;
    for (size_t i = from; i < to && i < x.size(); ++i)
        e += static_cast<double>(x[i]) * x[i];
    return e;
}
} // namespace

TEST(VeroReverb, ImpulseResponseIsFiniteAndDecays)
{
    ReverbHarness h;
    std::vector<float> l, r;
    const int n = 48000 * 6;
    // std::clock measures this process's CPU time, not wall time, so the printed percentage is CPU
    // load against the 6 s of audio. For example, 0.3 CPU seconds prints 5.00 %.
    const std::clock_t t0 = std::clock();
    h.impulse(l, r, n);
    const double secs = static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC;
    std::printf("6 s of stereo audio in %.3f CPU seconds (%.2f %% of one core)\n", secs, 100.0 * secs / 6.0);
    for (size_t i = 0; i < l.size(); ++i)
        ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << i;
    const double early = energy(l, 0, 48000) + energy(r, 0, 48000);
    const double late = energy(l, 48000 * 5, 48000 * 6) + energy(r, 48000 * 5, 48000 * 6);
    std::printf("energy first second %g, sixth second %g\n", early, late);
    EXPECT_GT(early, 1e-3);
    // The sixth second must carry less than a thousandth of the first second's energy, that is at
    // least 30 dB of decay.
    EXPECT_LT(late, early * 1e-3);
}

using test::Noise;

TEST(VeroReverb, NonFiniteInputDoesNotOutliveItself)
{
    ReverbHarness h;
    const int block = 256;
    std::vector<float> inL(block), inR(block), outL(block), outR(block);
    Noise noise;
    auto feed = [&](float bad) {
        for (int i = 0; i < block; ++i) {
            inL[static_cast<size_t>(i)] = 0.1f * noise.next();
            inR[static_cast<size_t>(i)] = 0.1f * noise.next();
        }
        if (bad != 0.0f) {
            inL[17] = bad;
            inR[100] = bad;
        }
        h.process(inL.data(), inR.data(), outL.data(), outR.data(), block);
    };
    // 200 blocks of 256 samples (51200 samples) of noise run first, so the reverb holds a full
    // tail before the non-finite values arrive.
    for (int b = 0; b < 200; ++b)
        feed(0.0f);
    // Three consecutive blocks each carry one non-finite sample per channel, at indices 17 and
    // 100: NaN, then +infinity, then -infinity.
    feed(std::numeric_limits<float>::quiet_NaN());
    feed(std::numeric_limits<float>::infinity());
    feed(-std::numeric_limits<float>::infinity());
    // Once the input is finite again, the next block and everything after it is finite.
    double tailEnergy = 0.0;
    // The check starts with the very first clean block (b = 0), so no non-finite value may survive
    // even one block. Only the left channel's energy is summed.
    for (int b = 0; b < 400; ++b) {
        feed(0.0f);
        for (int i = 0; i < block; ++i) {
            ASSERT_TRUE(std::isfinite(outL[static_cast<size_t>(i)])) << "block " << b << " sample " << i;
            ASSERT_TRUE(std::isfinite(outR[static_cast<size_t>(i)])) << "block " << b << " sample " << i;
            tailEnergy += outL[static_cast<size_t>(i)] * outL[static_cast<size_t>(i)];
        }
    }
    EXPECT_GT(tailEnergy, 1e-3); // the reverb still works
}

TEST(VeroReverb, TailDiesToSilence)
{
    ReverbHarness h;
    // Space is set to its minimum before the impulse. All of the last 4800 samples of the 12 s run
    // must then be below 1e-7 in magnitude.
    h.reverb->setSpace(0.0f);
    std::vector<float> l, r;
    h.impulse(l, r, 48000 * 12);
    float last = 0.0f;
    // 4800 samples is the final tenth of a second at 48000 samples per second, and the peak is
    // taken over both channels.
    for (size_t i = l.size() - 4800; i < l.size(); ++i)
        last = std::max({ last, std::fabs(l[i]), std::fabs(r[i]) });
    EXPECT_LT(last, 1e-7f);
    EXPECT_TRUE(h.env.isSilent());
}

TEST(VeroReverb, ExtremeSampleRatesWork)
{
    for (float rate : { 8000.0f, 22050.0f, 192000.0f, 384000.0f }) {
        ReverbHarness h(rate);
        std::vector<float> l, r;
        // At low rates the frame keeps blocks below the shortest feedback delay.
        const float shortest = h.reverb->shortestFeedbackDelaySamples();
        // The block is the shortest feedback delay capped at 256, rounded down to a multiple of 4
        // by clearing the low two bits, and at least 4. A shortest delay of 37.5 samples gives 37
        // and then 36, while any delay of 256 or more gives 256.
        const int block = std::max(4, std::min(256, static_cast<int>(shortest)) & ~3);
        // One second of audio at each rate, with a unit impulse in the first sample of both
        // inputs.
        const int n = static_cast<int>(rate);
        std::vector<float> inL(static_cast<size_t>(n), 0.0f), inR(static_cast<size_t>(n), 0.0f);
        inL[0] = inR[0] = 1.0f;
        l.assign(static_cast<size_t>(n), 0.0f);
        r.assign(static_cast<size_t>(n), 0.0f);
        h.process(inL.data(), inR.data(), l.data(), r.data(), n, block);
        double e = 0.0;
        for (size_t i = 0; i < l.size(); ++i) {
            ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << rate;
            e += l[i] * l[i] + r[i] * r[i];
        }
        EXPECT_GT(e, 1e-3) << rate;
        // Total energy must lie between 1e-3 and 100 at every rate, so the output is neither
        // silent nor runaway.
        EXPECT_LT(e, 100.0) << rate;
    }
}

TEST(VeroReverb, MonoDrivesBothVoicesFromOneInput)
{
    // The harness is built and driven with false as its last argument, which this test relies on
    // for mono operation. Only total energy per output is checked, not the signal's shape.
    ReverbHarness h(48000.0f, false);
    std::vector<float> l, r;
    h.impulse(l, r, 48000, false);
    double el = 0.0, er = 0.0;
    for (size_t i = 0; i < l.size(); ++i) {
        el += l[i] * l[i];
        er += r[i] * r[i];
    }
    EXPECT_GT(el, 1e-3);
    EXPECT_GT(er, 1e-3); // voice 1 is fed from the same input
}

TEST(VeroReverb, TailUnderFlushToZeroLeavesNoSubnormals)
{
    // The guard stays active for the whole scope, including harness construction and the 20 s
    // impulse run.
    DenormalGuard guard; // as the plug-in's audio thread runs
    ReverbHarness h;
    h.reverb->setSpace(0.0f);
    std::vector<float> l, r;
    h.impulse(l, r, 48000 * 20);
    size_t subnormal = 0;
    for (size_t i = 0; i < l.size(); ++i)
        subnormal += std::fpclassify(l[i]) == FP_SUBNORMAL || std::fpclassify(r[i]) == FP_SUBNORMAL;
    EXPECT_EQ(subnormal, 0u);
    EXPECT_TRUE(h.env.isSilent());
}
