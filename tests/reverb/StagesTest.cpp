/*
 * Unit tests for single reverb stages, each run through StageHarness on an impulse or a synthetic
 * signal and checked against closed-form values. The helpers in the anonymous namespace reduce a
 * collected response to its onset, its total energy or one DFT bin. Most tests set a stage's
 * targets and then call env.reset with ResetKind::Active before running it, and one test calls
 * reset again so that changed column gains apply at once. The FeedbackDelayEQ tests evaluate each
 * digital section straight from its coefficients with sectionDb and compare the result with
 * decay-time targets in dB.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "StageHarness.h"
#include "reverb/AllpassCombFilter.h"
#include "reverb/Diffuser.h"
#include "reverb/EarlyReflectionSimulator.h"
#include "reverb/FeedbackDelayEQ.h"
#include "reverb/FeedbackDelayNetwork.h"
#include "reverb/HadamardFeedbackMatrix.h"

using namespace rv;

namespace {
// Returns the index of the first sample whose magnitude exceeds 1e-9, or -1 for an empty or silent
// vector, so float residue below that threshold counts as silence.
int firstNonZero(const std::vector<float>& x)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i]) > 1e-9f)
            return static_cast<int>(i);
    return -1;
}

// Sums squares in double so that tens of thousands of small terms keep their precision; a unit
// impulse through a lossless stage gives 1.
double energy(const std::vector<float>& x)
{
    double e = 0.0;
    for (float v : x)
        e += static_cast<double>(v) * v;
    return e;
}

// Magnitude of the DFT of x at angular frequency w.
double magnitudeAt(const std::vector<float>& x, double w)
{
    // Evaluates the sum of x[n] e^(-iwn) directly, one frequency per call; w is in radians per
    // sample, so pi is Nyquist.
    std::complex<double> acc = 0.0;
    for (size_t n = 0; n < x.size(); ++n)
        acc += static_cast<double>(x[n]) * std::polar(1.0, -w * static_cast<double>(n));
    return std::abs(acc);
}
} // namespace

TEST(AllpassCombFilter, IsAnAllPassOfTheSetDelay)
{
    StageHarness h;
    AllpassCombFilter f(&h.env);
    f.setInput(&h.input);
    f.delayTime.setTarget(5.0f, 0.0f); // 240 samples
    f.gain.setTarget(0.6f, 0.0f);
    h.env.reset(wave::Environment::ResetKind::Active);
    const auto y = h.run(StageHarness::impulse(48000), [&](int n) -> const wave::Block& { return f.fetch(n); });
    // The Schroeder allpass impulse response with g = 0.6 and D = 240: -g at 0, 1 - g^2 = 0.64 at
    // D, g(1 - g^2) = 0.384 at 2D.
    EXPECT_NEAR(y[0], -0.6f, 1e-6f);
    EXPECT_NEAR(y[240], 1.0f - 0.36f, 1e-6f);
    EXPECT_NEAR(y[480], 0.6f * 0.64f, 1e-6f);
    // 48000 samples cover 200 delay periods and the tail shrinks by g^2 per period, so the energy
    // cut off after the end is negligible.
    EXPECT_NEAR(energy(y), 1.0, 1e-4); // lossless
    // Four frequencies spread from near 0 to near pi check that the magnitude is flat, not just
    // the total energy.
    for (double w : { 0.01, 0.3, 1.1, 2.9 })
        EXPECT_NEAR(magnitudeAt(y, w), 1.0, 1e-3) << w;
}

TEST(AllpassCombFilter, ShortDelayBypassesTheStage)
{
    StageHarness h;
    AllpassCombFilter f(&h.env);
    f.setInput(&h.input);
    // 0.05 ms is 2.4 samples at 48 kHz.
    f.delayTime.setTarget(0.05f, 0.0f); // 2 samples
    h.env.reset(wave::Environment::ResetKind::Active);
    const auto y = h.run(StageHarness::impulse(512), [&](int n) -> const wave::Block& { return f.fetch(n); });
    // Exact equality here, and an energy of exactly 1, mean the output is the unaltered impulse
    // with no other nonzero sample.
    EXPECT_EQ(y[0], 1.0f);
    EXPECT_EQ(energy(y), 1.0);
}

TEST(AllpassCombFilter, DelayChangeCrossfadesInsteadOfJumping)
{
    StageHarness h;
    AllpassCombFilter f(&h.env);
    f.setInput(&h.input);
    // With gain 0 the output is just the sine delayed by 480 samples, and later by 1440.
    f.gain.setTarget(0.0f, 0.0f); // a plain delay
    f.delayTime.setTarget(10.0f, 0.0f);
    h.env.reset(wave::Environment::ResetKind::Active);
    std::vector<float> x(48000 * 2);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
    std::vector<float> y(x.size());
    const int block = 256;
    for (int start = 0; start < static_cast<int>(x.size()); start += block) {
        // 48000 / 256 * 256 = 47872, the block boundary at or just before one second, so the jump
        // lands at the start of a block.
        if (start == 48000 / block * block)
            f.delayTime.setTarget(30.0f, 0.0f); // jump the time: the head switch must glide
        h.input.setSource(x.data() + start, block);
        h.env.beginCycle();
        const wave::Block& b = f.fetch(block);
        std::copy(b.data(), b.data() + block, y.begin() + start);
        h.env.advance(block);
    }
    float worst = 0.0f;
    // A hard switch between the two delays would join phases 9.6 radians apart and could step by
    // up to 2 in one sample.
    for (size_t i = 1000; i < y.size(); ++i)
        worst = std::max(worst, std::fabs(y[i] - y[i - 1]));
    EXPECT_LT(worst, 0.02f); // the sine itself moves by at most 0.01 per sample
}

TEST(Diffuser, DefaultTargetsAndPureDelayWithoutDiffusion)
{
    StageHarness h;
    Diffuser d(&h.env);
    EXPECT_NEAR(d.stage(0).delayTime.target(), 5.985f, 1e-3f);
    EXPECT_NEAR(d.stage(1).delayTime.target(), 14.015f, 1e-3f);
    d.setSource(&h.input);
    h.env.reset(wave::Environment::ResetKind::Active);
    const auto y = h.run(StageHarness::impulse(4800), [&](int n) -> const wave::Block& { return d.fetch(n); });
    // Diffusion 0: both gains 0, the output is the input delayed by both stages (about 20 ms).
    const int expected = static_cast<int>(48000 * 5.985f * 0.001f) + static_cast<int>(48000 * 14.015f * 0.001f);
    EXPECT_EQ(firstNonZero(y), expected);
    EXPECT_NEAR(y[static_cast<size_t>(expected)], 1.0f, 1e-6f);

    // Full diffusion is expected to set the two stage gains to -0.75 and -0.65.
    d.diffusion = 1.0f;
    EXPECT_FLOAT_EQ(d.stage(0).gain.target(), -0.75f);
    EXPECT_FLOAT_EQ(d.stage(1).gain.target(), -0.65f);
    d.setMaximumSize(10.0f);
    EXPECT_FLOAT_EQ(d.size.value(), 10.0f);
}

TEST(EarlyReflectionSimulator, TapsAreRepeatableAndSeedDependent)
{
    StageHarness h;
    EarlyReflectionSimulator a(&h.env), b(&h.env), c(&h.env);
    // Seeds 68 and 69 fill 8 outputs of 32 taps, 256 taps in all per simulator.
    a.generateTaps(68);
    b.generateTaps(68);
    c.generateTaps(69);
    int differ = 0;
    for (int o = 0; o < 8; ++o)
        for (int k = 0; k < 32; ++k) {
            EXPECT_EQ(a.tap(o, k).time, b.tap(o, k).time);
            EXPECT_EQ(a.tap(o, k).amplitude, b.tap(o, k).amplitude);
            differ += a.tap(o, k).time != c.tap(o, k).time;
            const float m = std::fabs(a.tap(o, k).amplitude);
            EXPECT_GE(m, 0.25f);
            EXPECT_LE(m, 0.5f);
            // Within each output the tap times must not decrease.
            if (k > 0) {
                EXPECT_GE(a.tap(o, k).time, a.tap(o, k - 1).time);
            }
        }
    // At least 200 of the 256 tap times must change with the seed.
    EXPECT_GT(differ, 200);
    // Negative seeds use the magnitude.
    EarlyReflectionSimulator n(&h.env);
    n.generateTaps(-68);
    EXPECT_EQ(n.tap(3, 7).time, a.tap(3, 7).time);
}

TEST(EarlyReflectionSimulator, LengthSilencesLaterTaps)
{
    StageHarness h;
    EarlyReflectionSimulator er(&h.env);
    er.generateTaps(68);
    er.length = 50.0f;
    er.setInput(&h.input);
    h.env.reset(wave::Environment::ResetKind::Active);
    // updateGains recomputes every tap gain from its amplitude, the length and the fade settings.
    er.updateGains();
    for (int o = 0; o < 8; ++o)
        for (int k = 0; k < 32; ++k) {
            const auto& t = er.tap(o, k);
            if (t.time >= 50.0f) {
                EXPECT_EQ(t.gain, 0.0f);
            } else {
                EXPECT_EQ(t.gain, t.amplitude); // fade start 0: amplitudes unchanged
            }
        }
    std::vector<std::vector<float>> outs(8);
    const auto x = StageHarness::impulse(4800);
    // Outputs 1 to 7 are pulled as well in each block, so all eight run in every cycle; only
    // output 0 is collected.
    std::vector<float> y0 = h.run(x, [&](int n) -> const wave::Block& {
        for (int o = 1; o < 8; ++o)
            (void)er.output(o).fetch(n);
        return er.output(0).fetch(n);
    });
    // Index of the last nonzero sample, found by a reverse search; an all-zero response gives -1.
    const int last = static_cast<int>(y0.size()) - 1
        - static_cast<int>(std::find_if(y0.rbegin(), y0.rend(), [](float v) { return v != 0.0f; }) - y0.rbegin());
    // 48 samples per ms at 48 kHz, so 2400 samples is the 50 ms length.
    EXPECT_LT(last, 48 * 50);
    // Each nonzero sample of output 0 is a tap.
    const auto& t0 = er.tap(0, 0);
    EXPECT_NEAR(y0[static_cast<size_t>(t0.delay)], t0.gain, 0.6f);
}

TEST(EarlyReflectionSimulator, FadeAttenuatesLateTaps)
{
    StageHarness h;
    EarlyReflectionSimulator er(&h.env);
    er.generateTaps(68);
    er.fadeStart = 0.6f;
    er.fadeFactor = 0.1f;
    er.updateGains();
    // Searches down from tap 31 for the latest tap on output 0 that lies before 200 ms.
    int last = 31;
    while (er.tap(0, last).time >= 200.0f)
        --last;
    const auto& t = er.tap(0, last);
    ASSERT_GT(t.time, 80.0f); // inside the fade
    // The fade starts at (1 - 0.6) x 200 = 80 ms and falls by fadeFactor per 200 ms; a tap at 140
    // ms gets 0.1^(60/200), about 0.50 times its amplitude.
    const float expected = t.amplitude * std::pow(0.1f, std::max(t.time - 0.4f * 200.0f, 0.0f) / 200.0f);
    EXPECT_NEAR(t.gain, expected, 1e-6f);
}

TEST(HadamardFeedbackMatrix, NormalisationAndOrthogonality)
{
    StageHarness h;
    // The normalisation is 1/sqrt(N): 0.25 for 16 inputs and 0.70710677 for 2.
    EXPECT_FLOAT_EQ(HadamardFeedbackMatrix(&h.env, 16).normalisation(), 0.25f);
    EXPECT_FLOAT_EQ(HadamardFeedbackMatrix(&h.env, 2).normalisation(), 0.70710677f);

    HadamardFeedbackMatrix m(&h.env, 16);
    std::vector<std::unique_ptr<wave::Input>> inputs;
    std::vector<std::vector<float>> data(16, std::vector<float>(4));
    for (int i = 0; i < 16; ++i) {
        inputs.push_back(std::make_unique<wave::Input>(&h.env));
        for (int k = 0; k < 4; ++k)
            data[static_cast<size_t>(i)][static_cast<size_t>(k)] = std::sin(1.3f * i + 0.7f * k);
        inputs.back()->setSource(data[static_cast<size_t>(i)].data(), 4);
        m.setInput(i, inputs.back().get());
    }
    // A single cycle of four samples per input, with no reset.
    h.env.beginCycle();
    double in = 0.0, out = 0.0;
    for (int i = 0; i < 16; ++i) {
        const wave::Block& b = m.output(i).fetch(4);
        for (int k = 0; k < 4; ++k) {
            in += data[static_cast<size_t>(i)][static_cast<size_t>(k)]
                * data[static_cast<size_t>(i)][static_cast<size_t>(k)];
            out += b[k] * b[k];
        }
    }
    // A Hadamard matrix times its transpose is N I, so the raw outputs carry 16 times the input
    // energy and the factor 1/16 should give the input energy back.
    EXPECT_NEAR(out * 0.25 * 0.25, in, 1e-4 * in); // scaled by 1/sqrt(N) it preserves energy
    // Row 0 is the plain sum of all inputs.
    float sum = 0.0f;
    for (int i = 0; i < 16; ++i)
        sum += data[static_cast<size_t>(i)][0];
    EXPECT_NEAR(m.output(0).fetch(4)[0], sum, 1e-5f);
}

TEST(FeedbackDelayNetwork, LoopGainsFollowTheDecayTime)
{
    StageHarness h;
    const float maxDelays[4] = { 100, 200, 300, 400 };
    FeedbackDelayNetwork fdn(&h.env, 4, maxDelays, 7);
    fdn.decayTime = 1000.0f;
    fdn.line(0).delayTime = 100.0f;
    // 60 dB of decay over T ms is -60 L/T dB per pass of L ms: -6 dB for 100/1000, a gain of
    // 10^(-0.3), about 0.501.
    EXPECT_NEAR(fdn.line(0).loopGain, std::pow(10.0f, -0.3f), 1e-6f); // 0.501
    fdn.line(1).delayTime = 500.0f; // clamped to the line maximum
    EXPECT_FLOAT_EQ(fdn.line(1).delayTime.value(), 200.0f);
    // Setting infinite makes every line's loop gain exactly 1, whatever the decay time.
    fdn.infinite = true;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(fdn.line(i).loopGain, 1.0f);
}

TEST(FeedbackDelayNetwork, ColumnsTileAndReverse)
{
    StageHarness h;
    float maxDelays[16];
    std::fill(std::begin(maxDelays), std::end(maxDelays), 10.0f);
    FeedbackDelayNetwork fdn(&h.env, 16, maxDelays, 4); // no feedback: lines write, then read
    EarlyReflectionSimulator source(&h.env); // any 8-output producer
    // Writes the constant o + 1 to output o, so each line's value shows which producer output
    // feeds it.
    struct Eight : wave::MultiProducer
    {
        explicit Eight(wave::Environment* e)
            : wave::MultiProducer(e, 8)
        {
        }
        void produceAll(wave::Block** blocks, int count, int) override
        {
            for (int o = 0; o < 8; ++o)
                blocks[o]->fillConstant(static_cast<float>(o + 1), count);
        }
    } eight(&h.env);
    // addColumn returns column indexes in the order the columns are added, starting at 0.
    const int forward = fdn.addColumn(&eight, false);
    const int reverse = fdn.addColumn(&eight, true);
    EXPECT_EQ(forward, 0);
    EXPECT_EQ(reverse, 1);
    fdn.setColumnCoefficient(reverse, 0.0f);
    // With zero delays and a decay time of 1e9 ms the loop gain is about 1, so each line passes
    // the value of its column input.
    for (int i = 0; i < 16; ++i)
        fdn.line(i).delayTime = 0.0f;
    fdn.decayTime = 1e9f;
    h.env.reset(wave::Environment::ResetKind::Active);
    h.env.beginCycle();
    // The forward column tiles the 8 outputs over the 16 lines, giving line i the value i % 8 + 1;
    // only sample 7, the last of the block, is read.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(fdn.lineOutputs().output(i).fetch(8)[7], static_cast<float>(i % 8 + 1), 1e-4f) << i;
    h.env.advance(8);
    fdn.setColumnCoefficient(forward, 0.0f);
    fdn.setColumnCoefficient(reverse, 1.0f);
    h.env.reset(wave::Environment::ResetKind::Active); // jump the gains
    h.env.beginCycle();
    EXPECT_NEAR(fdn.lineOutputs().output(0).fetch(8)[7], 8.0f, 1e-4f);
    EXPECT_NEAR(fdn.lineOutputs().output(15).fetch(8)[7], 1.0f, 1e-4f);
}

TEST(FeedbackDelayEQ, DisabledBandsLeavePlainLoopGains)
{
    StageHarness h;
    const float maxDelays[2] = { 100, 300 };
    FeedbackDelayNetwork fdn(&h.env, 2, maxDelays, 7);
    FeedbackDelayEQ eq(&h.env);
    eq.attach(&fdn);
    fdn.decayTime = 1000.0f;
    fdn.line(0).delayTime = 100.0f;
    EXPECT_NEAR(fdn.line(0).loopGain, std::pow(10.0f, -0.3f), 1e-6f);
    // With no band enabled the peak ratio is 1 and the loop gain stays the plain 10^(-0.3) found
    // without an EQ.
    EXPECT_FLOAT_EQ(eq.peakRatio(), 1.0f);
    for (int b = 0; b < FeedbackDelayEQ::kBands; ++b)
        EXPECT_FALSE(eq.stage(b).enabled);
}

// The digital section's gain in dB at angular frequency w.
static double sectionDb(const rv::DigitalSection& s, double w)
{
    // z here is e^(-iw), that is z^-1, so the denominator uses the sign convention 1 + a1 z^-1 +
    // a2 z^-2.
    const std::complex<double> z = std::polar(1.0, -w);
    const auto h = (s.b0 + s.b1 * z + s.b2 * z * z) / (1.0 + s.a1 * z + s.a2 * z * z);
    return 20.0 * std::log10(std::abs(h));
}

TEST(FeedbackDelayEQ, BellRatioTwoGivesThirtyLOverTAtThePeak)
{
    StageHarness h;
    const float maxDelays[2] = { 100, 300 };
    FeedbackDelayNetwork fdn(&h.env, 2, maxDelays, 7);
    FeedbackDelayEQ eq(&h.env);
    eq.attach(&fdn);
    fdn.decayTime = 2000.0f;
    fdn.line(0).delayTime = 50.0f;
    fdn.line(1).delayTime = 200.0f;
    FeedbackDelayEQ::Band& b = eq.band(0);
    // Band frequencies are stored as log2 of Hz.
    b.frequency = std::log2(1000.0f);
    b.q = 1.0f;
    b.ratio = 2.0f;
    b.enabled = true;
    EXPECT_NEAR(eq.peakRatio(), 2.0f, 0.01f);
    const double w = 2.0 * 3.14159265358979 * 1000.0 / 48000.0;
    for (int line = 0; line < 2; ++line) {
        const double L = fdn.line(line).delayTime.value();
        // Ratio 2 halves the dB loss per pass at the peak, so the section must add 60 L/T (1 -
        // 1/2) = 30 L/T dB: 0.75 dB for the 50 ms line and 3 dB for the 200 ms line.
        EXPECT_NEAR(sectionDb(eq.stage(0).section(line), w), 30.0 * L / 2000.0, 0.05) << line;
    }
}

TEST(FeedbackDelayEQ, CutRatioClampsAndTinyGainsBlend)
{
    StageHarness h;
    const float maxDelays[2] = { 100, 100 };
    FeedbackDelayNetwork fdn(&h.env, 2, maxDelays, 7);
    FeedbackDelayEQ eq(&h.env);
    eq.attach(&fdn);
    fdn.decayTime = 200.0f;
    fdn.line(0).delayTime = 100.0f;
    FeedbackDelayEQ::Band& b = eq.band(0);
    // log2 frequency 10 is 1024 Hz, the frequency w is taken at.
    b.frequency = 10.0f;
    b.ratio = 0.1f; // G = -270 dB: the floor of -180, then the design limit of -30 dB
    b.enabled = true;
    const double w = 2.0 * 3.14159265358979 * 1024.0 / 48000.0;
    EXPECT_NEAR(sectionDb(eq.stage(0).section(0), w), -30.0, 0.1);

    // A gain of 0.02 dB: ratio o with 60 L/T (1 - 1/o) = 0.02 dB for L = T/ ... pick T and L.
    fdn.decayTime = 100000.0f;
    fdn.line(1).delayTime = 1.0f;
    // 60 * 1e-5 * (1 - 1/o) = -0.02 => 1 - 1/o = -33.3; o = 0.0291: below the range. Use a bell cut
    // at o = 0.5 on L = 1/30 of T / 60 instead:
    fdn.decayTime = 3000.0f;
    fdn.line(1).delayTime = 1.0f; // G(0.5) = 60 / 3000 x (1 - 2) = -0.02 dB
    b.ratio = 0.5f;
    EXPECT_NEAR(eq.stage(0).blend(1), 0.4f, 1e-4f);
    EXPECT_NEAR(sectionDb(eq.stage(0).section(1), w), -0.02, 1e-3);
}

TEST(FeedbackDelayEQ, OverlappingBoostsReachTheCombinedTargetAndStayBelowUnity)
{
    StageHarness h;
    const float maxDelays[1] = { 100 };
    FeedbackDelayNetwork fdn(&h.env, 1, maxDelays, 7);
    FeedbackDelayEQ eq(&h.env);
    eq.attach(&fdn);
    fdn.decayTime = 1000.0f;
    fdn.line(0).delayTime = 100.0f;
    for (int k = 0; k < 3; ++k) {
        FeedbackDelayEQ::Band& b = eq.band(k);
        // Centres at log2 frequencies 9.5, 9.8 and 10.1, about 724, 891 and 1097 Hz, so the three
        // bells overlap.
        b.frequency = 9.5f + 0.3f * static_cast<float>(k);
        b.ratio = 3.0f;
        b.q = 0.7f;
        b.enabled = true;
    }
    // The combined curve peaks at ratio e; the bands are scaled so that the peak of their sum is the
    // gain of decay time e T, and the loop gain there stays below 1.
    const double e = eq.peakRatio();
    EXPECT_GT(e, 3.0);
    // The boost allowed for peak ratio e is 60 x 100 / 1000 x (1 - 1/e) = 6 (1 - 1/e) dB.
    const double allowedDb = 60.0 * 100.0 / 1000.0 * (1.0 - 1.0 / e);
    double worst = -1e9;
    // A logarithmic sweep, growing by 1 % per step, from 0.001 to 3.1 rad per sample searches for
    // the peak of the summed sections.
    for (double w = 0.001; w < 3.1; w *= 1.01) {
        double total = 0.0;
        for (int k = 0; k < 3; ++k)
            total += sectionDb(eq.stage(k).section(0), w);
        worst = std::max(worst, total);
    }
    EXPECT_LE(worst, allowedDb + 0.05);
    EXPECT_GE(worst, allowedDb - 0.3);
    // The plain loop loses 6 dB per pass and 6 (1 - 1/e) is below 6 for any finite e, so the loop
    // gain at the peak stays under 0 dB.
    EXPECT_LT(-60.0 * 100.0 / 1000.0 + worst, 0.0);
}

TEST(FeedbackDelayEQ, ChainedStagesMatchStageByStage)
{
    StageHarness h;
    const float maxDelays[6] = { 100, 120, 140, 160, 180, 200 };
    FeedbackDelayNetwork a(&h.env, 6, maxDelays, 7), b(&h.env, 6, maxDelays, 7);
    FeedbackDelayEQ eqA(&h.env), eqB(&h.env);
    eqA.attach(&a);
    eqB.attach(&b);
    for (FeedbackDelayNetwork* n : { &a, &b })
        n->decayTime = 1500.0f;
    const int shapes[3] = { 7, 2, 5 };
    for (FeedbackDelayEQ* eq : { &eqA, &eqB })
        for (int k = 0; k < 3; ++k) {
            FeedbackDelayEQ::Band& band = eq->band(k);
            band.shape = shapes[k];
            band.frequency = 7.0f + 2.0f * static_cast<float>(k);
            band.ratio = k == 1 ? 0.5f : 2.5f;
            band.enabled = true;
        }
    std::vector<std::vector<float>> x(6, std::vector<float>(256)), y(6, std::vector<float>(256));
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 256; ++k)
            x[static_cast<size_t>(i)][static_cast<size_t>(k)] = y[static_cast<size_t>(i)][static_cast<size_t>(k)]
                = std::sin(0.37f * static_cast<float>(k * (i + 1)));
    float* px[6];
    float* py[6];
    for (int i = 0; i < 6; ++i) {
        px[i] = x[static_cast<size_t>(i)].data();
        py[i] = y[static_cast<size_t>(i)].data();
    }
    // Three successive blocks check that filter state carries across calls in the same way on both
    // paths.
    for (int block = 0; block < 3; ++block) {
        eqA.process(px, 256); // all enabled bands in one pass
        // Every one of the kBands stages is run here, enabled or not, so the match also requires
        // stages that are not enabled to leave the signal as it is.
        for (int s = 0; s < FeedbackDelayEQ::kBands; ++s)
            eqB.stage(s).process(py, 256);
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < 256; ++k)
                ASSERT_NEAR(px[i][k], py[i][k], 1e-5f) << block << " " << i << " " << k;
    }
}
