// The EQ stage the product runs (post EQ bands, the voices' input filters) as a graph stage: it runs
// exactly the sections it designed, at any block length; moving controls are redesigned in 4-sample
// groups and 32-sample checks; 0 dB is an exact pass-through; switching it
// on crossfades over 20 ms and a stage that is off forwards its input block; a run starts settled on
// its first sample; skipped cycles and non-finite input leave no trace; the all-pass shape is a true
// all-pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "StageHarness.h"
#include "TestNoise.h"
#include "reverb/EQStage.h"
#include "wave/EQFilter.h"

using namespace wave;

namespace {

using rv::Shape;

void set(rv::EQStage& eq, float octaves, float gainDb, float q)
{
    eq.frequency = octaves;
    eq.gain = gainDb;
    eq.q = q;
}

std::vector<float> runStage(StageHarness& h, rv::EQStage& eq, const std::vector<float>& x, int block = 256)
{
    return h.run(
        x, [&](int n) -> const wave::Block& { return eq.fetch(n); }, block);
}

// The stage's output equals its own designed sections run one after the other in 64-bit arithmetic,
// for cascades of one pass (up to four sections) and of two passes, at block lengths that are and are
// not multiples of the kernels' vector width.
TEST(EQStage, RunsItsSectionsInTurnAtAnyBlockLength)
{
    for (float slope : { 3.0f, 5.0f, 7.0f, 8.0f }) // 2, 3, 6 and 8 sections
        for (int block : { 256, 3, 100 }) {
            StageHarness h(48000.0f);
            rv::EQStage eq(&h.env, Shape::HighCut, slope);
            eq.setInput(&h.input);
            set(eq, 11.0f, 0.0f, 2.0f);
            std::vector<float> x = test::noise(1024, 11u);
            x[0] = 0.0f; // a run that starts from silence starts from zero state
            const std::vector<float> y = runStage(h, eq, x, block);
            std::vector<double> w(x.begin(), x.end());
            for (int s = 0; s < eq.sectionCount(); ++s) {
                const rv::DigitalSection& c = eq.section(s);
                double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
                for (double& v : w) {
                    const double out = c.b0 * v + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
                    x2 = x1;
                    x1 = v;
                    y2 = y1;
                    y1 = out;
                    v = out;
                }
            }
            // One pass is exact to the float output; between passes of four the signal is 32-bit.
            const double tolerance = eq.sectionCount() <= 4 ? 1e-7 : 1e-5;
            for (std::size_t i = 0; i < x.size(); ++i)
                ASSERT_NEAR(y[i], w[i], tolerance) << "slope " << slope << " block " << block << " sample " << i;
        }
}

// A Bell at 0 dB passes the signal bit-exactly (blend factor 0); the slope value is rounded before
// the design, so 3.4 designs the 24 dB/oct cut.
TEST(EQStage, ZeroDbIsExactAndSlopesAreWhole)
{
    StageHarness h(48000.0f);
    rv::EQStage bell(&h.env, Shape::Bell, 1.0f);
    bell.setInput(&h.input);
    set(bell, 10.0f, 0.0f, 1.0f);
    const std::vector<float> x = test::noise(1024, 1u);
    EXPECT_EQ(runStage(h, bell, x), x);

    for (float slope : { 3.4f, 2.6f }) {
        StageHarness a(48000.0f), b(48000.0f);
        rv::EQStage rounded(&a.env, Shape::LowCut, slope), whole(&b.env, Shape::LowCut, 3.0f);
        rounded.setInput(&a.input);
        whole.setInput(&b.input);
        set(rounded, 8.0f, 0.0f, 1.0f);
        set(whole, 8.0f, 0.0f, 1.0f);
        EXPECT_EQ(runStage(a, rounded, x), runStage(b, whole, x)) << slope;
        EXPECT_EQ(rounded.sectionCount(), 2);
    }
}

// Moving controls are followed on their schedule: a frequency that moved by more than 0.1 octave
// since the last design is redesigned at the next 4-sample group, any other movement (a gain or Q
// ramp, a small frequency drift) at the next 32nd sample; between designs the sections keep their
// coefficients. The stage's output equals a cascade redesigned at exactly those samples.
TEST(EQStage, MovingControlsAreRedesignedOnTheirSchedule)
{
    constexpr int kLength = 2048;
    struct Controls
    {
        const char* what;
        float (*frequency)(int n);
        float (*gain)(int n);
    };
    const Controls cases[] = {
        { "gain ramp", [](int) { return 11.0f; }, [](int n) { return 3.0f + 9.0f * static_cast<float>(n) / kLength; } },
        { "frequency steps of 0.3 octave every 37 samples",
            [](int n) { return 8.0f + 0.3f * static_cast<float>(n / 37); }, [](int) { return 6.0f; } },
        { "frequency drift", [](int n) { return 10.0f + 0.5f * static_cast<float>(n) / kLength; },
            [](int) { return -6.0f; } },
    };
    for (const Controls& c : cases) {
        StageHarness h(48000.0f);
        std::vector<float> f(kLength), g(kLength);
        for (int n = 0; n < kLength; ++n) {
            f[static_cast<size_t>(n)] = c.frequency(n);
            g[static_cast<size_t>(n)] = c.gain(n);
        }
        wave::Input frequencyIn(&h.env), gainIn(&h.env);
        rv::EQStage eq(&h.env, Shape::Bell, 1.0f);
        eq.setInput(&h.input);
        eq.frequency.setSource(&frequencyIn);
        eq.gain.setSource(&gainIn);
        eq.q = 2.0f;
        std::vector<float> x = test::noise(kLength, 3u);
        x[0] = 0.0f; // starts from zero state
        int start = 0;
        const std::vector<float> y = h.run(x, [&](int m) -> const wave::Block& {
            frequencyIn.setSource(f.data() + start, m);
            gainIn.setSource(g.data() + start, m);
            start += m;
            return eq.fetch(m);
        });

        // The reference: one section, redesigned where the schedule says, run in 64-bit.
        EQFilter::Coefficients k[AnalogFilterPrototype::kMaxSections];
        AnalogFilterPrototype p;
        float mix = 1.0f, lastF = 0.0f, lastG = 0.0f;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        int designs = 0;
        for (int n = 0; n < kLength; ++n) {
            const size_t i = static_cast<size_t>(n);
            if (n % 4 == 0) {
                const bool jumped = std::fabs(f[i] - lastF) > 0.1f;
                const bool moved = std::fabs(f[i] - lastF) > 1.1920929e-7f || std::fabs(g[i] - lastG) > 1.1920929e-7f;
                if (n == 0 || jumped || (n % 32 == 0 && moved)) {
                    ASSERT_EQ(EQFilter::designSections(p, Shape::Bell, 1.0f, f[i], g[i], 2.0f, 48000.0,
                                  EQFilter::CoefficientCalculation::MagnitudeMatched, k, mix),
                        1);
                    lastF = f[i];
                    lastG = g[i];
                    ++designs;
                }
            }
            const double* b = k[0].c;
            const double out = b[0] * x[i] + b[1] * x1 + b[2] * x2 - b[3] * y1 - b[4] * y2;
            x2 = x1;
            x1 = x[i];
            y2 = y1;
            y1 = out;
            ASSERT_NEAR(y[i], out, 1e-6) << c.what << " at sample " << n;
        }
        // Far fewer designs than samples, and more than one per block.
        EXPECT_GT(designs, kLength / 256) << c.what;
        EXPECT_LE(designs, kLength / 4) << c.what;
    }
}

TEST(EQStage, EnableCrossfadesOver20MsAndOffForwardsTheInput)
{
    StageHarness h(48000.0f);
    rv::EQStage eq(&h.env, Shape::Bell, 1.0f);
    eq.setInput(&h.input);
    set(eq, 12.0f, 12.0f, 1.0f);
    eq.enabled = false; // nothing processed since the mark: switches at once
    const wave::Block* last = nullptr;
    h.run(test::noise(256, 5u), [&](int n) -> const wave::Block& { return *(last = &eq.fetch(n)); });
    EXPECT_EQ(last, h.input.ownBlock()); // forwarded, not copied

    eq.enabled = true; // now a 20 ms crossfade: 960 samples
    const std::vector<float> x = test::noise(2048, 6u);
    const std::vector<float> y = runStage(h, eq, x);
    // The wet path starts afresh at the switch, like a new stage fed the same signal.
    StageHarness ref(48000.0f);
    rv::EQStage wetOnly(&ref.env, Shape::Bell, 1.0f);
    wetOnly.setInput(&ref.input);
    set(wetOnly, 12.0f, 12.0f, 1.0f);
    const std::vector<float> wet = runStage(ref, wetOnly, x);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const float diff = wet[i] - x[i];
        if (std::fabs(diff) < 0.05f)
            continue;
        const float mix = (y[i] - x[i]) / diff;
        EXPECT_NEAR(mix, std::min(1.0f, static_cast<float>(i + 1) / 960.0f), 2e-3) << i;
    }
}

