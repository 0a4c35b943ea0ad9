/*
 * Checks how Color packs its bytes, the HSL conversions and their round trips, and how Gradient
 * blends its stops, clamps positions, looks up segments, reports opacity and notifies through a
 * Property. Each test builds its own values, so no test depends on another.
 */
#include "gui/Color.h"
#include "gui/Gradient.h"
#include "support/Property.h"

#include <gtest/gtest.h>

using gui::Color;
using gui::FloatColor;
using namespace support;

TEST(Color, ByteOrderIsRedGreenBlueAlpha)
{
    EXPECT_EQ(Color(0, 0, 0, 255).word(), 0xff000000u);
    // word() puts red in the low byte and alpha in the high byte: 83, 161, 210, 255 are 0x53,
    // 0xa1, 0xd2, 0xff from the low end, giving 0xffd2a153.
    EXPECT_EQ(Color(83, 161, 210, 255).word(), 0xffd2a153u);
    EXPECT_EQ(Color::fromWord(0xffd2a153u), Color(83, 161, 210, 255));
}

TEST(Color, HSLRoundTripOfPureRed)
{
    const gui::HSLColor hsl = gui::toHSL(Color(255, 0, 0));
    EXPECT_FLOAT_EQ(hsl.hue, 0.0f);
    // Saturation and lightness use the 0..255 scale, not 0..1. Pure red has full saturation, and
    // its lightness sits halfway at 127.5.
    EXPECT_FLOAT_EQ(hsl.saturation, 255.0f);
    EXPECT_FLOAT_EQ(hsl.lightness, 127.5f);
    EXPECT_EQ(gui::fromHSL(hsl), Color(255, 0, 0));
}

TEST(Color, HSLSectorsAndGreys)
{
    struct Case
    {
        Color colour;
        float hue;
    } cases[] = { { Color(255, 255, 0), 60 }, { Color(0, 255, 0), 120 }, { Color(0, 255, 255), 180 },
        { Color(0, 0, 255), 240 }, { Color(255, 0, 255), 300 } };
    for (const auto& c : cases) {
        const gui::HSLColor hsl = gui::toHSL(c.colour);
        // The streamed channels name the failing case. They are cast to int so that byte channels
        // print as numbers.
        EXPECT_NEAR(hsl.hue, c.hue, 1e-3)
            << int(c.colour.red) << "," << int(c.colour.green) << "," << int(c.colour.blue);
        EXPECT_EQ(gui::fromHSL(hsl), c.colour);
    }
    // A grey has no hue, so hue and saturation both come out zero. Alpha passes through unchanged
    // in both directions.
    const gui::HSLColor grey = gui::toHSL(Color(100, 100, 100, 7));
    EXPECT_EQ(grey.saturation, 0.0f);
    EXPECT_EQ(grey.hue, 0.0f);
    EXPECT_EQ(gui::fromHSL(grey), Color(100, 100, 100, 7));
    // The brace order is hue, saturation, lightness, alpha. Zero lightness gives black, and the
    // alpha is kept.
    EXPECT_EQ(gui::fromHSL({ 0, 0, 0, 40 }), Color(0, 0, 0, 40));
    // A mid colour survives the round trip within one step.
    const Color odd(37, 180, 92, 200);
    const Color back = gui::fromHSL(gui::toHSL(odd));
    EXPECT_NEAR(back.red, odd.red, 1);
    EXPECT_NEAR(back.green, odd.green, 1);
    EXPECT_NEAR(back.blue, odd.blue, 1);
    EXPECT_EQ(back.alpha, odd.alpha);
}

