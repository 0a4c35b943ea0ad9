/*
 * Checks the curve helpers: a sampled graph that interpolates linearly and clamps outside its
 * samples, a per-device-pixel graph read past two guard samples, and cubic segments built from
 * four points that reproduce straight lines, go flat at peaks and troughs, and stay inside
 * monotone data.
 */
#include "gui/Curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Graph, InterpolatesAndClamps)
{
    const float values[] = { 0.0f, 10.0f };
    gui::Graph g(values, 2);
    // 0.5 lies halfway between the samples 0 and 10, so it gives 5; 7 is past the last sample and
    // clamps to 10.
    EXPECT_FLOAT_EQ(g.evaluate(0.5f), 5.0f);
    EXPECT_FLOAT_EQ(g.evaluate(7.0f), 10.0f);
    EXPECT_FLOAT_EQ(g.evaluate(-3.0f), 0.0f * 4 + 0.0f); // clamped to the first sample and its neighbour
    EXPECT_FALSE(g.sampledPerDevicePixel());
    gui::Graph empty;
    EXPECT_EQ(empty.evaluate(1.0f), 0.0f);
    // Non-finite x never reads outside the samples.
    EXPECT_TRUE(std::isfinite(g.evaluate(1e30f)));
    (void)g.evaluate(std::numeric_limits<float>::quiet_NaN());
}

TEST(Graph, ComplexGraphHasTwoGuardSamples)
{
    gui::ComplexGraph g(8);
    for (int i = 0; i < 8; ++i)
        g[i] = float(i);
    EXPECT_TRUE(g.sampledPerDevicePixel());
    // The two guard samples shift the reading by two: x = 0 reads index 2, x = -2 reads index 0,
    // and 1.5 falls between indices 3 and 4, giving 3.5.
    EXPECT_FLOAT_EQ(g.evaluate(0.0f), 2.0f);
    EXPECT_FLOAT_EQ(g.evaluate(-2.0f), 0.0f);
    EXPECT_FLOAT_EQ(g.evaluate(1.5f), 3.5f);
}

TEST(Cubic, StraightPointsGiveAStraightLine)
{
    const gui::Cubic c = gui::Cubic::segment(0, 0, 1, 1, 2, 2, 3, 3);
    for (float x = 1.0f; x <= 2.0f; x += 0.125f)
        EXPECT_NEAR(c.evaluate(x), x, 1e-6);
}

TEST(Cubic, PeaksAndTroughsGetFlatTangents)
{
    const gui::Cubic c = gui::Cubic::segment(0, 0, 1, 1, 2, 0, 3, 1);
    // This is the derivative of c3·x³ + c2·x² + c1·x + c0, taken at the two inner points where the
    // data turns.
    auto slope = [&](double x) { return (3 * c.c3 * x + 2 * c.c2) * x + c.c1; };
    EXPECT_NEAR(slope(1.0), 0.0, 1e-9);
    EXPECT_NEAR(slope(2.0), 0.0, 1e-9);
    EXPECT_NEAR(c.evaluate(1.0f), 1.0f, 1e-6);
    EXPECT_NEAR(c.evaluate(2.0f), 0.0f, 1e-6);
}

TEST(Cubic, MonotoneDataNeverOvershoots)
{
    const double xs[] = { 0, 3, 4, 10, 11, 20 };
    const double ys[] = { 0, 1, 8, 9, 30, 31 };
    // Each window of four points gives the segment between its middle two, and every value on that
    // span must stay between their y values.
    for (int i = 0; i + 3 < 6; ++i) {
        const gui::Cubic c
            = gui::Cubic::segment(xs[i], ys[i], xs[i + 1], ys[i + 1], xs[i + 2], ys[i + 2], xs[i + 3], ys[i + 3]);
        for (double x = xs[i + 1]; x <= xs[i + 2]; x += 0.05) {
            const float v = c.evaluate(float(x));
            EXPECT_GE(v, ys[i + 1] - 1e-4);
            EXPECT_LE(v, ys[i + 2] + 1e-4);
        }
    }
}