TEST(EQStage, SkippedCyclesAndNonFiniteInputLeaveNoTrace)
{
    StageHarness h(48000.0f);
    rv::EQStage cut(&h.env, Shape::HighCut, 1.0f);
    cut.setInput(&h.input);
    set(cut, 6.0f, 0.0f, 1.0f);
    runStage(h, cut, std::vector<float>(1024, 1.0f));
    h.env.beginCycle();
    h.env.advance(256, true); // a cycle the stage was not pulled in
    for (float v : runStage(h, cut, std::vector<float>(256, 0.0f)))
        ASSERT_EQ(v, 0.0f); // no ringing from before the skip

    rv::EQStage shelf(&h.env, Shape::LowShelf, 1.0f);
    shelf.setInput(&h.input);
    set(shelf, 8.0f, 6.0f, 1.0f);
    const float gain = static_cast<float>(std::exp(6.0 * 0.1151292546497023));
    std::vector<float> dc(4096, 0.5f);
    dc[10] = NAN;
    dc[11] = INFINITY;
    runStage(h, shelf, dc);
    const std::vector<float> y = runStage(h, shelf, std::vector<float>(4096, 0.5f));
    for (float v : y)
        ASSERT_TRUE(std::isfinite(v));
    EXPECT_NEAR(y.back(), 0.5f * gain, 1e-3); // the shelf's DC gain, as if nothing had happened
}

