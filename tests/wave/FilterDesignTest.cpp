#include "wave/AnalogFilterPrototype.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "wave/BiquadSectionDesign.h"

namespace {

using Shape = AnalogFilterPrototype::Shape;
constexpr double kPi = 3.14159265358979323846;

double dbToGain(double db)
{
    return std::exp(db * 0.1151292546497023);
}

TEST(AnalogFilterPrototype, SlopeValuesGiveOrdersAndSections)
{
    struct Case
    {
        double slope;
        double order;
        int cutSections;
    };
    const Case cases[] = { { -1, 0, 0 }, { 0, 1, 1 }, { 1, 2, 1 }, { 2, 3, 2 }, { 3, 4, 2 }, { 5, 6, 3 }, { 6, 8, 4 },
        { 7, 12, 6 }, { 8, 16, 8 }, { 8.5, 12, 6 } };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(AnalogFilterPrototype::orderForSlope(Shape::LowCut, c.slope), c.order) << c.slope;
        EXPECT_EQ(AnalogFilterPrototype::sectionCountFor(Shape::LowCut, c.slope), c.cutSections) << c.slope;
    }
    EXPECT_DOUBLE_EQ(AnalogFilterPrototype::orderForSlope(Shape::LowShelf, -1), 1.0);
    EXPECT_DOUBLE_EQ(AnalogFilterPrototype::orderForSlope(Shape::Bell, 0), 2.0);
    EXPECT_EQ(AnalogFilterPrototype::sectionCountFor(Shape::Bell, 1), 1);
    EXPECT_EQ(AnalogFilterPrototype::sectionCountFor(Shape::Bell, 8), 8);
}

TEST(AnalogFilterPrototype, ShelfQMapping)
{
    EXPECT_NEAR(AnalogFilterPrototype::mappedQ(Shape::LowShelf, 1.0), 0.70710678, 1e-6);
    EXPECT_NEAR(AnalogFilterPrototype::mappedQ(Shape::HighShelf, 0.025), 0.125, 1e-3);
    EXPECT_NEAR(AnalogFilterPrototype::mappedQ(Shape::HighShelf, 40.0), 4.0, 1e-2);
    EXPECT_NEAR(AnalogFilterPrototype::mappedQ(Shape::Bell, 2.0), 1.41421354, 1e-6);
}

// Closed forms of the first designs, evaluated at s = j w.
TEST(AnalogFilterPrototype, ClosedForms)
{
    const double g = dbToGain(9.0), q = 1.7;
    const double beta = 1.0 / q;
    struct Case
    {
        Shape shape;
        double slope;
        std::function<std::complex<double>(std::complex<double>)> h;
    };
    const Case cases[] = {
        { Shape::Bell, 1,
            [&](std::complex<double> s) {
                return (s * s + std::sqrt(g) * beta * s + 1.0) / (s * s + beta / std::sqrt(g) * s + 1.0);
            } },
        { Shape::Notch, 1, [&](std::complex<double> s) { return (s * s + 1.0) / (s * s + beta * s + 1.0); } },
        { Shape::HighShelfFixedCorner, 0, [&](std::complex<double> s) { return (1.0 + g * s) / (1.0 + s); } },
        { Shape::LowCut, 1, [&](std::complex<double> s) { return s * s / (s * s + 1.4142136 * s + 1.0); } },
        { Shape::LowShelf, 0, [&](std::complex<double> s) { return (s + std::sqrt(g)) / (s + 1.0 / std::sqrt(g)); } },
    };
    for (const Case& c : cases) {
        AnalogFilterPrototype p;
        // The cut and shelf cases use Q = 1/sqrt(2) (no Q scaling).
        const double qm = AnalogFilterPrototype::isBand(c.shape) ? q : 0.70710677;
        p.design(c.shape, c.slope, g, qm);
        for (double w : { 0.01, 0.3, 1.0, 2.5, 40.0 }) {
            const std::complex<double> expected = c.h(std::complex<double>(0.0, w));
            EXPECT_NEAR(std::abs(p.response(w) - expected), 0.0, 1e-6 * std::abs(expected) + 1e-9)
                << static_cast<int>(c.shape) << " w " << w;
            EXPECT_NEAR(p.magnitudeSquared(w), std::norm(expected), 1e-6 * std::norm(expected) + 1e-12);
        }
    }
}

