/*
 * Tests FloatParameter's targets, ramps and per-cycle rendering, mostly through the Running
 * harness, which drives each cycle as beginCycle, render and advance on its own Environment. The
 * cases cover how ramp length is chosen, linear ramp values, jumps when not running or after a
 * reset, clamping, catching up over cycles that were not rendered, skipping settled cycles,
 * wrap-around, and a FloatParameterBus switching sources.
 */
#include "wave/FloatParameter.h"

#include <cmath>

#include <gtest/gtest.h>

#include "wave/Environment.h"
#include "wave/FloatParameterBus.h"

using namespace wave;

namespace {

using wave::Environment;

// A running environment: the parameter is rendered every cycle, as in the processor.
struct Running
{
    // The sample rate is set before the first render so that ramp lengths given in milliseconds
    // convert at this rate.
    explicit Running(float value, float sampleRate = 48000.0f)
        : param(&env, value)
    {
        env.setSampleRate(sampleRate);
        step(64); // first render: afterwards the parameter counts as running
    }
    // Renders between beginCycle and advance, so the catch-up sees how far the environment moved
    // since the last render.
    const wave::Block& step(int n)
    {
        env.beginCycle();
        const wave::Block& b = param.renderWithCatchUp(n);
        env.advance(n);
        return b;
    }
    // Samples until the block is constant again.
    int rampSamples(int n = 64)
    {
        int total = 0;
        // The cap stops the loop near a million samples if the block never becomes constant.
        while (!step(n).isConstant() && total < 1000000)
            total += n;
        return total;
    }
    Environment env;
    FloatParameter param;
};

TEST(FloatParameter, AutomaticRampTimeFollowsJumpSize)
{
    struct Case
    {
        float jump;
        double expectMs;
    };
    // Jumps of 0.3 or more expect 20 ms; smaller ones add 130 ms times ((0.3 - jump) / 0.3)
    // squared, since 11.111111 is about 1 / 0.09; for 0.1 that is 20 + 130 * 0.444, about 77.8 ms.
    const Case cases[] = {
        { 0.5f, 20.0 },
        { 0.3f, 20.0 },
        { 0.1f, 20.0 + 130.0 * 0.2 * 0.2 * 11.111111 },
        { 0.001f, 20.0 + 130.0 * 0.299 * 0.299 * 11.111111 },
    };
    for (const Case& c : cases) {
        Running r(0.0f);
        r.param.setTarget(c.jump);
        EXPECT_TRUE(r.param.isRamping());
        // Stepping one sample at a time measures the ramp to the sample; 48 samples make one
        // millisecond at 48 kHz.
        const int samples = r.rampSamples(1);
        EXPECT_NEAR(samples, c.expectMs * 48.0, 1.5) << c.jump;
    }
}

TEST(FloatParameter, RampValuesAreLinearAndSettleConstant)
{
    Running r(0.0f);
    // The second argument is a time in ms: 1 ms at 48 kHz gives the 48 samples checked below.
    r.param.setTarget(1.0f, 1.0f); // 48 samples
    const wave::Block& b = r.step(64);
    EXPECT_FALSE(b.isConstant());
    for (int i = 0; i < 48; ++i)
        EXPECT_NEAR(b.data()[i], i / 48.0, 1e-6) << i;
    for (int i = 48; i < 64; ++i)
        EXPECT_EQ(b.data()[i], 1.0f);
    const wave::Block& settled = r.step(64);
    EXPECT_TRUE(settled.isConstant());
    EXPECT_EQ(settled.data()[0], 1.0f);
    EXPECT_EQ(settled.data()[63], 1.0f);
}

TEST(FloatParameter, SameValueLeavesRampUntouched)
{
    Running r(0.0f);
    r.param.setTarget(1.0f, 10.0f);
    r.step(64);
    // 1e-8 vanishes when added to 1.0f in float, so the target equals the old one and even a 0 ms
    // request leaves the ramp running.
    r.param.setTarget(1.0f + 1e-8f, 0.0f);
    EXPECT_TRUE(r.param.isRamping());
}

TEST(FloatParameter, JumpsWhenNotRunningOrAfterReset)
{
    Environment env;
    FloatParameter p(&env, 0.0f);
    // Without a prior render the parameter jumps straight to the target.
    p.setTarget(0.7f); // never rendered: jump
    EXPECT_FALSE(p.isRamping());
    EXPECT_EQ(p.render(16).data()[0], 0.7f);

    Running r(0.0f);
    // Both reset kinds make the next setTarget jump instead of ramp.
    r.env.reset(Environment::ResetKind::Active);
    r.param.setTarget(0.5f);
    EXPECT_FALSE(r.param.isRamping());

    Running m(0.0f);
    m.env.reset(Environment::ResetKind::Mark);
    m.param.setTarget(0.5f);
    EXPECT_FALSE(m.param.isRamping());
}

TEST(FloatParameter, ZeroLengthRampSettlesAtOnce)
{
    Running r(0.0f, 100.0f);
    r.param.setTarget(0.9f, 5.0f); // 0.5 samples: truncated to 0
    EXPECT_FALSE(r.param.isRamping());
    const wave::Block& b = r.step(16);
    EXPECT_TRUE(b.isConstant());
    EXPECT_EQ(b.data()[15], 0.9f);
}

TEST(FloatParameter, ClampsAndRange)
{
    Environment env;
    FloatParameter p(&env, 0.5f);
    EXPECT_EQ(p.minimum(), 0.0f);
    EXPECT_EQ(p.maximum(), 1.0f);
    p.setTarget(5.0f);
    EXPECT_EQ(p.target(), 1.0f);
    // NaN is ignored, so the target keeps its last clamped value.
    p.setTarget(NAN);
    EXPECT_EQ(p.target(), 1.0f);
    // Narrowing the range clamps the existing target, here from 1 to 0.25, without starting a
    // ramp.
    p.setRange(0.0f, 0.25f);
    EXPECT_EQ(p.target(), 0.25f);
    EXPECT_FALSE(p.isRamping());
    // Out of range values are clamped before the comparison with the target.
    p.setTarget(0.3f);
    EXPECT_EQ(p.target(), 0.25f);
}

TEST(FloatParameter, CatchUpResumesWhereItWouldHaveBeen)
{
    Running r(0.0f);
    r.param.setTarget(1.0f, 10.0f); // 480 samples
    r.step(64);
    // Three cycles without rendering.
    for (int i = 0; i < 3; ++i) {
        r.env.beginCycle();
        r.env.advance(64);
    }
    const wave::Block& b = r.step(64);
    // 64 rendered plus 3 × 64 skipped samples put the block's first sample at 256 of the
    // 480-sample ramp.
    EXPECT_NEAR(b.data()[0], 256.0 / 480.0, 1e-5);
}

TEST(FloatParameter, RenderUnlessSettledSkipsOnlySettledCycles)
{
    Running r(0.25f);
    auto next = [&r](float& settled) {
        r.env.beginCycle();
        const wave::Block* b = r.param.renderUnlessSettled(64, settled);
        r.env.advance(64);
        return b;
    };
    float settled = 0.0f;
    // A constant parameter renders nothing: null comes back and the settled value is written
    // instead.
    EXPECT_EQ(next(settled), nullptr);
    EXPECT_EQ(settled, 0.25f);
    r.param.setTarget(1.0f, 2.0f); // 96 samples
    const wave::Block* b = next(settled);
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->data()[63], 0.25f + 0.75f * 63.0f / 96.0f, 1e-5f);
    // A cycle skipped while ramping: the catch-up ends the ramp, which then counts as settled.
    r.env.beginCycle();
    r.env.advance(64);
    // The skipped cycle moves the ramp to 128 samples, past its 96, so it ends and counts as
    // settled.
    EXPECT_EQ(next(settled), nullptr);
    EXPECT_EQ(settled, 1.0f);
}

