/*
 * Checks EQFilter's biquad cascade against its analog prototype, along with its design rules and
 * its stability. It also covers moving controls, non-finite input, enabling, linking, skipped
 * cycles and the response of FirstOrderAllPassFilter. Rig owns an Environment and an Input and
 * runs a Producer over a signal block by block; impulse and powerAt turn such a run into a
 * frequency response. Frequencies are set as log2 of hertz, so 10 means 1024 Hz. setTarget's
 * second argument is the ramp time, and 0 means an immediate jump.
 */
#include "wave/EQFilter.h"

#include <cmath>
#include <complex>
#include <vector>

#include <gtest/gtest.h>

#include "TestNoise.h"
#include "wave/Environment.h"
#include "wave/FirstOrderAllPassFilter.h"
#include "wave/Input.h"

namespace {

using Shape = AnalogFilterPrototype::Shape;
using wave::Environment;
constexpr double kPi = 3.14159265358979323846;

struct Rig
{
    explicit Rig(float sampleRate = 48000.0f)
        : input(&env)
    {
        env.setSampleRate(sampleRate);
        env.reset(Environment::ResetKind::Active);
    }
    std::vector<float> run(wave::Producer& out, const std::vector<float>& signal, int block = 256)
    {
        std::vector<float> result;
        result.reserve(signal.size());
        input.setSource(signal.data(), static_cast<int>(signal.size()));
        // The signal is cut into blocks of the given size with a shorter last one. For example,
        // 1000 samples at 256 run as 256, 256, 256 and 232.
        for (std::size_t pos = 0; pos < signal.size(); pos += static_cast<std::size_t>(block)) {
            const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), signal.size() - pos));
            env.beginCycle();
            lastBlock = &out.fetch(n);
            for (int i = 0; i < n; ++i)
                result.push_back(lastBlock->isConstant() ? lastBlock->data()[0] : lastBlock->data()[i]);
            env.advance(n);
        }
        return result;
    }
    Environment env;
    wave::Input input;
    // The last block fetched, kept so tests can check whether the filter forwarded its input
    // block.
    const wave::Block* lastBlock = nullptr;
};

// An impulse at sample 1: a filter presets its state from the first sample (0 here).
std::vector<float> impulse(int n)
{
    std::vector<float> v(static_cast<std::size_t>(n), 0.0f);
    v[1] = 1.0f;
    return v;
}

std::vector<float> noise(int n, unsigned seed = 1)
{
    return test::noise(n, seed);
}

// |DFT|^2 of an impulse response at omega.
double powerAt(const std::vector<float>& h, double omega)
{
    std::complex<double> acc = 0.0;
    for (std::size_t n = 0; n < h.size(); ++n)
        acc += static_cast<double>(h[n]) * std::polar(1.0, -omega * static_cast<double>(n));
    return std::norm(acc); // the delay of one sample does not change the magnitude
}

void configure(EQFilter& eq, Shape shape, float slope, float f, float g, float q)
{
    eq.shape = shape;
    eq.slope = slope;
    // A ramp time of 0 sets the controls at once, so the run starts with the final design.
    eq.frequency.setTarget(f, 0.0f);
    eq.gain.setTarget(g, 0.0f);
    eq.q.setTarget(q, 0.0f);
}