// A run starts settled: a level already held when the stage starts running comes out at the stage's
// steady response from the first sample on (no click, no ringing from zero state), at the first run,
// after a reset, after skipped cycles and when the stage is switched on again (then crossfaded).
TEST(EQStage, ARunStartsSettledOnItsFirstSample)
{
    struct Case
    {
        Shape shape;
        float slope, octaves, gainDb, dcGain;
    };
    const float boost = static_cast<float>(std::exp(9.0 * 0.1151292546497023));
    const Case cases[] = {
        { Shape::LowShelf, 1.0f, 8.0f, 9.0f, boost }, // DC boosted
        { Shape::LowCut, 3.0f, 7.0f, 0.0f, 0.0f }, // DC blocked, two sections
        { Shape::HighCut, 8.0f, 10.0f, 0.0f, 1.0f }, // eight sections in two passes
        { Shape::Bell, 1.0f, 10.0f, -12.0f, 1.0f },
        { Shape::HighShelf, 1.0f, 11.0f, 6.0f, 1.0f },
        { Shape::AllPass, 0.0f, 9.0f, 0.0f, -1.0f },
    };
    for (const Case& c : cases) {
        StageHarness h(48000.0f);
        rv::EQStage eq(&h.env, c.shape, c.slope);
        eq.setInput(&h.input);
        set(eq, c.octaves, c.gainDb, 1.0f);
        const auto expectHeld = [&](float level, const char* when) {
            const std::vector<float> y = runStage(h, eq, std::vector<float>(1024, level));
            for (std::size_t i = 0; i < y.size(); ++i)
                ASSERT_NEAR(y[i], level * c.dcGain, 1e-5)
                    << when << ", shape " << static_cast<int>(c.shape) << " at " << i;
        };
        expectHeld(0.5f, "first run");
        eq.reset();
        expectHeld(-0.25f, "after a reset");
        h.env.beginCycle();
        h.env.advance(256, true); // a cycle the stage was not pulled in
        expectHeld(0.75f, "after skipped cycles");

        eq.enabled = false; // fades out over 20 ms, then forwards its input
        runStage(h, eq, std::vector<float>(2048, 0.0f));
        eq.enabled = true; // a 20 ms crossfade (960 samples) into the settled stage
        const std::vector<float> y = runStage(h, eq, std::vector<float>(2048, 0.5f));
        for (std::size_t i = 0; i < y.size(); ++i) {
            const float mix = std::min(1.0f, static_cast<float>(i + 1) / 960.0f);
            ASSERT_NEAR(y[i], 0.5f + (0.5f * c.dcGain - 0.5f) * mix, 1e-4) << "switched on, at " << i;
        }
    }
}

// The all-pass shape: unit magnitude, -90 degrees at its frequency, -1 at DC (+1 inverted).
TEST(EQStage, AllPassHasUnitMagnitudeAndQuarterPhaseAtItsFrequency)
{
    for (bool inverted : { false, true }) {
        StageHarness h(48000.0f);
        rv::EQStage ap(&h.env, Shape::AllPass, 0.0f);
        ap.setInput(&h.input);
        ap.invert = inverted;
        ap.frequency = std::log2(3000.0f);
        std::vector<float> x(8193, 0.0f);
        x[1] = 1.0f; // after silence: the run starts from zero state
        std::vector<float> ir = runStage(h, ap, x);
        ir.erase(ir.begin());
        const auto response = [&](double hz) {
            const double w = hz * 2.0 * std::numbers::pi / 48000.0;
            std::complex<double> acc = 0.0;
            for (std::size_t n = 0; n < ir.size(); ++n)
                acc += static_cast<double>(ir[n]) * std::polar(1.0, -w * static_cast<double>(n));
            return acc;
        };
        for (double hz : { 50.0, 3000.0, 15000.0 })
            EXPECT_NEAR(std::norm(response(hz)), 1.0, 1e-4) << hz;
        EXPECT_NEAR(std::fabs(std::arg(response(3000.0))), std::numbers::pi / 2.0, 1e-3);
        double sum = 0.0;
        for (float v : ir)
            sum += v;
        EXPECT_NEAR(sum, inverted ? 1.0 : -1.0, 1e-3);
    }
}

} // namespace