TEST(AnalogFilterPrototype, ShelvesAndBellGains)
{
    const double g = dbToGain(12.0);
    for (double slope : { 1.0, 3.0, 6.0 }) {
        AnalogFilterPrototype ls, hs, bell;
        ls.design(Shape::LowShelf, slope, g, 0.70710677);
        hs.design(Shape::HighShelf, slope, g, 0.70710677);
        bell.design(Shape::Bell, slope, g, 1.0);
        EXPECT_NEAR(ls.magnitudeSquared(1e-5), g * g, 1e-3 * g * g);
        EXPECT_NEAR(ls.magnitudeSquared(1e5), 1.0, 1e-3);
        EXPECT_NEAR(ls.magnitudeSquared(1.0), g, 1e-6 * g); // sqrt(g) at the corner
        EXPECT_NEAR(hs.magnitudeSquared(1e5), g * g, 1e-3 * g * g);
        EXPECT_NEAR(bell.magnitudeSquared(1.0), g * g, 1e-6 * g * g);
        EXPECT_NEAR(bell.magnitudeSquared(1e-5), 1.0, 1e-3);
    }
}

TEST(AnalogFilterPrototype, QActsOnFirstSectionOnlyFromSecondOrder)
{
    AnalogFilterPrototype a, b;
    a.design(Shape::LowCut, 0, 1.0, 0.5);
    b.design(Shape::LowCut, 0, 1.0, 5.0);
    EXPECT_EQ(a.sectionCount(), 1);
    EXPECT_DOUBLE_EQ(a.magnitudeSquared(0.7), b.magnitudeSquared(0.7));
    AnalogFilterPrototype c;
    c.design(Shape::HighCut, 1, 1.0, 4.0);
    EXPECT_NEAR(c.section(0).a1, 1.4142136 * 0.70710677 / 4.0, 1e-6);
    AnalogFilterPrototype d;
    d.design(Shape::HighCut, 1, 1.0, 1000.0); // damping floor
    EXPECT_NEAR(d.section(0).a1, 0.035355341, 1e-9);
}

