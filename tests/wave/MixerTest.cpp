/*
 * Checks the mixing and gain blocks against Signal, a source yielding value + i * slope that marks
 * its block constant only when the slope is zero and counts its pulls. Pull counts and block
 * addresses show when a stage forwards an input's own block, returns the environment's shared zero
 * block, or leaves an input unpulled; sample values check the arithmetic. Every fetch happens
 * inside a cycle opened by beginCycle and closed by advance.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "wave/EffectMixer.h"
#include "wave/Environment.h"
#include "wave/FloatParameterSource.h"
#include "wave/LevelPanConverter.h"
#include "wave/Mixer.h"
#include "wave/MultiMixer.h"
#include "wave/MultiVolumeFilter.h"
#include "wave/SimpleMixer.h"
#include "wave/Source.h"
#include "wave/VolumeFilter.h"

using namespace wave;

namespace {

using wave::Block;
using wave::Environment;

// A non-constant signal: value + i * slope; counts its pulls.
class Signal : public wave::Source
{
public:
    Signal(Environment* env, float value, float slope = 0.0f)
        : wave::Source(env)
        , value_(value)
        , slope_(slope)
    {
    }
    void produce(Block* b, int count, int) override
    {
        ++pulls;
        for (int i = 0; i < count; ++i)
            b->data()[i] = value_ + slope_ * static_cast<float>(i);
        // Only a zero slope makes the block constant, which lets tests tell forwarded constant
        // blocks from computed ones.
        b->setConstant(slope_ == 0.0f);
    }
    int pulls = 0;

private:
    float value_, slope_;
};

struct MixerFixture : ::testing::Test
{
    // The fixture opens the first cycle, so each test fetches at once and must advance before
    // opening the next.
    MixerFixture()
        : a(&env, 0.5f, 0.01f)
        , b(&env, -0.25f, 0.02f)
    {
        env.beginCycle();
    }
    Environment env;
    Signal a, b;
};

using EffectMixerTest = MixerFixture;

TEST_F(EffectMixerTest, EndsForwardInputBlocks)
{
    EffectMixer m(&env);
    m.setInputA(&a);
    m.setInputB(&b);
    m.mix.setTarget(1.0f, 0.0f);
    // At mix +1 the mixer hands back B's own block and never pulls A; at -1 it forwards A's block
    // the same way.
    EXPECT_EQ(&m.fetch(32), b.ownBlock());
    EXPECT_EQ(a.pulls, 0);
    env.advance(32);
    env.beginCycle();
    m.mix.setTarget(-1.0f, 0.0f);
    EXPECT_EQ(&m.fetch(32), a.ownBlock());
}

TEST_F(EffectMixerTest, LawsAtCentre)
{
    struct Case
    {
        EffectMixer::PanningLaw law;
        float gA, gB;
    };
    // A fresh mixer is at the centre, so each law's pair of gains applies to both sloped inputs
    // sample by sample.
    const Case cases[] = {
        { EffectMixer::PanningLaw::BothFull, 1.0f, 1.0f },
        { EffectMixer::PanningLaw::Linear, 0.5f, 0.5f },
        { EffectMixer::PanningLaw::EqualPower, 0.70710677f, 0.70710677f },
    };
    for (const Case& c : cases) {
        env.beginCycle();
        EffectMixer m(&env);
        m.setInputA(&a);
        m.setInputB(&b);
        m.panningLaw = c.law;
        const Block& out = m.fetch(16);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(out.data()[i], c.gA * (0.5f + 0.01f * i) + c.gB * (-0.25f + 0.02f * i), 1e-6);
        env.advance(16);
    }
}

TEST_F(MixerFixture, VolumeFilterZeroGainNeverPullsAndUnityForwards)
{
    VolumeFilter v(&env, 0.0f);
    v.setInput(&a);
    const Block& out = v.fetch(16);
    // Zero gain returns the zero block without pulling the input, and unity gain forwards the
    // input's block unchanged.
    EXPECT_EQ(a.pulls, 0);
    EXPECT_EQ(&out, &env.zeroBlock());
    env.advance(16);
    env.beginCycle();
    v.gain.setTarget(1.0f, 0.0f);
    EXPECT_EQ(&v.fetch(16), a.ownBlock());
    env.advance(16);
    env.beginCycle();
    v.gain.setTarget(0.5f, 0.0f);
    // Input a at index 2 is 0.5 + 2 * 0.01 = 0.52, scaled by the gain of 0.5.
    EXPECT_FLOAT_EQ(v.fetch(16).data()[2], 0.5f * 0.52f);
    env.advance(16);
    env.beginCycle();
    // A predicate returning true silences the output regardless of gain.
    v.setSilencePredicate([] { return true; });
    EXPECT_EQ(&v.fetch(16), &env.zeroBlock());
}

TEST_F(MixerFixture, MultiVolumeFilterMidSide)
{
    MultiVolumeFilter m(&env);
    m.setInput(0, &a);
    m.setInput(1, &b);
    // With the default side gain the first output forwards input 0's block.
    EXPECT_EQ(&m.output(0).fetch(8), a.ownBlock());
    env.advance(8);

    env.beginCycle();
    m.sideGain.setTarget(0.0f, 0.0f);
    const Block& l = m.output(0).fetch(8);
    const Block& r = m.output(1).fetch(8);
    for (int i = 0; i < 8; ++i) {
        const float mid = 0.5f * ((0.5f + 0.01f * i) + (-0.25f + 0.02f * i));
        EXPECT_FLOAT_EQ(l.data()[i], mid);
        EXPECT_FLOAT_EQ(r.data()[i], mid);
    }
    env.advance(8);

    env.beginCycle();
    m.sideGain.setTarget(1.5f, 0.0f);
    const Block& wl = m.output(0).fetch(8);
    const Block& wr = m.output(1).fetch(8);
    // At index 0 the inputs are 0.5 and -0.25: mid = 0.125 and side = 1.5 * (-0.25 - 0.5) / 2 =
    // -0.5625, so left is 0.6875 and right is -0.4375.
    const float mid = 0.125f, side = 1.5f * (-0.75f) * 0.5f;
    EXPECT_FLOAT_EQ(wl.data()[0], mid - side);
    EXPECT_FLOAT_EQ(wr.data()[0], mid + side);
}

TEST_F(MixerFixture, LevelPanConverter)
{
    LevelPanConverter c(&env);
    c.level.setTarget(0.8f, 0.0f);
    // At pan 0 both gains are the same level block.
    EXPECT_EQ(&c.leftGain().fetch(8), &c.rightGain().fetch(8)); // pan 0: both the level block
    EXPECT_FLOAT_EQ(c.leftGain().currentValue(), 0.8f);
    env.advance(8);
    env.beginCycle();
    c.pan.setTarget(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(c.leftGain().fetch(8).data()[0], 0.0f);
    EXPECT_FLOAT_EQ(c.rightGain().fetch(8).data()[0], 0.8f);
    EXPECT_TRUE(c.rightGain().fetch(8).isConstant());
    env.advance(8);
    env.beginCycle();
    c.invert = true;
    // Pan -0.5 keeps the left at the full level and scales the right to 0.8 * 0.5; invert negates
    // both.
    c.pan.setTarget(-0.5f, 0.0f);
    EXPECT_FLOAT_EQ(c.leftGain().fetch(8).data()[0], -0.8f);
    EXPECT_FLOAT_EQ(c.rightGain().fetch(8).data()[0], -0.4f);
}

TEST(Mixer, OperationTable)
{
    // Inputs 3 and -2 (constant), gains 1 and 0.5: g x = 3 and -1.
    struct Case
    {
        Mixer::Operation op;
        float expected;
    };
    // Input 1 has no source and drops out; input 2 carries its gain, so the operands are 3 and 0.5
    // * -2 = -1.
    const Case cases[] = {
        { Mixer::Operation::Add, 2.0f },
        { Mixer::Operation::Subtract, 4.0f },
        { Mixer::Operation::MaxMagnitude, 3.0f },
        { Mixer::Operation::Multiply, -3.0f },
        { Mixer::Operation::RatioClamped, 1.0f },
        { Mixer::Operation::Quotient, 3.0f },
        { Mixer::Operation::QuotientWithHold, 3.0f },
        { Mixer::Operation::Maximum, 3.0f },
        { Mixer::Operation::Minimum, -1.0f },
    };
    for (const Case& c : cases) {
        Environment env;
        Signal x(&env, 3.0f), y(&env, -2.0f);
        FloatParameterSource half(&env, 0.5f);
        Mixer m(&env, 3); // input 1 absent
        m.setInput(0, &x);
        m.setInput(2, &y, &half);
        m.operation = c.op;
        env.beginCycle();
        const Block& out = m.fetch(8);
        EXPECT_FLOAT_EQ(out.data()[7], c.expected) << static_cast<int>(c.op);
        // Constant inputs with a constant gain give a constant output for every operation.
        EXPECT_TRUE(out.isConstant());
    }
}

TEST(Mixer, RatioWithZeroSecondInputIsZeroAndNoInputIsZeroBlock)
{
    Environment env;
    Signal x(&env, 3.0f), zero(&env, 0.0f);
    Mixer m(&env, 2);
    m.setInput(0, &x);
    m.setInput(1, &zero);
    m.operation = Mixer::Operation::RatioClamped;
    env.beginCycle();
    // A zero divisor gives 0 instead of infinity or NaN.
    EXPECT_EQ(m.fetch(8).data()[0], 0.0f);
    Mixer empty(&env, 2);
    // A mixer with no inputs returns the environment's shared zero block.
    EXPECT_EQ(&empty.fetch(8), &env.zeroBlock());
}

TEST(Mixer, SumSkipsZeroGainInputs)
{
    Environment env;
    Signal x(&env, 1.0f, 0.5f), y(&env, 2.0f);
    FloatParameterSource zero(&env, 0.0f);
    Mixer m(&env, 2);
    m.setInput(0, &x, &zero);
    m.setInput(1, &y);
    env.beginCycle();
    const Block& out = m.fetch(8);
    // The zero-gain input is never pulled, so the output is constant even though that input has a
    // slope.
    EXPECT_EQ(x.pulls, 0);
    EXPECT_TRUE(out.isConstant());
    EXPECT_EQ(out.data()[0], 2.0f);
}

TEST(SimpleMixer, WeightedSumWithRampedGains)
{
    Environment env;
    Signal x(&env, 1.0f), y(&env, 2.0f);
    SimpleMixer m(&env, 2);
    m.setInput(0, &x);
    m.setInput(1, &y);
    m.gain(1).setTarget(0.25f, 0.0f);
    env.beginCycle();
    const Block& out = m.fetch(8);
    EXPECT_TRUE(out.isConstant());
    // 1 * 1 + 0.25 * 2 = 1.5.
    EXPECT_FLOAT_EQ(out.data()[0], 1.5f);
    m.numberOfInputs = 3;
    // An input added by raising the count starts with gain 1.
    EXPECT_EQ(m.gain(2).target(), 1.0f);
    m.numberOfInputs = 40;
    // Requests above 16 inputs are clamped to 16.
    EXPECT_EQ(m.numberOfInputs.value(), 16);
}

TEST(MultiMixer, MatrixOfGains)
{
    Environment env;
    Signal x(&env, 1.0f), y(&env, 2.0f, 0.1f);
    MultiMixer m(&env, 2, 2);
    m.setInput(0, &x);
    m.setInput(1, &y);
    m.gain(0, 1).setTarget(0.0f, 0.0f);
    m.gain(1, 0).setTarget(0.5f, 0.0f);
    env.beginCycle();
    const Block& o0 = m.output(0).fetch(8);
    const Block& o1 = m.output(1).fetch(8);
    // The arguments are input then output: output 0 takes x plus 0.5 times y, where y at index 3
    // is 2 + 3 * 0.1 = 2.3; output 1 drops x through gain(0, 1) = 0.
    EXPECT_FLOAT_EQ(o0.data()[3], 1.0f + 0.5f * 2.3f);
    EXPECT_FLOAT_EQ(o1.data()[3], 2.3f);
    EXPECT_FALSE(o1.isConstant());
}

} // namespace