// The band's measured digital response follows its analog prototype across the audio band.
TEST(EQFilter, ImpulseResponseFollowsPrototype)
{
    struct Case
    {
        Shape shape;
        float slope, f, g, q;
        double toleranceDb;
    };
    // Each case gives shape, slope, log2 frequency, gain in dB, Q and the largest allowed dB gap.
    // Bells near the top of the band and steep cuts get wider tolerances.
    const Case cases[] = {
        { Shape::Bell, 1, 10.0f, 9.0f, 1.0f, 0.05 },
        { Shape::Bell, 1, 13.5f, -12.0f, 4.0f, 0.5 },
        { Shape::LowShelf, 1, 7.0f, 6.0f, 1.0f, 0.05 },
        { Shape::HighShelf, 1, 12.5f, -9.0f, 1.0f, 0.2 },
        { Shape::HighCut, 3, 11.0f, 0.0f, 1.0f, 0.3 },
        { Shape::LowCut, 6, 8.0f, 0.0f, 1.0f, 0.05 },
        { Shape::LowCut, 0, 6.0f, 0.0f, 1.0f, 0.05 },
        { Shape::Notch, 1, 11.0f, 0.0f, 2.0f, 0.3 },
        { Shape::HighShelfFixedCorner, 0, 12.0f, -6.0f, 1.0f, 0.05 },
    };
    for (const Case& c : cases)
        for (float sr : { 44100.0f, 96000.0f }) {
            Rig rig(sr);
            EQFilter eq(&rig.env);
            eq.setInput(&rig.input);
            configure(eq, c.shape, c.slope, c.f, c.g, c.q);
            const std::vector<float> h = rig.run(eq, impulse(16384));
            double worst = 0.0;
            // Frequencies step up by 10 percent from 20 Hz, stopping below 20 kHz and below 0.45
            // of the rate, which is 19845 Hz at 44.1 kHz.
            for (double hz = 20.0; hz < 20000.0 && hz < 0.45 * sr; hz *= 1.1) {
                const double w = hz * 2.0 * kPi / sr;
                const double a = eq.prototype().magnitudeSquared(w);
                const double d = powerAt(h, w);
                if (a < 1e-5 && d < 1e-5)
                    continue; // both below -50 dB (notch depth, cut stop band)
                // The error is the dB ratio of measured to prototype power, taken as an absolute
                // value.
                worst = std::max(worst, std::fabs(10.0 * std::log10(d / a)));
            }
            EXPECT_LT(worst, c.toleranceDb) << "shape " << static_cast<int>(c.shape) << " f " << c.f << " sr " << sr;
        }
}

TEST(EQFilter, BellAtZeroDbIsBitExactAndSmallGainsBlend)
{
    Rig rig;
    EQFilter eq(&rig.env);
    eq.setInput(&rig.input);
    const std::vector<float> x = noise(1024);
    const std::vector<float> y = rig.run(eq, x);
    // An unconfigured EQFilter passes the noise through bit for bit.
    EXPECT_EQ(y, x);
    EXPECT_EQ(rig.lastBlock, rig.input.ownBlock()); // forwarded, not copied

    BiquadFilter::Coefficients sets[8];
    float mix = 0.0f;
    // At 0.03 dB, design returns one section and a mix of 0.6; at 0.001 dB it gives a mix of 0.02.
    // Both mixes equal the gain divided by 0.05. The coefficients for 0.001 dB equal those for
    // 0.01 dB.
    EXPECT_EQ(eq.design(10.0f, 0.03f, 1.0f, sets, mix), 1);
    EXPECT_NEAR(mix, 0.6f, 1e-6);
    BiquadFilter::Coefficients small[8];
    float mix2 = 0.0f;
    eq.design(10.0f, 0.001f, 1.0f, small, mix2);
    BiquadFilter::Coefficients floorDesign[8];
    float mix3 = 0.0f;
    eq.design(10.0f, 0.01f, 1.0f, floorDesign, mix3);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(small[0].c[k], floorDesign[0].c[k]); // designed at 0.01 dB at the least
    EXPECT_NEAR(mix2, 0.02f, 1e-6);
}