TEST(AnalogFilterPrototype, ArrayEvaluationPhaseAndStationaryPoints)
{
    AnalogFilterPrototype p;
    p.design(Shape::Bell, 1, dbToGain(-9.0), 2.0);
    p.setFrequencyScale(0.3, 1.0 / 0.3);
    std::vector<double> w = { 0.01, 0.1, 0.3, 1.0, 3.0 }, m(5, 2.0), ph(5);
    p.magnitudeSquared(w.data(), m.data(), 5);
    p.phase(w.data(), ph.data(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(m[static_cast<std::size_t>(i)], 2.0 * p.magnitudeSquared(w[static_cast<std::size_t>(i)]), 1e-12);
        EXPECT_NEAR(ph[static_cast<std::size_t>(i)], std::arg(p.response(w[static_cast<std::size_t>(i)])), 1e-9);
    }
    double st[2];
    ASSERT_EQ(p.section(0).stationaryFrequencies(st), 1);
    EXPECT_NEAR(st[0], 0.3, 1e-9); // the dip of the bell at its frequency

    AnalogFilterPrototype shelf;
    shelf.design(Shape::HighShelf, 1, dbToGain(12.0), 2.5); // a high Q shelf overshoots: dip and peak
    EXPECT_EQ(shelf.section(0).stationaryFrequencies(st), 2);
    EXPECT_LT(st[0], st[1]);
}

// Magnitude-matched sections reproduce the analog |H|^2 exactly at DC, at the Nyquist-match frequency
// and at the three match frequencies, for the shapes and slopes of the product over a grid of
// frequencies, gains, Qs and sample rates.
TEST(MagnitudeMatchedDesign, MatchesAnalogAtMatchPoints)
{
    struct Config
    {
        Shape shape;
        std::vector<double> slopes;
    };
    const Config configs[] = {
        { Shape::HighCut, { 0, 1, 3, 6, 8 } },
        { Shape::LowCut, { 0, 1, 3, 6, 8 } },
        { Shape::LowShelf, { 0, 1 } },
        { Shape::HighShelfFixedCorner, { 0, 1 } },
        { Shape::HighShelf, { 0, 1 } },
        { Shape::Bell, { 1 } },
        { Shape::Notch, { 1 } },
    };
    int checked = 0, floors = 0, clamped = 0;
    double worst = 0.0;
    for (const Config& c : configs)
        for (double slope : c.slopes)
            for (double sr : { 44100.0, 48000.0, 96000.0 })
                for (double f = 4.5; f <= 15.0; f += 0.75)
                    for (double gdb : { -30.0, -8.0, 0.2, 5.0, 30.0 })
                        for (double q : { 0.1, 0.7, 1.0, 3.0, 12.0 }) {
                            AnalogFilterPrototype p;
                            p.design(c.shape, slope, dbToGain(gdb), AnalogFilterPrototype::mappedQ(c.shape, q));
                            const double omega = std::pow(2.0, f) * 2.0 * kPi / sr;
                            p.setFrequencyScale(omega, 1.0 / omega);
                            for (int s = 0; s < p.sectionCount(); ++s) {
                                const BiquadPrototype& sec = p.section(s);
                                BiquadSectionDesign::MatchPoints mp;
                                const auto t = BiquadSectionDesign::matchMagnitude(sec, c.shape, false, &mp);
                                const auto k = BiquadSectionDesign::directForm(t);
                                ASSERT_LT(std::fabs(k.c[4]), 1.0);
                                ASSERT_LT(std::fabs(k.c[3]), 1.0 + k.c[4]);
                                ASSERT_FALSE(mp.fallback);
                                if (mp.flat)
                                    continue;
                                if (mp.clamped) {
                                    // A negative F^2, E^2 or refitted B^2 was raised to 0 (steep low cuts): close, not
                                    // exact.
                                    ++clamped;
                                    for (double w : { mp.w1, mp.w2, mp.w3 }) {
                                        const double a = sec.magnitudeSquared(w),
                                                     d = BiquadSectionDesign::magnitudeSquared(t, w);
                                        ASSERT_LT(std::fabs(10.0 * std::log10((d + 1e-12) / (a + 1e-12))), 0.25);
                                    }
                                    continue;
                                }
                                ++checked;
                                floors += mp.nyquistFloor ? 1 : 0;
                                if (!sec.isSecondOrder()) {
                                    EXPECT_DOUBLE_EQ(mp.w1, 0.9 * kPi);
                                    EXPECT_DOUBLE_EQ(mp.w2, 0.0045 * kPi);
                                    EXPECT_DOUBLE_EQ(mp.w3, 0.09 * kPi);
                                }
                                std::vector<std::pair<double, double>> points
                                    = { { 0.0, 0.0 }, { mp.w1, mp.w1 }, { mp.w2, mp.w2 }, { mp.w3, mp.w3 } };
                                if (!mp.nyquistFloor)
                                    points.push_back({ mp.wN, kPi });
                                for (auto [wa, wd] : points) {
                                    const double a = sec.magnitudeSquared(wa);
                                    const double d = BiquadSectionDesign::magnitudeSquared(t, wd);
                                    // Relative 1e-3 (0.004 dB; the solve loses digits in steep stop bands), with an
                                    // absolute floor at -110 dB.
                                    worst = std::max(worst, std::fabs(d - a) / (a + 1e-11));
                                    ASSERT_NEAR(d, a, 1e-3 * a + 1e-11)
                                        << "shape " << static_cast<int>(c.shape) << " slope " << slope << " sr " << sr
                                        << " f " << f << " g " << gdb << " q " << q << " section " << s << " at " << wa;
                                }
                            }
                        }
    EXPECT_GT(checked, 10000);
    EXPECT_GT(floors, 0); // the floor path is exercised too
    EXPECT_LT(clamped, checked / 20);
    std::printf("match points: %d sections, worst relative error %.3g, %d with the C floor, %d clamped\n", checked,
        worst, floors, clamped);
}

TEST(MagnitudeMatchedDesign, FlatSectionBecomesGain)
{
    AnalogFilterPrototype p;
    p.design(Shape::HighShelfFixedCorner, 0, dbToGain(0.0001), 1.0); // gain 1.0000115: flat within 1e-4
    const double omega = 0.5;
    p.setFrequencyScale(omega, 1.0 / omega);
    BiquadSectionDesign::MatchPoints mp;
    const auto t = BiquadSectionDesign::matchMagnitude(p.section(0), Shape::HighShelfFixedCorner, false, &mp);
    EXPECT_TRUE(mp.flat);
    EXPECT_NEAR(t.n0, 1.0, 1e-3);
}

} // namespace
