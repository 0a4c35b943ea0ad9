/*
 * Tests analog prototype design and its conversion into digital biquad sections.
 * AnalogFilterPrototype turns a shape, slope, gain and Q into sections with closed-form responses.
 * BiquadSectionDesign matches each section's magnitude in the digital domain, and
 * EQFilter::designSections joins both steps for a band at a sample rate. The cases compare
 * responses with closed forms and check the magnitude match at its match points over a large grid.
 * They also check how the band design blends and clamps gains, its stability at extreme settings,
 * and its state-variable form against the direct form.
 */
#include "wave/AnalogFilterPrototype.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "TestNoise.h"
#include "wave/BiquadSectionDesign.h"
#include "wave/EQFilter.h"

using namespace wave;

namespace {

using Shape = AnalogFilterPrototype::Shape;
constexpr double kPi = 3.14159265358979323846;

// Converts decibels to a linear amplitude factor; 0 dB gives exp(0) = 1. The tests use its square
// as the |H|^2 of a full shelf or bell.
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
    // Rows give slope, cut order and section count. From slope 0 to 5 the order is slope + 1,
    // while 6, 7 and 8 give 8, 12 and 16. The section count is half the order, rounded up, and
    // slope 8.5 falls back to 12.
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
    // The mapping is not linear: the 1600-fold shelf Q range from 0.025 to 40 maps to the 32-fold
    // range from 0.125 to 4.
    EXPECT_NEAR(AnalogFilterPrototype::mappedQ(Shape::LowShelf, 1.0), 0.70710678, 1e-6);
    EXPECT_NEAR(AnalogFilterPrototype::mappedQ(Shape::HighShelf, 0.025), 0.125, 1e-3);
    EXPECT_NEAR(AnalogFilterPrototype::mappedQ(Shape::HighShelf, 40.0), 4.0, 1e-2);
    EXPECT_NEAR(AnalogFilterPrototype::mappedQ(Shape::Bell, 2.0), 1.41421354, 1e-6);
}

// Closed forms of the first designs, evaluated at s = j w.
TEST(AnalogFilterPrototype, ClosedForms)
{
    // g is the linear gain of +9 dB, and beta = 1 / Q is the damping used by the band shapes.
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
            // Each closed form is evaluated at s = j w over four decades of w. The small absolute
            // term covers the notch, whose zero at w = 1 makes the expected value 0.
            EXPECT_NEAR(std::abs(p.response(w) - expected), 0.0, 1e-6 * std::abs(expected) + 1e-9)
                << static_cast<int>(c.shape) << " w " << w;
            EXPECT_NEAR(p.magnitudeSquared(w), std::norm(expected), 1e-6 * std::norm(expected) + 1e-12);
        }
    }
}

TEST(AnalogFilterPrototype, ShelvesAndBellGains)
{
    const double g = dbToGain(12.0);
    // At each slope, a shelf must reach g^2 deep in its shelf, 1 far outside it and g at the
    // corner. The bell must reach g^2 at its centre w = 1 and 1 far from it.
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
    // Slope 0 is one first-order section, so Q 0.5 and Q 5 must give identical responses.
    EXPECT_DOUBLE_EQ(a.magnitudeSquared(0.7), b.magnitudeSquared(0.7));
    AnalogFilterPrototype c;
    c.design(Shape::HighCut, 1, 1.0, 4.0);
    // From slope 1, Q divides the first section's a1: 1.4142136 * 0.70710677 / 4.
    EXPECT_NEAR(c.section(0).a1, 1.4142136 * 0.70710677 / 4.0, 1e-6);
    AnalogFilterPrototype d;
    d.design(Shape::HighCut, 1, 1.0, 1000.0); // damping floor
    // Q 1000 would give an a1 of about 0.001, but a1 is held at the floor value instead.
    EXPECT_NEAR(d.section(0).a1, 0.035355341, 1e-9);
}