TEST(EQFilter, SectionCountsAndClamps)
{
    Rig rig;
    EQFilter eq(&rig.env);
    eq.setInput(&rig.input);
    BiquadFilter::Coefficients a[8], b[8];
    float mix;
    eq.shape = Shape::LowCut;
    eq.slope = 8.0f;
    // A LowCut slope of 8 gives 8 sections. Slope 0 gives a single first-order section, whose
    // coefficients stay the same for Q 0.3 and Q 9.
    EXPECT_EQ(eq.design(8.0f, 0.0f, 1.0f, a, mix), 8);
    eq.slope = 0.0f;
    EXPECT_EQ(eq.design(8.0f, 0.0f, 0.3f, a, mix), 1);
    eq.design(8.0f, 0.0f, 9.0f, b, mix);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(a[0].c[k], b[0].c[k]); // first order: Q has no effect
    eq.shape = Shape::Bell;
    eq.slope = 1.0f;
    eq.design(10.0f, 45.0f, 1.0f, a, mix);
    eq.design(10.0f, 30.0f, 1.0f, b, mix);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(a[0].c[k], b[0].c[k]); // gains clamp to +-30 dB
    // Without kOptionContinuousSlope the slope becomes a whole number, so 3.4 is used as 3.
    eq.slope = 3.4f;
    EXPECT_EQ(eq.effectiveSlope(), 3.0f);
    eq.setOptions(EQFilter::kOptionContinuousSlope);
    EXPECT_EQ(eq.effectiveSlope(), 3.4f);
}

TEST(EQFilter, ExtremeSettingsStayStableAtEveryCalculation)
{
    // Sweeps every coefficient calculation, every shape, frequencies from 1 Hz (log2 0) to 32768
    // Hz (log2 15) and both extreme Qs, all with slope 8 and +30 dB.
    for (auto calc : { EQFilter::CoefficientCalculation::MagnitudeMatched, EQFilter::CoefficientCalculation::Bilinear,
             EQFilter::CoefficientCalculation::BilinearBandCompensated })
        for (Shape shape : { Shape::HighCut, Shape::LowCut, Shape::LowShelf, Shape::HighShelf, Shape::Bell,
                 Shape::Notch, Shape::HighShelfFixedCorner })
            for (float f : { 0.0f, 4.0f, 15.0f })
                for (float q : { 0.025f, 40.0f }) {
                    Rig rig(44100.0f);
                    EQFilter eq(&rig.env);
                    eq.setInput(&rig.input);
                    eq.coefficientCalculation = calc;
                    configure(eq, shape, 8.0f, f, 30.0f, q);
                    const std::vector<float> y = rig.run(eq, impulse(4096));
                    // Output must stay finite and below 1e4 through the whole impulse response.
                    for (float v : y)
                        ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 1e4) << static_cast<int>(shape) << " f " << f;
                    // Every section's poles lie inside the unit circle.
                    const BiquadFilter::Coefficients* k = eq.currentCoefficients();
                    for (int s = 0; s < eq.sectionCount(); ++s) {
                        // The cascade test's recursion shows the denominator is 1 + c[3]z^-1 +
                        // c[4]z^-2. Its poles lie inside the unit circle exactly when |c[4]| < 1
                        // and |c[3]| < 1 + c[4].
                        EXPECT_LT(std::fabs(k[s].c[4]), 1.0)
                            << static_cast<int>(shape) << " calc " << static_cast<int>(calc);
                        EXPECT_LT(std::fabs(k[s].c[3]), 1.0 + k[s].c[4]) << static_cast<int>(shape) << " f " << f;
                    }
                }
}

