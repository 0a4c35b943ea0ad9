// The EQ stages the audio runs (the post EQ bands, the voices' input filters, the in-loop shelves of
// the networks) measured against the analog prototypes they stand for, for every shape and slope the
// product uses at 44.1, 48 and 96 kHz; and the same stages under bad settings (frequencies from 10 Hz
// to 30 kHz at every rate from 8 to 384 kHz, Q and gain at their limits) stay finite and stable.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <vector>

#include "ImpulseMagnitude.h"
#include "StageHarness.h"
#include "TestNoise.h"
#include "reverb/EQStage.h"
#include "reverb/LoopSection.h"
#include "wave/BiquadSectionDesign.h"
#include "wave/EQFilter.h"

using namespace wave;

namespace {

using Shape = AnalogFilterPrototype::Shape;
// The largest difference between a band's digital and analog magnitude over the audible band the
// design allows at these settings (docs/wave.md surveys it over the whole range of settings).
constexpr double kBandTolerance = 3.0;

using test::squaredMagnitudeAt;

double db(double squared)
{
    return test::squaredToDb(squared);
}

struct Case
{
    Shape shape;
    float slope;
};

// Every shape and slope of the post EQ (cut shapes with the five slope choices, the others at slope
// value 1), of the voices' input filters (High Cut 6 and 12 dB/oct, Low Shelf) and the all-pass.
const Case kPostCases[] = {
    { Shape::HighCut, 0 },
    { Shape::HighCut, 1 },
    { Shape::HighCut, 3 },
    { Shape::HighCut, 6 },
    { Shape::HighCut, 8 },
    { Shape::LowCut, 0 },
    { Shape::LowCut, 1 },
    { Shape::LowCut, 3 },
    { Shape::LowCut, 6 },
    { Shape::LowCut, 8 },
    { Shape::LowShelf, 1 },
    { Shape::HighShelf, 1 },
    { Shape::Bell, 1 },
    { Shape::Notch, 1 },
};

struct Measured
{
    std::vector<float> impulse;
    int sections = 0;
};

Measured runStage(double rate, const Case& c, float octaves, float gainDb, float q)
{
    StageHarness h(static_cast<float>(rate));
    rv::EQStage eq(&h.env, c.shape, c.slope);
    eq.setInput(&h.input);
    eq.frequency = octaves;
    eq.gain = gainDb;
    eq.q = q;
    Measured m;
    // The impulse follows one sample of silence: a run that starts on a non-zero sample starts settled
    // on it, as if it had been held forever.
    std::vector<float> x((1 << 15) + 1, 0.0f);
    x[1] = 1.0f;
    m.impulse = h.run(x, [&](int n) -> const wave::Block& { return eq.fetch(n); });
    m.impulse.erase(m.impulse.begin());
    m.sections = eq.sectionCount();
    return m;
}

// The design's own match points of a single-section band: DC and the three match frequencies (the
// framework's tests check the section against the analog curve there with a relative 1e-3).
std::vector<double> matchPoints(double rate, const Case& c, float octaves, float gainDb, float q)
{
    AnalogFilterPrototype p;
    EQFilter::designPrototype(p, c.shape, c.slope, octaves, gainDb, q, rate);
    BiquadSectionDesign::MatchPoints mp;
    BiquadSectionDesign::matchMagnitude(p.section(0), c.shape, false, &mp);
    if (mp.flat || mp.clamped || mp.fallback)
        return {};
    return { 1e-4, mp.w1, mp.w2, mp.w3 };
}

// |H|^2 of a direct-form cascade at omega.
double cascadeSquared(const EQFilter::Coefficients* k, int n, double omega)
{
    const std::complex<double> z1 = std::polar(1.0, -omega), z2 = z1 * z1;
    double m = 1.0;
    for (int s = 0; s < n; ++s)
        m *= std::norm((k[s].c[0] + k[s].c[1] * z1 + k[s].c[2] * z2) / (1.0 + k[s].c[3] * z1 + k[s].c[4] * z2));
    return m;
}

TEST(EQResponse, StagesFollowTheAnalogPrototypes)
{
    // Three checks per band, on the impulse response of the running stage:
    // - it is the designed cascade (0.01 dB wherever the design is above -40 dB; further down the
    //   32-bit samples between passes of four sections show);
    // - a single section meets the analog curve at DC and at its match frequencies (a relative 1e-3,
    //   the framework's own tolerance for the design);
    // - the whole cascade follows the analog curve (above -40 dB, below 0.7 of the Nyquist frequency)
    //   within the accuracy docs/wave.md documents; steep cuts deviate most near their corner.
    double worstDesign = 0.0, worstMatch = 0.0, worstBand = 0.0;
    int checked = 0;
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (const Case& c : kPostCases)
            for (float hz : { 100.0f, 1000.0f, 5000.0f, 12000.0f, 18000.0f })
                for (float gainDb : { -12.0f, 9.0f })
                    for (float q : { 0.5f, 2.0f }) {
                        const bool withGain = AnalogFilterPrototype::hasGain(c.shape);
                        if (!withGain && gainDb < 0.0f)
                            continue; // the gain plays no part
                        const float octaves = std::log2(hz);
                        const Measured m = runStage(rate, c, octaves, gainDb, q);
                        AnalogFilterPrototype p;
                        EQFilter::Coefficients k[AnalogFilterPrototype::kMaxSections];
                        float mix = 1.0f;
                        const int n = EQFilter::designSections(p, c.shape, c.slope, octaves, gainDb, q, rate,
                            EQFilter::CoefficientCalculation::MagnitudeMatched, k, mix);
                        ASSERT_EQ(mix, 1.0f);
                        ASSERT_EQ(m.sections, n);
                        const std::string where = "shape " + std::to_string(static_cast<int>(c.shape)) + " slope "
                            + std::to_string(c.slope) + " rate " + std::to_string(rate) + " f " + std::to_string(hz)
                            + " g " + std::to_string(gainDb) + " q " + std::to_string(q);
                        if (n == 1)
                            for (double w : matchPoints(rate, c, octaves, gainDb, q)) {
                                const double a = p.magnitudeSquared(w), d = squaredMagnitudeAt(m.impulse, w);
                                if (a < 1e-6)
                                    continue; // deep stop band: the 32-bit output's noise floor
                                worstMatch = std::max(worstMatch, std::fabs(d - a) / a);
                                EXPECT_NEAR(d, a, 1e-3 * a) << where << " at " << w;
                            }
                        for (double fraction = 0.0005; fraction < 0.7; fraction *= 1.07) {
                            const double w = fraction * std::numbers::pi;
                            const double measured = db(squaredMagnitudeAt(m.impulse, w));
                            const double designed = db(cascadeSquared(k, n, w));
                            if (designed > -40.0) {
                                worstDesign = std::max(worstDesign, std::fabs(measured - designed));
                                EXPECT_NEAR(measured, designed, 0.01) << where << " at " << fraction;
                            }
                            const double analog = db(p.magnitudeSquared(w));
                            if (analog < -40.0)
                                continue;
                            ++checked;
                            worstBand = std::max(worstBand, std::fabs(measured - analog));
                            EXPECT_NEAR(measured, analog, kBandTolerance) << where << " at " << fraction;
                        }
                    }
    std::printf("%d points; worst against the design %.4f dB, at match points %.2g (relative), against the "
                "analog curve %.3f dB\n",
        checked, worstDesign, worstMatch, worstBand);
}

// The first-order sections of the networks' loops: the fixed-corner high shelves, magnitude-matched
// like every audio EQ, and the all-passes.
TEST(EQResponse, InLoopShelvesFollowTheAnalogShelf)
{
    double worst = 0.0;
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (float hz : { 1947.0f, 2921.0f, 3930.0f, 7800.0f, 11200.0f })
            for (float gainDb : { -1.7f, -7.5f, -18.1f }) {
                StageHarness h(static_cast<float>(rate));
                rv::LoopSection shelf(&h.env, rv::LoopSection::Kind::HighShelf);
                shelf.frequency = std::log2(hz);
                shelf.gainDb = gainDb;
                h.env.beginCycle();
                rv::LoopSection::Section s;
                ASSERT_TRUE(shelf.prepare(64, s));
                AnalogFilterPrototype p;
                EQFilter::designPrototype(p, Shape::HighShelfFixedCorner, 0.0f, std::log2(hz), gainDb, 1.0f, rate);
                for (double fraction = 0.001; fraction < 0.95; fraction *= 1.1) {
                    const double w = fraction * std::numbers::pi;
                    const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
                    const double d = std::norm((s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2));
                    const double error = std::fabs(db(d) - db(p.magnitudeSquared(w)));
                    worst = std::max(worst, error);
                    EXPECT_LT(error, 0.25) << rate << " " << hz << " " << gainDb << " at " << fraction;
                }
                // The matched section keeps the analog value at the Nyquist frequency (a bilinear one
                // would reach the full shelf gain there).
                const double nyquist = std::norm((s.b0 - s.b1 + s.b2) / (1.0 - s.a1 + s.a2));
                EXPECT_NEAR(db(nyquist), db(p.magnitudeSquared(std::numbers::pi)), 0.05);
            }
    std::printf("in-loop shelves: worst %.3f dB below 0.95 Nyquist\n", worst);
}

bool stable(double a1, double a2)
{
    return std::isfinite(a1) && std::isfinite(a2) && std::fabs(a2) < 1.0 && std::fabs(a1) < 1.0 + a2;
}

// Every common rate from 8 to 384 kHz.
constexpr double kAllRates[] = { 8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0,
    176400.0, 192000.0, 352800.0, 384000.0 };

// Bad settings: every shape and slope, frequencies at 10 Hz and 30 kHz (above the Nyquist frequency
// the corner is clamped just below it), Q and gain at their limits, at every rate the plug-in may
// meet. Every design is stable and every stage's output of loud noise stays finite and bounded.
TEST(EQResponse, BadSettingsStayFiniteAndStable)
{
    const std::vector<float> x = test::noise(2048, 5u);
    for (double rate : kAllRates)
        for (const Case& c : kPostCases)
            for (float hz : { 10.0f, 30000.0f })
                for (float q : { 0.025f, 40.0f })
                    for (float gainDb : { -30.0f, 30.0f }) {
                        const std::string where = "shape " + std::to_string(static_cast<int>(c.shape)) + " slope "
                            + std::to_string(c.slope) + " rate " + std::to_string(rate) + " f " + std::to_string(hz)
                            + " q " + std::to_string(q) + " g " + std::to_string(gainDb);
                        // The post EQ's and the input filters' design.
                        AnalogFilterPrototype p;
                        EQFilter::Coefficients k[AnalogFilterPrototype::kMaxSections];
                        float mix = 1.0f;
                        const int n = EQFilter::designSections(p, c.shape, c.slope, std::log2(hz), gainDb, q, rate,
                            EQFilter::CoefficientCalculation::MagnitudeMatched, k, mix);
                        for (int s = 0; s < n; ++s) {
                            for (double v : k[s].c)
                                ASSERT_TRUE(std::isfinite(v)) << where;
                            ASSERT_TRUE(stable(k[s].c[3], k[s].c[4])) << where << " section " << s;
                        }
                        // The decay-rate EQ's design (bilinear, band Q widened).
                        const int nb = EQFilter::designSections(p, c.shape, 1.0f, std::log2(hz), gainDb, q, rate,
                            EQFilter::CoefficientCalculation::BilinearBandCompensated, k, mix);
                        for (int s = 0; s < nb; ++s)
                            ASSERT_TRUE(stable(k[s].c[3], k[s].c[4])) << where << " (decay EQ) section " << s;
                        // The running stage.
                        StageHarness h(static_cast<float>(rate));
                        rv::EQStage eq(&h.env, c.shape, c.slope);
                        eq.setInput(&h.input);
                        eq.frequency = std::log2(hz);
                        eq.q = q;
                        eq.gain = gainDb;
                        const std::vector<float> y = h.run(x, [&](int m) -> const wave::Block& { return eq.fetch(m); });
                        float peak = 0.0f;
                        for (float v : y) {
                            ASSERT_TRUE(std::isfinite(v)) << where;
                            peak = std::max(peak, std::fabs(v));
                        }
                        EXPECT_LT(peak, 1e4f) << where;
                    }
    // The in-loop shelves at the same extremes.
    for (double rate : kAllRates)
        for (float hz : { 10.0f, 30000.0f })
            for (float gainDb : { -30.0f, 30.0f }) {
                StageHarness h(static_cast<float>(rate));
                rv::LoopSection shelf(&h.env, rv::LoopSection::Kind::HighShelf);
                shelf.frequency = std::log2(hz);
                shelf.gainDb = gainDb;
                h.env.beginCycle();
                rv::LoopSection::Section s;
                ASSERT_TRUE(shelf.prepare(64, s));
                EXPECT_TRUE(stable(s.a1, s.a2)) << rate << " " << hz << " " << gainDb;
                EXPECT_TRUE(std::isfinite(s.b0) && std::isfinite(s.b1) && std::isfinite(s.b2));
            }
}

// A band swept across the spectrum while it plays is redesigned in 4-sample groups where the
// frequency jumps, and stays smooth: no sample far from its neighbours' course.
TEST(EQResponse, MovingFrequencyIsFollowedWithoutSteps)
{
    StageHarness h(48000.0f);
    rv::EQStage eq(&h.env, Shape::Bell, 1.0f);
    eq.setInput(&h.input);
    eq.frequency = 7.0f;
    eq.gain = 12.0f;
    eq.q = 2.0f;
    std::vector<float> sine(48000);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i]
            = 0.25f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 48000.0));
    std::vector<float> y;
    int block = 0;
    y = h.run(sine, [&](int m) -> const wave::Block& {
        if (++block == 20)
            eq.frequency.setTarget(13.0f, 50.0f); // six octaves in 50 ms
        return eq.fetch(m);
    });
    double worstJump = 0.0;
    for (size_t i = 2; i < y.size(); ++i) {
        ASSERT_TRUE(std::isfinite(y[i]));
        const double predicted = 2.0 * y[i - 1] - y[i - 2]; // a smooth signal continues its slope
        worstJump = std::max(worstJump, std::fabs(y[i] - predicted));
    }
    // A 1 kHz sine at 0.25 x up to +12 dB has second differences of at most about 0.02.
    EXPECT_LT(worstJump, 0.05);
}

} // namespace
