// Paired EQ stages (the two voices' input filters, the two channels' post EQ bands) must sound
// exactly like the same stages run alone, whichever of the pair is pulled first, through control
// ramps and enable crossfades that make one side run alone for a while.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "TestNoise.h"
#include "reverb/EQStage.h"
#include "wave/Environment.h"
#include "wave/Input.h"

namespace {

using test::noise;

TEST(EQStagePair, SoundsLikeTheStagesAlone)
{
    wave::Environment env;
    env.setSampleRate(48000.0f);
    wave::Input inA(&env), inB(&env);
    rv::EQStage pairedA(&env, rv::Shape::Bell, 1.0f), pairedB(&env, rv::Shape::Bell, 1.0f);
    rv::EQStage aloneA(&env, rv::Shape::Bell, 1.0f), aloneB(&env, rv::Shape::Bell, 1.0f);
    pairedA.setInput(&inA);
    aloneA.setInput(&inA);
    pairedB.setInput(&inB);
    aloneB.setInput(&inB);
    pairedA.pairWith(&pairedB);
    for (rv::EQStage* s : { &pairedA, &pairedB, &aloneA, &aloneB }) {
        s->frequency = 10.0f;
        s->gain = 6.0f;
        s->q = 2.0f;
    }

    constexpr int kBlock = 128, kBlocks = 120;
    const std::vector<float> a = noise(kBlock * kBlocks, 1u), b = noise(kBlock * kBlocks, 2u);
    for (int k = 0; k < kBlocks; ++k) {
        // Events between blocks: a frequency ramp on both sides, a gain change on one side only (the
        // sides then differ), a band switched off and on again (a crossfade on one side), a tiny gain
        // (the blend with the dry signal), a steeper shape with more sections on one side.
        if (k == 20)
            for (rv::EQStage* s : { &pairedA, &pairedB, &aloneA, &aloneB })
                s->frequency.setTarget(11.5f, 30.0f);
        if (k == 40)
            for (rv::EQStage* s : { &pairedB, &aloneB })
                s->gain = -9.0f;
        if (k == 50 || k == 70)
            for (rv::EQStage* s : { &pairedA, &aloneA })
                s->enabled = k == 70;
        if (k == 90)
            for (rv::EQStage* s : { &pairedA, &pairedB, &aloneA, &aloneB })
                s->gain = 0.02f;
        if (k == 100)
            for (rv::EQStage* s : { &pairedB, &aloneB }) {
                s->shape = static_cast<int>(rv::Shape::LowCut);
                s->slope = 3.0f;
            }
        inA.setSource(a.data() + k * kBlock, kBlock);
        inB.setSource(b.data() + k * kBlock, kBlock);
        env.beginCycle();
        // Either side may be pulled first.
        const wave::Block& first = (k % 2 == 0 ? pairedA : pairedB).fetch(kBlock);
        const wave::Block& second = (k % 2 == 0 ? pairedB : pairedA).fetch(kBlock);
        const wave::Block& outA = k % 2 == 0 ? first : second;
        const wave::Block& outB = k % 2 == 0 ? second : first;
        const wave::Block& refA = aloneA.fetch(kBlock);
        const wave::Block& refB = aloneB.fetch(kBlock);
        for (int i = 0; i < kBlock; ++i) {
            ASSERT_NEAR(outA[outA.isConstant() ? 0 : i], refA[refA.isConstant() ? 0 : i], 1e-6f) << "block " << k;
            ASSERT_NEAR(outB[outB.isConstant() ? 0 : i], refB[refB.isConstant() ? 0 : i], 1e-6f) << "block " << k;
        }
        env.advance(kBlock);
    }
}

// Both stages of a pair start their run settled on their own first sample.
TEST(EQStagePair, StartsSettledOnEachSidesFirstSample)
{
    wave::Environment env;
    env.setSampleRate(48000.0f);
    wave::Input inA(&env), inB(&env);
    rv::EQStage a(&env, rv::Shape::LowShelf, 1.0f), b(&env, rv::Shape::LowShelf, 1.0f);
    a.setInput(&inA);
    b.setInput(&inB);
    a.pairWith(&b);
    for (rv::EQStage* s : { &a, &b }) {
        s->frequency = 8.0f;
        s->gain = -6.0f;
    }
    const double dcGain = std::exp(-6.0 * 0.1151292546497023);
    const std::vector<float> levelA(256, 0.5f), levelB(256, -0.8f);
    for (int k = 0; k < 4; ++k) {
        inA.setSource(levelA.data(), 256);
        inB.setSource(levelB.data(), 256);
        env.beginCycle();
        const wave::Block& outA = a.fetch(256);
        const wave::Block& outB = b.fetch(256);
        for (int i = 0; i < 256; ++i) {
            ASSERT_NEAR(outA[outA.isConstant() ? 0 : i], 0.5 * dcGain, 1e-5) << "block " << k << " at " << i;
            ASSERT_NEAR(outB[outB.isConstant() ? 0 : i], -0.8 * dcGain, 1e-5) << "block " << k << " at " << i;
        }
        env.advance(256);
    }
}

} // namespace