TEST(EQFilter, MovingFrequencyRedesignsWithoutClicks)
{
    Rig rig;
    EQFilter eq(&rig.env);
    eq.setInput(&rig.input);
    configure(eq, Shape::Bell, 1, 7.0f, 12.0f, 2.0f);
    std::vector<float> sine(48000);
    for (std::size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.5f * static_cast<float>(std::sin(2.0 * kPi * 1000.0 * static_cast<double>(i) / 48000.0));
    // The first 0.1 s lets the bell settle at 128 Hz (log2 7) before the sweep begins.
    rig.run(eq, std::vector<float>(sine.begin(), sine.begin() + 4800));
    eq.frequency.setTarget(13.0f, 500.0f); // sweep 6 octaves in 0.5 s
    const std::vector<float> y = rig.run(eq, std::vector<float>(sine.begin() + 4800, sine.end()));
    // A slowly swept bell on a sine: the envelope changes, but sample steps stay like the sine's.
    double worstStep = 0.0;
    for (std::size_t i = 1; i < y.size(); ++i)
        worstStep = std::max(worstStep, static_cast<double>(std::fabs(y[i] - y[i - 1])));
    // A 1 kHz sine of amplitude 0.5 changes by at most 0.5·2π·1000/48000 per sample, about 0.065.
    // So the limit of 4.2 times that is about 0.275.
    const double sineStep = 0.5 * 2.0 * kPi * 1000.0 / 48000.0;
    EXPECT_LT(worstStep, 4.2 * sineStep); // at most the bell's +12 dB (x4) on the sine's slope
}

TEST(EQFilter, PerSampleGainFollowsBrackets)
{
    Rig rig;
    EQFilter eq(&rig.env);
    eq.setInput(&rig.input);
    eq.perSampleGain = true;
    configure(eq, Shape::Bell, 1, 10.0f, -6.0f, 1.0f);
    const std::vector<float> x = noise(24000, 3);
    // The first 4800 samples settle the bell at −6 dB. The gain then ramps to +6 dB with a ramp
    // time of 100.
    rig.run(eq, std::vector<float>(x.begin(), x.begin() + 4800));
    eq.gain.setTarget(6.0f, 100.0f);
    const std::vector<float> y = rig.run(eq, std::vector<float>(x.begin() + 4800, x.end()));
    for (float v : y)
        ASSERT_TRUE(std::isfinite(v));
    // Settled at +6 dB: equal to a fresh filter at +6 dB.
    Rig ref;
    EQFilter fixed(&ref.env);
    fixed.setInput(&ref.input);
    configure(fixed, Shape::Bell, 1, 10.0f, 6.0f, 1.0f);
    const std::vector<float> z = ref.run(fixed, x);
    // y starts at input sample 4800, so y[i] lines up with z[i + 4800]. Only the last 100 samples
    // are compared, long after the ramp has ended.
    for (std::size_t i = y.size() - 100; i < y.size(); ++i)
        EXPECT_NEAR(y[i], z[i + 4800], 1e-4);
}

// The cascade runs its sections as a wavefront; the result must equal running them one by one.
TEST(BiquadFilter, CascadeEqualsSectionsInTurn)
{
    // Slopes 3 to 8 give several sections, and block sizes 3 and 100 make the wavefront cross
    // block boundaries at uneven points.
    for (float slope : { 3.0f, 5.0f, 7.0f, 8.0f })
        for (int block : { 256, 3, 100 }) {
            Rig rig;
            EQFilter eq(&rig.env);
            eq.setInput(&rig.input);
            configure(eq, Shape::HighCut, slope, 11.0f, 0.0f, 2.0f);
            std::vector<float> x = noise(1024, 11);
            x[0] = 0.0f; // no start preset: all states begin at 0
            const std::vector<float> y = rig.run(eq, x, block);
            const int sections = eq.sectionCount();
            // The reference runs each section over the whole signal in double, one section after
            // another.
            std::vector<double> w(x.begin(), x.end());
            for (int s = 0; s < sections; ++s) {
                const double* c = eq.currentCoefficients()[s].c;
                double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
                for (double& v : w) {
                    const double out = c[0] * v + c[1] * x1 + c[2] * x2 - c[3] * y1 - c[4] * y2;
                    x2 = x1;
                    x1 = v;
                    y2 = y1;
                    y1 = out;
                    v = out;
                }
            }
            // The comparison is exact, so any change in the cascade's arithmetic order or
            // precision fails here.
            for (std::size_t i = 0; i < x.size(); ++i)
                ASSERT_EQ(y[i], static_cast<float>(w[i])) << "slope " << slope << " block " << block << " sample " << i;
        }
}

TEST(BiquadFilter, StateVariableFormMatchesDirectForm)
{
    for (Shape shape : { Shape::Bell, Shape::LowCut, Shape::HighShelfFixedCorner }) {
        Rig a, b;
        EQFilter df(&a.env), svf(&b.env);
        df.setInput(&a.input);
        svf.setInput(&b.input);
        // Both filters share settings and input and differ only in topology, so their outputs must
        // agree within 1e-4.
        svf.setTopology(BiquadFilter::Topology::StateVariable);
        configure(df, shape, shape == Shape::LowCut ? 6.0f : 0.0f, 9.0f, 7.0f, 2.0f);
        configure(svf, shape, shape == Shape::LowCut ? 6.0f : 0.0f, 9.0f, 7.0f, 2.0f);
        const std::vector<float> x = noise(4096, 7);
        const std::vector<float> y1 = a.run(df, x), y2 = b.run(svf, x);
        for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR(y1[i], y2[i], 1e-4) << static_cast<int>(shape) << " " << i;
    }
}

TEST(BiquadFilter, StartsWithoutStepAndRecoversFromNonFiniteInput)
{
    Rig rig;
    EQFilter eq(&rig.env);
    eq.setInput(&rig.input);
    configure(eq, Shape::LowShelf, 1, 8.0f, 6.0f, 1.0f);
    std::vector<float> dc(512, 0.5f);
    std::vector<float> y = rig.run(eq, dc);
    // exp(6 × 0.1151292546497023) is about 1.995, the gain this test expects from the +6 dB low
    // shelf at DC.
    const float gain = static_cast<float>(std::exp(6.0 * 0.1151292546497023));
    EXPECT_NEAR(y[0], 0.5f * gain, 1e-3); // steady state from the first sample
    EXPECT_NEAR(y[300], 0.5f * gain, 1e-3);

    dc[10] = NAN;
    dc[11] = INFINITY;
    rig.run(eq, dc);
    // The NaN and the infinity at samples 10 and 11 must trigger at least one reset of the state.
    EXPECT_GE(eq.nonFiniteResets(), 1);
    y = rig.run(eq, std::vector<float>(512, 0.5f));
    for (float v : y)
        ASSERT_TRUE(std::isfinite(v));
    // After a fresh run of 0.5, the output is finite and back at the shelf's steady value.
    EXPECT_NEAR(y.back(), 0.5f * gain, 1e-3);
}

TEST(BiquadFilter, EnableCrossfadeAndBypass)
{
    Rig rig(48000.0f);
    EQFilter eq(&rig.env);
    eq.setInput(&rig.input);
    configure(eq, Shape::Bell, 1, 12.0f, 12.0f, 1.0f);
    eq.enabled = false; // nothing processed since the mark: switches at once
    rig.run(eq, noise(256, 5));
    // While disabled, the filter forwards its input block instead of copying it.
    EXPECT_EQ(rig.lastBlock, rig.input.ownBlock());
    eq.enabled = true; // now a 20 ms crossfade: 960 samples
    const std::vector<float> x = noise(2048, 6);
    const std::vector<float> y = rig.run(eq, x);
    // The wet path starts afresh at the switch, like a new filter fed the same signal.
    Rig ref(48000.0f);
    EQFilter wetOnly(&ref.env);
    wetOnly.setInput(&ref.input);
    configure(wetOnly, Shape::Bell, 1, 12.0f, 12.0f, 1.0f);
    const std::vector<float> wet = ref.run(wetOnly, x);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const float diff = wet[i] - x[i];
        // Samples where the wet path barely differs from the dry one are skipped, since the mix
        // estimate would divide by almost nothing.
        if (std::fabs(diff) < 0.05f)
            continue;
        // Solves y = x + mix·(wet − x) for mix, which should rise by 1/960 per sample. Sample 479
        // gives 0.5, and from sample 959 on the mix is 1.
        const float mix = (y[i] - x[i]) / diff;
        EXPECT_NEAR(mix, std::min(1.0f, static_cast<float>(i + 1) / 960.0f), 2e-3) << i;
    }
}

