/*
 * Tests the delay-line producers by running them in a small graph. A Rig feeds a host signal
 * through an Input in blocks, pulls the line's output once per cycle and collects the samples. The
 * cases cover whole-sample delays for each read type, milliseconds truncated to samples, the
 * switched-head crossfade, feedback echoes, memory cleared by skipped cycles, non-finite input and
 * smoothed delay changes. Further cases check RandomModulator's bounds and seeded register, and
 * ModulatingDelayLine's unmodulated delay, its bounded modulated output and the clamping done by
 * setMaxDelay.
 */
#include "wave/DelayLine.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "wave/Environment.h"
#include "wave/Input.h"
#include "wave/Mixer.h"
#include "wave/ModulatingDelayLine.h"
#include "wave/RandomModulator.h"

using namespace wave;

namespace {

using wave::Environment;

// Drives a graph of one output with blocks from a signal.
struct Rig
{
    // The rate is set before the active reset, so the graph starts at that rate with its state
    // cleared.
    explicit Rig(float sampleRate = 48000.0f)
        : input(&env)
    {
        env.setSampleRate(sampleRate);
        env.reset(Environment::ResetKind::Active);
    }
    // Splits the signal into blocks of at most block samples, with a shorter last block: 1024 in
    // blocks of 64 gives 16 full blocks, and 100 gives 64 then 36. Each block is one cycle of
    // beginCycle, fetch, copy and advance. A constant block holds a single value, so its first
    // sample is repeated for all n outputs.
    std::vector<float> run(wave::Producer& out, const std::vector<float>& signal, int block)
    {
        std::vector<float> result;
        input.setSource(signal.data(), static_cast<int>(signal.size()));
        for (std::size_t pos = 0; pos < signal.size(); pos += static_cast<std::size_t>(block)) {
            const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), signal.size() - pos));
            env.beginCycle();
            const wave::Block& b = out.fetch(n);
            for (int i = 0; i < n; ++i)
                result.push_back(b.isConstant() ? b.data()[0] : b.data()[i]);
            // Ends the cycle after n samples, so the next cycle reads the signal from pos + n.
            env.advance(n);
        }
        return result;
    }
    Environment env;
    wave::Input input;
};

// Returns n zeros with a single 1 at index at; the index is not checked, so at must be below n.
std::vector<float> impulse(int n, int at = 0)
{
    std::vector<float> v(static_cast<std::size_t>(n), 0.0f);
    v[static_cast<std::size_t>(at)] = 1.0f;
    return v;
}

// With smoothing off and a whole delay of 300 samples, every read type must put the impulse at 5 +
// 300 = 305 and zero everywhere else. Since 64 does not divide 305, the output crosses block
// borders.
TEST(DelayLine, WholeSampleDelayForEveryReadType)
{
    for (auto type : { DelayLine::ReadType::Linear, DelayLine::ReadType::TwoHeads, DelayLine::ReadType::SwitchedWhole,
             DelayLine::ReadType::AllPass }) {
        Rig rig;
        DelayLine line(&rig.env, 100.0f);
        line.setInput(&rig.input);
        line.delayInterpretation = DelayLine::DelayInterpretation::Samples;
        line.readType = type;
        line.smoothing = false;
        line.delayTime = 300.0f;
        const std::vector<float> out = rig.run(line, impulse(1024, 5), 64);
        for (int i = 0; i < 1024; ++i)
            EXPECT_NEAR(out[static_cast<std::size_t>(i)], i == 305 ? 1.0f : 0.0f, 1e-6)
                << static_cast<int>(type) << " " << i;
    }
}

TEST(DelayLine, MillisecondsAreTruncatedToSamples)
{
    // Without setting delayInterpretation, delayTime is read as milliseconds. 10 ms at 44100 Hz
    // must land the impulse exactly on sample 441.
    Rig rig(44100.0f);
    DelayLine line(&rig.env, 100.0f);
    line.setInput(&rig.input);
    line.readType = DelayLine::ReadType::SwitchedWhole;
    line.delayTime = 10.0f; // 441 samples
    const std::vector<float> out = rig.run(line, impulse(1024), 256);
    EXPECT_EQ(out[441], 1.0f);
}