TEST(Gradient, BlackToWhite)
{
    gui::Gradient g;
    g.addColor(Color(0, 0, 0), 0.0f);
    g.addColor(Color(255, 255, 255), 1.0f);
    // Halfway between stops at 0 and 1, each channel mixes linearly: 0.5 * 0 + 0.5 * 255 = 127.5.
    // FloatColor keeps the fraction that toColor would round away.
    const FloatColor mid = g.colorAt(0.5f);
    EXPECT_FLOAT_EQ(mid.red, 127.5f);
    EXPECT_FLOAT_EQ(mid.green, 127.5f);
    EXPECT_FLOAT_EQ(mid.blue, 127.5f);
    EXPECT_FLOAT_EQ(mid.alpha, 255.0f);
    // Positions outside the stops take the colour of the nearest end stop.
    EXPECT_EQ(g.colorAt(-1.0f).toColor(), Color(0, 0, 0));
    EXPECT_EQ(g.colorAt(2.0f).toColor(), Color(255, 255, 255));
    EXPECT_TRUE(g.isOpaque());
}

TEST(Gradient, OneStopAndEmpty)
{
    gui::Gradient one;
    // This stop is added without a position. With only one stop, every position gives that stop's
    // colour.
    one.addColor(Color(10, 20, 30, 40));
    for (float p : { -5.0f, 0.0f, 1.0f, 9.0f })
        EXPECT_EQ(one.colorAt(p).toColor(), Color(10, 20, 30, 40));
    gui::Gradient empty;
    // With no stops there is no segment, so the lookup returns -1. The colour has zero in every
    // channel, and the gradient does not count as opaque.
    EXPECT_EQ(empty.segmentIndex(0.3f), -1);
    const FloatColor z = empty.colorAt(0.3f);
    EXPECT_EQ(z.red + z.green + z.blue + z.alpha, 0.0f);
    EXPECT_FALSE(empty.isOpaque());
}

TEST(Gradient, SegmentIndexAlongASweepMatchesFreshLookups)
{
    gui::Gradient g;
    // Six stops lie at 0, 0.2, ... 1.0, and red rises by 40 at each stop.
    for (int i = 0; i < 6; ++i)
        g.addColor(Color(std::uint8_t(i * 40), 0, 0), float(i) * 0.2f);
    // The index runs from 0 to the stop count, which is 6 here. An exact hit on an inner stop
    // falls into the segment to its right.
    EXPECT_EQ(g.segmentIndex(-1.0f), 0);
    EXPECT_EQ(g.segmentIndex(0.0f), 0);
    EXPECT_EQ(g.segmentIndex(0.2f), 2); // ties go right
    EXPECT_EQ(g.segmentIndex(1.0f), 6);
    gui::Gradient fresh;
    // The sweep goes up and then down with uneven steps. This checks that g's remembered starting
    // segment never changes the answer a fresh copy gives.
    for (float p = -0.1f; p < 1.1f; p += 0.013f) {
        fresh = g; // a copy forgets the remembered segment
        EXPECT_EQ(g.segmentIndex(p), fresh.segmentIndex(p)) << p;
    }
    for (float p = 1.05f; p > -0.1f; p -= 0.029f) {
        fresh = g;
        EXPECT_EQ(g.segmentIndex(p), fresh.segmentIndex(p)) << p;
    }
}

namespace {
// Counts propertyChanged calls, so the test can see how often assigning to a Property notifies its
// owner.
struct Counter : PropertyOwner
{
    int changes = 0;
    void propertyChanged(AbstractProperty*) override { ++changes; }
};
} // namespace

TEST(Gradient, PropertyNotifiesOnlyWhenStopsDiffer)
{
    Counter owner;
    Property<gui::Gradient> prop(&owner);
    gui::Gradient g;
    g.addColor(Color(1, 2, 3), 0.0f);
    // Assigning an equal gradient a second time adds no notification. Adding a stop makes the
    // value differ, which gives the second one.
    prop = g;
    prop = g;
    EXPECT_EQ(owner.changes, 1);
    g.addColor(Color(4, 5, 6));
    prop = g;
    EXPECT_EQ(owner.changes, 2);
    EXPECT_FALSE(gui::Gradient().isOpaque());
    gui::Gradient translucent;
    translucent.addColor(Color(0, 0, 0, 255), 0.0f);
    // One stop with alpha 254 is enough to make the gradient not opaque.
    translucent.addColor(Color(0, 0, 0, 254), 1.0f);
    EXPECT_FALSE(translucent.isOpaque());
}