TEST(BiquadFilter, LinkedPartnerUsesLeaderCoefficients)
{
    Rig rig;
    wave::Input right(&rig.env);
    EQFilter l(&rig.env), r(&rig.env);
    l.setInput(&rig.input);
    r.setInput(&right);
    // Linking with true makes l the leader, whose coefficients r uses.
    l.link(&r, true);
    configure(l, Shape::Bell, 1, 9.0f, 10.0f, 3.0f);
    // The follower's own controls are ignored.
    configure(r, Shape::LowCut, 8, 12.0f, 0.0f, 1.0f);
    const std::vector<float> x = noise(1024, 9);
    // Both inputs read the same noise, so equal outputs show equal coefficients and equal state
    // handling.
    right.setSource(x.data(), 1024);
    rig.input.setSource(x.data(), 1024);
    for (int pos = 0; pos < 1024; pos += 256) {
        rig.env.beginCycle();
        const wave::Block& br = r.fetch(256); // the follower pulled first
        const wave::Block& bl = l.fetch(256);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(br.data()[i], bl.data()[i]);
        rig.env.advance(256);
    }
}

TEST(BiquadFilter, SkippedCyclesClearState)
{
    Rig rig;
    EQFilter eq(&rig.env);
    eq.setInput(&rig.input);
    configure(eq, Shape::HighCut, 1, 6.0f, 0.0f, 1.0f);
    rig.run(eq, std::vector<float>(1024, 1.0f));
    rig.env.beginCycle();
    // Advancing a cycle with true and no fetch in between marks it as skipped. The state charged
    // by 1024 samples of 1.0 must then be cleared.
    rig.env.advance(256, true);
    const std::vector<float> y = rig.run(eq, std::vector<float>(256, 0.0f));
    for (float v : y)
        EXPECT_EQ(v, 0.0f); // no ringing from before the skip
}