TEST(FloatParameter, WrapTakesShorterWay)
{
    Running r(0.0f);
    r.param.setRange(0.0f, 1.0f);
    // With a wrap period set, a ramp may cross the period's ends instead of covering the long
    // distance.
    r.param.wrapPeriod = 1.0f;
    r.param.setTarget(0.9f, 0.0f);
    r.step(16);
    r.param.setTarget(0.1f, 1.0f);
    const wave::Block& b = r.step(64);
    // From 0.9 the short way to 0.1 passes the wrap point: the ramp starts at 0.9 - 1 (clamped to 0)
    // and rises by 0.1 instead of falling by 0.8.
    EXPECT_NEAR(b.data()[0], 0.0f, 1e-6);
    // Halfway through the 48-sample ramp, 0.1 * 24 / 48 = 0.05.
    EXPECT_NEAR(b.data()[24], 0.05f, 1e-6);
    EXPECT_EQ(b.data()[63], 0.1f);
}

TEST(FloatParameter, BusFollowsReplacedSource)
{
    Environment env;
    FloatParameterBus bus(&env, 1.0f, 0.0f, 10.0f);
    FloatParameterSource other(&env, 3.0f);
    env.beginCycle();
    EXPECT_EQ(bus.fetch(8).data()[7], 1.0f);
    env.advance(8);
    bus.setSource(&other);
    // Assigning a value sets the bus's own target while the outside source still supplies the
    // samples.
    bus = 5.0f;
    env.beginCycle();
    EXPECT_EQ(bus.fetch(8).data()[0], 3.0f);
    EXPECT_EQ(bus.target(), 5.0f);
    // Null returns the bus to its own source.
    bus.setSource(nullptr);
    EXPECT_TRUE(bus.usesOwnSource());
}

} // namespace