TEST(DelayLine, SwitchedJumpCrossfadesOver200msAndIgnoresJumpsMeanwhile)
{
    Rig rig(48000.0f);
    DelayLine line(&rig.env, 1000.0f);
    line.setInput(&rig.input);
    line.readType = DelayLine::ReadType::SwitchedWhole;
    line.delayInterpretation = DelayLine::DelayInterpretation::Samples;
    line.delayTime.setTarget(100.0f, 0.0f);
    // A constant signal of 1 after the memory has filled: output 1 at any delay; a jump to a delay
    // that reaches unwritten memory (reads 0) shows the crossfade as a linear fall.
    std::vector<float> ones(4800, 1.0f);
    // 4800 ones fill that much memory, so delay 100 reads ones while delay 40000 reaches memory
    // that was never written.
    rig.run(line, ones, 256);
    line.delayTime.setTarget(40000.0f, 0.0f);
    // 4864 is 19 blocks of 256. out[4800] is halfway through the 9600-sample crossfade, giving 1 -
    // 0.5 = 0.5.
    std::vector<float> out = rig.run(line, std::vector<float>(4864, 1.0f), 256);
    // 0.2 s at 48 kHz = 9600 samples: p rises linearly from 0.
    EXPECT_NEAR(out[0], 1.0f, 1e-6);
    EXPECT_NEAR(out[4800], 0.5f, 1e-3);
    EXPECT_TRUE(line.isHeadSwitching());
    line.delayTime.setTarget(200.0f, 0.0f); // not taken while the switch runs
    // 4736 more samples bring the switch to 4864 + 4736 = 9600 samples, the end of the crossfade.
    out = rig.run(line, std::vector<float>(4736, 1.0f), 256);
    EXPECT_NEAR(out[4735], 0.0f, 2e-4); // the first switch ran to its end at the unwritten delay
    EXPECT_FALSE(line.isHeadSwitching());
    // The pending target of 200 only starts once the first switch has ended. Delay 200 reaches
    // ones again, so the output rises from 0 and passes 0.5 midway.
    out = rig.run(line, std::vector<float>(4864, 1.0f), 256);
    EXPECT_TRUE(line.isHeadSwitching()); // then the standing request starts the next one
    EXPECT_NEAR(out[4800], 0.5f, 1e-3);
}

TEST(DelayLine, FeedbackLoopEchoesEveryDelay)
{
    // out = delay(in + 0.5 out): echoes at 300, 600, 900 with gains 1, 0.5, 0.25.
    Rig rig;
    DelayLine line(&rig.env, 100.0f);
    Mixer sum(&rig.env, 2);
    FloatParameterSource half(&rig.env, 0.5f);
    sum.setInput(0, &rig.input);
    // The mixer's second input is the line itself scaled by 0.5, which closes the loop declared by
    // setFeedback(true).
    sum.setInput(1, &line, &half);
    line.setInput(&sum);
    // With feedback on, a delay shorter than a block is raised to one block, as the next test
    // shows. 300 exceeds the block of 64, so the echoes land exactly on multiples of 300.
    line.setFeedback(true);
    line.delayInterpretation = DelayLine::DelayInterpretation::Samples;
    line.readType = DelayLine::ReadType::SwitchedWhole;
    line.delayTime = 300.0f;
    const std::vector<float> out = rig.run(line, impulse(1024), 64);
    EXPECT_EQ(out[300], 1.0f);
    EXPECT_EQ(out[600], 0.5f);
    EXPECT_EQ(out[900], 0.25f);
    EXPECT_EQ(out[299], 0.0f);
}

TEST(DelayLine, FeedbackDelayShorterThanBlockIsOneBlock)
{
    Rig rig;
    DelayLine line(&rig.env, 100.0f);
    line.setInput(&rig.input);
    line.setFeedback(true);
    line.delayInterpretation = DelayLine::DelayInterpretation::Samples;
    line.readType = DelayLine::ReadType::SwitchedWhole;
    line.delayTime = 10.0f;
    // With feedback and blocks of 64, a delay of 10 cannot deliver earlier than a whole block. The
    // impulse at 3 must appear at 3 + 64 = 67, and nothing may appear at 3 + 10 = 13.
    const std::vector<float> out = rig.run(line, impulse(512, 3), 64);
    EXPECT_EQ(out[3 + 64], 1.0f);
    EXPECT_EQ(out[13], 0.0f);
}

TEST(DelayLine, SkippedCyclesClearMemory)
{
    Rig rig;
    DelayLine line(&rig.env, 100.0f);
    line.setInput(&rig.input);
    line.delayInterpretation = DelayLine::DelayInterpretation::Samples;
    line.smoothing = false;
    line.delayTime = 200.0f;
    // Ones are written at positions 0 to 127, then position 128 to 191 is a skipped cycle.
    rig.run(line, std::vector<float>(128, 1.0f), 64);
    rig.env.beginCycle();
    rig.env.advance(64, true);
    // The zeros at 192 to 255, read at delay 200, reach positions -8 to 55, which held ones. An
    // all-zero output shows that the skipped cycle cleared the memory.
    const std::vector<float> out = rig.run(line, std::vector<float>(64, 0.0f), 64);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
}

TEST(DelayLine, NonFiniteInputLeavesNoTrace)
{
    Rig rig;
    DelayLine line(&rig.env, 10.0f);
    line.setInput(&rig.input);
    line.readType = DelayLine::ReadType::AllPass;
    line.delayTime = 1.23f;
    std::vector<float> in(2048, 0.25f);
    in[100] = NAN;
    in[101] = INFINITY;
    // NaN and infinity at 100 and 101 go into an all-pass read at the fractional delay 1.23. Every
    // output must stay finite, and by the end the output must settle to the steady 0.25.
    const std::vector<float> out = rig.run(line, in, 64);
    for (float v : out)
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_NEAR(out.back(), 0.25f, 1e-5);
}