TEST(FirstOrderAllPassFilter, UnitMagnitudeAndQuarterPhaseAtFrequency)
{
    for (bool inv : { false, true }) {
        Rig rig(48000.0f);
        FirstOrderAllPassFilter ap(&rig.env);
        ap.setInput(&rig.input);
        ap.invert = inv;
        // The all-pass corner is set to 3000 Hz, given as log2 of hertz.
        ap.frequency.setTarget(std::log2(3000.0f), 0.0f);
        const std::vector<float> h = rig.run(ap, impulse(8192));
        for (double hz : { 50.0, 3000.0, 15000.0 })
            EXPECT_NEAR(powerAt(h, hz * 2.0 * kPi / 48000.0), 1.0, 1e-4);
        std::complex<double> acc = 0.0;
        const double w = 3000.0 * 2.0 * kPi / 48000.0;
        for (std::size_t n = 0; n < h.size(); ++n)
            acc += static_cast<double>(h[n]) * std::polar(1.0, -w * static_cast<double>(n));
        // Multiplying by e^(iω) cancels the e^(−iω) factor that the delayed impulse adds, leaving
        // the filter's own phase.
        acc *= std::polar(1.0, w); // remove the one-sample delay of the impulse
        EXPECT_NEAR(std::fabs(std::arg(acc)), kPi / 2.0, 1e-3);
        double sum = 0.0; // DC gain -1 (or +1 inverted)
        // The sum of the impulse response is the filter's response at DC.
        for (float v : h)
            sum += v;
        EXPECT_NEAR(sum, inv ? 1.0 : -1.0, 1e-3);
    }
}

} // namespace
