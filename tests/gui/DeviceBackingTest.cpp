/*
 * Tests the device backing: it rounds logical coordinates to device pixels at a fractional scale,
 * picks a backing scale step for a monitor scale, parses and prints per-monitor overrides, and
 * tells listeners when the backing scale changes.
 */
#include "gui/DeviceBacking.h"

#include <gtest/gtest.h>

using gui::DeviceBacking;

TEST(DeviceBacking, SnapsWithBiasPointSeven)
{
    DeviceBacking b(1.5f);
    // The rounding point is about 0.3 of a device pixel, not one half. At scale 1, 3.29 gives 3
    // and 3.31 gives 4; at 1.5, 10.3 is 15.45 device pixels and gives 16.
    EXPECT_EQ(b.toDevice(10.2f), 15);
    EXPECT_FLOAT_EQ(b.snap(10.2f), 10.0f);
    EXPECT_EQ(b.toDevice(10.3f), 16);
    DeviceBacking one(1.0f);
    EXPECT_EQ(one.toDevice(3.29f), 3);
    EXPECT_EQ(one.toDevice(3.31f), 4);
    // Snapping is idempotent at every step.
    for (float s : DeviceBacking::kSteps) {
        DeviceBacking k(s);
        for (float x = -20.0f; x < 20.0f; x += 0.37f)
            EXPECT_EQ(k.toDevice(k.snap(x)), k.toDevice(x)) << s << " " << x;
    }
}

TEST(DeviceBacking, MonitorScaleSteps)
{
    struct Case
    {
        float monitor, expected;
    } cases[] = { { 1.0f, 1.0f }, { 1.2f, 1.0f }, { 1.3f, 1.25f }, { 1.5f, 1.5f }, { 1.7f, 1.75f }, { 2.0f, 2.0f },
        { 2.3f, 2.25f }, { 2.4f, 2.25f }, { 2.5f, 2.5f }, { 2.7f, 3.0f }, { 4.0f, 3.0f } };
    // The table fixes the step chosen for monitor scales that sit between steps, and for 4.0,
    // which lies beyond the largest step and gives 3.
    DeviceBacking b;
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(b.scaleFor(c.monitor, false), c.expected) << c.monitor;
}

TEST(DeviceBacking, OverrideStringRoundTrip)
{
    DeviceBacking b;
    // Entries are percent pairs that map a monitor scale to a backing scale. Entries with an F
    // prefix apply only when scaleFor gets true; a scale with no such entry falls back to the
    // default step.
    b.parseOverrides("125:100");
    EXPECT_FLOAT_EQ(b.scaleFor(1.25f, false), 1.0f);
    EXPECT_FLOAT_EQ(b.scaleFor(1.25f, true), 1.25f);
    b.parseOverrides("200:150,F200:300,F150:100");
    EXPECT_FLOAT_EQ(b.scaleFor(2.0f, false), 1.5f);
    EXPECT_FLOAT_EQ(b.scaleFor(2.0f, true), 3.0f);
    // Parsing adds to the overrides already held. The printed form lists plain entries before F
    // entries, each group in ascending order.
    EXPECT_EQ(b.overridesString(), "125:100,200:150,F150:100,F200:300");
    // Parsing stops at the first bad entry.
    DeviceBacking c;
    c.parseOverrides("150:100,abc,200:100");
    EXPECT_EQ(c.overridesString(), "150:100");
    // An empty string keeps the overrides already held.
    c.parseOverrides("");
    EXPECT_EQ(c.overridesString(), "150:100");
}

namespace {
struct Listener : DeviceBacking::BackingScaleListener
{
    int calls = 0;
    float last = 0;
    void backingScaleChanged(float s) override
    {
        ++calls;
        last = s;
    }
};
} // namespace

TEST(DeviceBacking, TellsListenersOnlyOfChanges)
{
    DeviceBacking b;
    Listener l;
    b.addListener(&l);
    b.addListener(&l);
    // The listener is registered twice, so the one change to 2.0 (2.1 steps down) reaches it
    // twice; setting the same scale again calls no one.
    b.setMonitorScale(2.1f, false);
    EXPECT_EQ(l.calls, 2);
    EXPECT_FLOAT_EQ(l.last, 2.0f);
    b.setBackingScale(2.0f);
    EXPECT_EQ(l.calls, 2);
    b.removeListener(&l); // removes both entries
    b.setBackingScale(1.0f);
    EXPECT_EQ(l.calls, 2);
}