TEST(DelayLine, SmoothedDelayGlidesWithoutJump)
{
    Rig rig;
    DelayLine line(&rig.env, 100.0f);
    line.setInput(&rig.input);
    line.delayInterpretation = DelayLine::DelayInterpretation::Samples;
    // Smoothing is left on, so the jump from 100 to 1000 samples must become a glide. The first
    // 4800 samples run at delay 100.
    line.delayTime.setTarget(100.0f, 0.0f);
    std::vector<float> rampIn(48000);
    for (std::size_t i = 0; i < rampIn.size(); ++i)
        rampIn[i] = static_cast<float>(i) * 0.001f;
    rig.run(line, std::vector<float>(rampIn.begin(), rampIn.begin() + 4800), 256);
    line.delayTime.setTarget(1000.0f, 0.0f);
    const std::vector<float> out
        = rig.run(line, std::vector<float>(rampIn.begin() + 4800, rampIn.begin() + 48000), 256);
    // On a ramp input, the output's step per sample is 0.001 * (1 - d'(t)); it never jumps.
    float worst = 0.0f;
    for (std::size_t i = 1; i < out.size(); ++i)
        worst = std::max(worst, std::fabs(out[i] - out[i - 1]));
    // A raw jump of 900 samples on this ramp would make a step of 0.9. The bound of 0.002 allows
    // at most twice the input's step.
    EXPECT_LT(worst, 0.002f);
    // The last sample has index 47999. At delay 1000 it reads 46999 * 0.001, about 47.0, so the
    // glide must have ended by then.
    EXPECT_NEAR(out.back(), (48000 - 1 - 1000) * 0.001f, 0.01f);
}

TEST(RandomModulator, StaysInBoundsAndHoldsAtRateZero)
{
    RandomModulator m;
    m.lowerBound = 2.0f;
    m.upperBound = 10.0f;
    m.largestRise = 8.0f;
    m.largestFall = 8.0f;
    // At a low rate over 20000 samples, the value must stay within [2, 10] and cover more than 3
    // of that range.
    m.rate = 0.01f;
    std::vector<float> v(20000);
    m.render(v.data(), 20000);
    float lo = 1e9f, hi = -1e9f;
    for (float x : v) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    EXPECT_GE(lo, 2.0f);
    EXPECT_LE(hi, 10.0f);
    EXPECT_GT(hi - lo, 3.0f);

    // Rate 0 after restart must freeze the value: v[1] equals v[99]. v[0] is not compared.
    m.rate = 0.0f;
    m.restart();
    m.render(v.data(), 100);
    EXPECT_EQ(v[1], v[99]);

    // Equal bounds leave no room to move, so the modulator reports inactive after rendering.
    RandomModulator flat;
    flat.lowerBound = 1.0f;
    flat.upperBound = 1.0f;
    flat.render(v.data(), 10);
    EXPECT_FALSE(flat.isActive());
}

TEST(RandomModulator, RegisterSequence)
{
    RandomModulator m;
    // seed sets the generator's register, and uniform returns the low 24 bits of the next state
    // divided by 2^24 = 16777216. Seed 1 must give 2 / 2^24.
    m.seed(0x800000);
    EXPECT_DOUBLE_EQ(m.uniform(), static_cast<double>(0x11d872b & 0xFFFFFF) / 16777216.0);
    m.seed(1);
    EXPECT_DOUBLE_EQ(m.uniform(), 2.0 / 16777216.0);
}

TEST(ModulatingDelayLine, UnmodulatedIsWholeDelayAndModulatedStaysNear)
{
    Rig rig(48000.0f);
    ModulatingDelayLine line(&rig.env, 50.0f);
    line.setInput(&rig.input);
    line.delayTime = 10.0f; // 480 samples
    // At 48 kHz, 10 ms is 480 samples, so without modulation the impulse at 7 must arrive at
    // exactly 487.
    std::vector<float> out = rig.run(line, impulse(2048, 7), 128);
    EXPECT_EQ(out[487], 1.0f);

    line.delayModulationDepth = 1.0f; // up to 48 samples shorter
    line.delayModulationRate = 5.0f;
    line.amplitudeModulationDepth = 0.5f;
    // The reset clears the impulse run, so the modulated sine starts from silence.
    rig.env.reset(Environment::ResetKind::Active);
    std::vector<float> in(48000);
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = std::sin(static_cast<float>(i) * 0.01f);
    out = rig.run(line, in, 128);
    double energy = 0.0;
    for (std::size_t i = 1000; i < out.size(); ++i) {
        ASSERT_TRUE(std::isfinite(out[i]));
        ASSERT_LE(std::fabs(out[i]), 1.05f);
        energy += out[i] * out[i];
    }
    // After the first 1000 samples the output must stay finite and within 1.05, and its mean power
    // must exceed 0.1. This shows the signal survives modulation of both delay and amplitude.
    EXPECT_GT(energy / (out.size() - 1000), 0.1);

    // Lowering the maximum delay to 5 ms must clamp delayTime from 10 down to 5 and leave the
    // modulation depth of 1 unchanged.
    line.setMaxDelay(5.0f);
    EXPECT_EQ(line.delayTime.value(), 5.0f);
    EXPECT_EQ(line.delayModulationDepth.value(), 1.0f);
}

} // namespace