TEST(AnalogFilterPrototype, ArrayEvaluationPhaseAndStationaryPoints)
{
    AnalogFilterPrototype p;
    p.design(Shape::Bell, 1, dbToGain(-9.0), 2.0);
    p.setFrequencyScale(0.3, 1.0 / 0.3);
    std::vector<double> w = { 0.01, 0.1, 0.3, 1.0, 3.0 }, m(5, 2.0), ph(5);
    // The array form is expected to multiply into its output: m starts at 2, so each result is
    // twice the scalar value.
    p.magnitudeSquared(w.data(), m.data(), 5);
    p.phase(w.data(), ph.data(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(m[static_cast<std::size_t>(i)], 2.0 * p.magnitudeSquared(w[static_cast<std::size_t>(i)]), 1e-12);
        EXPECT_NEAR(ph[static_cast<std::size_t>(i)], std::arg(p.response(w[static_cast<std::size_t>(i)])), 1e-9);
    }
    double st[2];
    // After the frequency scale moves the bell's centre to 0.3, its one stationary point must sit
    // there, at the -9 dB dip. A high-Q shelf must give two, in ascending order.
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
                            // f is an exponent, so the corner is 2^f Hz, from about 22.6 Hz up to
                            // 32768 Hz in steps of 0.75 octave. omega is that frequency in radians
                            // per sample.
                            const double omega = std::pow(2.0, f) * 2.0 * kPi / sr;
                            p.setFrequencyScale(omega, 1.0 / omega);
                            for (int s = 0; s < p.sectionCount(); ++s) {
                                const BiquadPrototype& sec = p.section(s);
                                BiquadSectionDesign::MatchPoints mp;
                                const auto t = BiquadSectionDesign::matchMagnitude(sec, c.shape, false, &mp);
                                const auto k = BiquadSectionDesign::directForm(t);
                                // |a2| < 1 and |a1| < 1 + a2 hold exactly when both roots of z^2 +
                                // a1 z + a2 lie inside the unit circle, using the c[3] and c[4]
                                // layout of the direct form below.
                                ASSERT_LT(std::fabs(k.c[4]), 1.0);
                                ASSERT_LT(std::fabs(k.c[3]), 1.0 + k.c[4]);
                                ASSERT_FALSE(mp.fallback);
                                // A flat section has become a gain and has no match points to
                                // check.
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
                                    // First-order sections use the fixed match frequencies 0.9 pi,
                                    // 0.0045 pi and 0.09 pi.
                                    EXPECT_DOUBLE_EQ(mp.w1, 0.9 * kPi);
                                    EXPECT_DOUBLE_EQ(mp.w2, 0.0045 * kPi);
                                    EXPECT_DOUBLE_EQ(mp.w3, 0.09 * kPi);
                                }
                                std::vector<std::pair<double, double>> points
                                    = { { 0.0, 0.0 }, { mp.w1, mp.w1 }, { mp.w2, mp.w2 }, { mp.w3, mp.w3 } };
                                // Unless the Nyquist floor was taken, the analog |H|^2 at wN must
                                // equal the digital value at pi.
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
    // The grid must mostly reach the exact path: more than 10000 sections checked, the floor taken
    // at least once, and clamped sections below 5% of those checked.
    EXPECT_GT(checked, 10000);
    EXPECT_GT(floors, 0); // the floor path is exercised too
    EXPECT_LT(clamped, checked / 20);
    std::printf("match points: %d sections, worst relative error %.3g, %d with the C floor, %d clamped\n", checked,
        worst, floors, clamped);
}

TEST(MagnitudeMatchedDesign, FlatSectionBecomesGain)
{
    AnalogFilterPrototype p;
    // A 0.0001 dB shelf is flat within the design's threshold, so it becomes a plain gain n0 close
    // to 1.
    p.design(Shape::HighShelfFixedCorner, 0, dbToGain(0.0001), 1.0); // gain 1.0000115: flat within 1e-4
    const double omega = 0.5;
    p.setFrequencyScale(omega, 1.0 / omega);
    BiquadSectionDesign::MatchPoints mp;
    const auto t = BiquadSectionDesign::matchMagnitude(p.section(0), Shape::HighShelfFixedCorner, false, &mp);
    EXPECT_TRUE(mp.flat);
    EXPECT_NEAR(t.n0, 1.0, 1e-3);
}

// A band's design through the one design path (EQFilter::designSections).
using Calc = EQFilter::CoefficientCalculation;

// Designs a band at 48 kHz into out and returns the section count. It also sets mix, the share of
// the filtered signal blended with the dry one.
int designBand(Shape shape, float slope, float octaves, float gainDb, float q, EQFilter::Coefficients* out, float& mix,
    Calc calc = Calc::MagnitudeMatched, bool stateVariable = false)
{
    AnalogFilterPrototype p;
    return EQFilter::designSections(p, shape, slope, octaves, gainDb, q, 48000.0, calc, out, mix, stateVariable);
}

bool sameSection(const EQFilter::Coefficients& a, const EQFilter::Coefficients& b)
{
    // Compares the coefficients exactly, so two designs count as equal only when their sections
    // are bit-identical.
    return std::equal(std::begin(a.c), std::end(a.c), std::begin(b.c));
}

TEST(EQFilterDesign, SmallGainsBlendSectionCountsAndClamps)
{
    EQFilter::Coefficients a[8], b[8];
    float mix = -1.0f, mix2 = -1.0f;
    // Below 0.05 dB a band is designed at 0.01 dB at the least and blended with the dry signal.
    EXPECT_EQ(designBand(Shape::Bell, 1, 10.0f, 0.03f, 1.0f, a, mix), 1);
    // mix = 0.03 / 0.05 = 0.6. At 0.001 dB the section equals the 0.01 dB design, while mix falls
    // to 0.001 / 0.05 = 0.02.
    EXPECT_NEAR(mix, 0.6f, 1e-6);
    designBand(Shape::Bell, 1, 10.0f, 0.001f, 1.0f, a, mix);
    designBand(Shape::Bell, 1, 10.0f, 0.01f, 1.0f, b, mix2);
    EXPECT_TRUE(sameSection(a[0], b[0]));
    EXPECT_NEAR(mix, 0.02f, 1e-6);
    designBand(Shape::Bell, 1, 10.0f, 0.0f, 1.0f, a, mix);
    EXPECT_EQ(mix, 0.0f); // 0 dB: the dry signal alone
    // "96 dB/oct" is eight sections; "6 dB/oct" one first-order section on which Q has no effect.
    EXPECT_EQ(designBand(Shape::LowCut, 8, 8.0f, 0.0f, 1.0f, a, mix), 8);
    // Q 0.3 and Q 9 must give the same first-order section.
    EXPECT_EQ(designBand(Shape::LowCut, 0, 8.0f, 0.0f, 0.3f, a, mix), 1);
    designBand(Shape::LowCut, 0, 8.0f, 0.0f, 9.0f, b, mix);
    EXPECT_TRUE(sameSection(a[0], b[0]));
    // Gains beyond +-30 dB are clamped before the design.
    designBand(Shape::Bell, 1, 10.0f, 45.0f, 1.0f, a, mix);
    // A 45 dB request must produce the same section as 30 dB.
    designBand(Shape::Bell, 1, 10.0f, 30.0f, 1.0f, b, mix);
    EXPECT_TRUE(sameSection(a[0], b[0]));
}

TEST(EQFilterDesign, ExtremeSettingsGiveStableSectionsAtEveryCalculation)
{
    for (Calc calc : { Calc::MagnitudeMatched, Calc::Bilinear, Calc::BilinearBandCompensated })
        for (Shape shape : { Shape::HighCut, Shape::LowCut, Shape::LowShelf, Shape::HighShelf, Shape::Bell,
                 Shape::Notch, Shape::HighShelfFixedCorner })
            for (float f : { 0.0f, 4.0f, 15.0f, NAN })
                for (float q : { 0.025f, 40.0f })
                    for (float g : { -30.0f, 30.0f }) {
                        EQFilter::Coefficients k[8];
                        float mix = 1.0f;
                        // Every calculation and shape, at the steepest slope 8 and the extreme
                        // frequencies, Qs and gains, must give finite coefficients and stable
                        // poles. The frequencies include a NaN.
                        const int n = designBand(shape, 8.0f, f, g, q, k, mix, calc);
                        for (int s = 0; s < n; ++s) {
                            for (double v : k[s].c)
                                ASSERT_TRUE(std::isfinite(v));
                            // Both poles inside the unit circle.
                            EXPECT_LT(std::fabs(k[s].c[4]), 1.0) << static_cast<int>(shape) << " f " << f;
                            EXPECT_LT(std::fabs(k[s].c[3]), 1.0 + k[s].c[4]) << static_cast<int>(shape) << " f " << f;
                        }
                    }
}

// The state-variable form of a design filters like its direct form.
TEST(EQFilterDesign, StateVariableFormFiltersLikeTheDirectForm)
{
    const std::vector<float> x = test::noise(4096, 7u);
    for (Shape shape : { Shape::Bell, Shape::LowCut, Shape::HighShelfFixedCorner }) {
        // Slope 6 gives the low cut four sections, so a whole chain is compared; the other shapes
        // use slope 0.
        const float slope = shape == Shape::LowCut ? 6.0f : 0.0f;
        EQFilter::Coefficients df[8], svf[8];
        float mix = 1.0f;
        const int n = designBand(shape, slope, 9.0f, 7.0f, 2.0f, df, mix);
        ASSERT_EQ(designBand(shape, slope, 9.0f, 7.0f, 2.0f, svf, mix, Calc::MagnitudeMatched, true), n);
        // a runs through the direct-form chain and b through the state-variable chain, one section
        // after another, in double precision.
        std::vector<double> a(x.begin(), x.end()), b(x.begin(), x.end());
        for (int s = 0; s < n; ++s) {
            const double* c = df[s].c;
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
            for (double& v : a) {
                // c[0], c[1] and c[2] weight the input and its two past values, while c[3] and
                // c[4] subtract the two past outputs.
                const double y = c[0] * v + c[1] * x1 + c[2] * x2 - c[3] * y1 - c[4] * y2;
                x2 = x1;
                x1 = v;
                y2 = y1;
                y1 = y;
                v = y;
            }
            // In the state-variable form, c holds g, k and the weights of the low-pass, band-pass
            // and high-pass outputs.
            const double g = svf[s].c[0], k = svf[s].c[1], mlp = svf[s].c[2], mbp = svf[s].c[3], mhp = svf[s].c[4];
            double s1 = 0, s2 = 0;
            for (double& v : b) {
                // The high pass is solved first from both states. Band pass and low pass follow
                // through the gain g, and the states then advance as bp + g hp and lp + g bp.
                const double hp = (v - k * s1 - s2) / (k * g + 1.0);
                const double bp = s1 + g * hp;
                const double lp = s2 + g * bp;
                v = mhp * hp + mbp * bp + mlp * lp;
                s1 = bp + g * hp;
                s2 = lp + g * bp;
            }
        }
        // The two chains must agree within 1e-6 on every sample.
        for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR(a[i], b[i], 1e-6) << static_cast<int>(shape) << " " << i;
    }
}

} // namespace
