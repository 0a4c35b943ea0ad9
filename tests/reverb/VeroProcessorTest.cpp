// The product's processor: its channel chain (mix, predelay with tempo sync, post-EQ loudness
// compensation, levels), the maximum sub-block rule, the silent tail and automation without clicks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <vector>

#include "core/VeroProcessor.h"
#include "reverb/ChannelChain.h"
#include "reverb/VeroReverb.h"
#include "wave/EQFilter.h"
#include "wave/Input.h"

using namespace core;
using namespace params;
using namespace wave;

namespace {
constexpr int kRate = 48000;

struct Rendered
{
    std::vector<float> left, right;
};

Rendered process(
    VeroProcessor& p, const std::vector<float>& inL, const std::vector<float>& inR, int block = 256, uint32_t flags = 0)
{
    Rendered r;
    r.left.resize(inL.size());
    r.right.resize(inR.size());
    for (size_t start = 0; start < inL.size(); start += static_cast<size_t>(block)) {
        const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(block), inL.size() - start));
        const float* in[2] = { inL.data() + start, inR.data() + start };
        float* out[2] = { r.left.data() + start, r.right.data() + start };
        p.processBlock(in, 2, out, 2, n, flags);
    }
    return r;
}

std::vector<float> sine(int n, double hz, float amplitude = 0.5f)
{
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t>(i)] = amplitude * static_cast<float>(std::sin(2.0 * 3.14159265358979 * hz * i / kRate));
    return x;
}
} // namespace

TEST(VeroProcessor, FullMixRemovesTheDrySignal)
{
    VeroProcessor p(1);
    p.setSampleRate(kRate);
    p.mix.setValue(100.0f, 1);
    std::vector<float> in(kRate, 0.0f);
    in[0] = 1.0f;
    const Rendered r = process(p, in, in);
    // The earliest wet sound comes after the input diffusers and the first tap (several ms).
    for (int i = 0; i < 48; ++i)
        EXPECT_NEAR(r.left[static_cast<size_t>(i)], 0.0f, 1e-6f) << i;
    double e = 0.0;
    for (float v : r.left)
        e += v * v;
    EXPECT_GT(e, 1e-3);
}

TEST(VeroProcessor, PredelayFollowsTheTempo)
{
    VeroProcessor p(1);
    p.setSampleRate(kRate);
    std::vector<float> silence(256, 0.0f);
    // "1/8" at 120 BPM with offset 100 %: 250 ms.
    p.predelaySync.setValue(2.0f, 1);
    p.predelayOffset.setValue(0.0f, 1);
    p.setTransport(120.0f, 0.0f, 0, true);
    process(p, silence, silence);
    EXPECT_NEAR(p.predelayTime(), 250.0f, 1e-3f);
    // "1/4" at 30 BPM with offset 200 %: 4000 ms, limited to 2000 ms.
    p.predelaySync.setValue(1.0f, 1);
    p.predelayOffset.setValue(1.0f, 1);
    p.setTransport(30.0f, 1.0f, 256, true);
    process(p, silence, silence);
    EXPECT_NEAR(p.predelayTime(), 2000.0f, 1e-3f);
    // Free: the Predelay parameter's own time (0.5 gives 50 ms).
    p.predelaySync.setValue(0.0f, 1);
    p.predelay.setValue(0.5f, 1);
    process(p, silence, silence);
    EXPECT_NEAR(p.predelayTime(), 50.0f, 0.01f);
}

TEST(VeroProcessor, PredelayDelaysTheWetSignal)
{
    VeroProcessor p(1);
    p.setSampleRate(kRate);
    p.mix.setValue(100.0f, 1);
    p.predelay.setValue(0.6f, 1); // 90 ms
    std::vector<float> in(kRate / 2, 0.0f);
    in[0] = 1.0f;
    const Rendered r = process(p, in, in);
    for (int i = 0; i < kRate * 90 / 1000; ++i)
        ASSERT_EQ(r.left[static_cast<size_t>(i)], 0.0f) << i;
}

TEST(VeroProcessor, LoudnessCompensation)
{
    VeroProcessor p(1);
    p.setSampleRate(kRate);
    std::vector<float> silence(256, 0.0f);
    process(p, silence, silence);
    EXPECT_FLOAT_EQ(p.compensationGain(), 1.0f);
    // A wide +12 dB bell across the midrange lowers the gain, at most to -6 dB.
    auto& band = p.postEQ[0];
    band.state.setValue(1.0f, 1);
    band.gain.setValue(12.0f, 1);
    band.frequency.setValue(std::log2(1000.0f), 1);
    band.q.setValue(0.2f, 1); // Q = 40^-0.6: wide
    process(p, silence, silence);
    EXPECT_LT(p.compensationGain(), 0.7f);
    EXPECT_GE(p.compensationGain(), 0.5011872f);
    band.state.setValue(0.0f, 1);
    process(p, silence, silence);
    EXPECT_FLOAT_EQ(p.compensationGain(), 1.0f);
}

TEST(VeroProcessor, SubBlocksStayBelowTheShortestFeedbackDelayAtLowRates)
{
    VeroProcessor p(1);
    p.setSampleRate(44100.0f);
    EXPECT_EQ(p.maximumSubBlockLength(), 256);
    p.setSampleRate(8000.0f);
    p.space.setValue(0.0f, 1);
    std::vector<float> silence(64, 0.0f);
    process(p, silence, silence, 64);
    const int m = p.maximumSubBlockLength();
    EXPECT_LT(m, 256);
    EXPECT_GE(m, 4);
    EXPECT_EQ(m % 4, 0);
    EXPECT_LE(static_cast<float>(m), p.reverb().shortestFeedbackDelaySamples());
    // And the reverb still sounds at that rate.
    std::vector<float> in(8000, 0.0f);
    in[0] = 1.0f;
    p.mix.setValue(100.0f, 1);
    const Rendered r = process(p, in, in);
    double e = 0.0;
    for (float v : r.left) {
        ASSERT_TRUE(std::isfinite(v));
        e += v * v;
    }
    EXPECT_GT(e, 1e-4);
}

TEST(VeroProcessor, MonoOutputFollowsOutputLevelOnly)
{
    VeroProcessor p(0); // mono
    p.setSampleRate(kRate);
    ASSERT_EQ(p.channelCount(), 1);
    p.mix.setValue(0.0f, 1);
    const auto in = sine(4096, 440.0);
    float* out[1];
    std::vector<float> a(in.size()), b(in.size());
    const float* ins[1] = { in.data() };
    out[0] = a.data();
    p.processBlock(ins, 1, out, 1, static_cast<int>(in.size()), 0);
    p.outputPan.setValue(1.0f, 1);
    out[0] = b.data();
    p.processBlock(ins, 1, out, 1, static_cast<int>(in.size()), 0);
    EXPECT_EQ(a, b); // the pan does nothing in mono
    p.outputLevel.setValue(-1.0f, 1); // -inf dB: a slow ramp over the wide gain range
    for (int k = 0; k < 4; ++k)
        p.processBlock(ins, 1, out, 1, static_cast<int>(in.size()), 0);
    EXPECT_LT(std::fabs(b.back()), 1e-3f); // ramped down to silence
}

TEST(VeroProcessor, SilentInputEndsTheTail)
{
    VeroProcessor p(1);
    p.setSampleRate(kRate);
    p.space.setValue(0.0f, 1);
    p.mix.setValue(100.0f, 1);
    std::vector<float> in(256, 0.0f);
    in[0] = 1.0f;
    process(p, in, in);
    std::vector<float> silence(kRate * 6, 0.0f);
    const Rendered r = process(p, silence, silence, 256, GenericPluginProcessor::InputSilent);
    EXPECT_EQ(p.tailCountdown(), 0);
    EXPECT_EQ(r.left.back(), 0.0f);
    double early = 0.0;
    for (int i = 0; i < kRate / 4; ++i)
        early += r.left[static_cast<size_t>(i)] * r.left[static_cast<size_t>(i)];
    EXPECT_GT(early, 1e-4); // the tail was heard before the countdown ended it
}

TEST(VeroProcessor, AutomationDoesNotClick)
{
    // A smooth input: the wet and dry signals move little from sample to sample, so a jump in the
    // output would be a click.
    const int block = 64;
    const auto in = sine(kRate * 3, 110.0, 0.25f);
    size_t where = 0;
    auto worstStep = [&](const Rendered& r) {
        float worst = 0.0f;
        for (size_t i = static_cast<size_t>(kRate); i < r.left.size(); ++i) {
            const float step = std::max(std::fabs(r.left[i] - r.left[i - 1]), std::fabs(r.right[i] - r.right[i - 1]));
            if (step > worst) {
                worst = step;
                where = i;
            }
        }
        return worst;
    };
    VeroProcessor still(1);
    still.setSampleRate(kRate);
    const float baseline = worstStep(process(still, in, in, block));

    const int indexes[] = { VeroParameters::SpaceIndex, VeroParameters::DecayRateIndex, VeroParameters::BrightnessIndex,
        VeroParameters::CharacterIndex, VeroParameters::DistanceIndex, VeroParameters::StereoWidthIndex,
        VeroParameters::MixIndex, VeroParameters::PredelayIndex, VeroParameters::InputLevelIndex,
        VeroParameters::InputPanIndex, VeroParameters::OutputLevelIndex, VeroParameters::OutputPanIndex,
        VeroParameters::decayEQIndex(0, 0), VeroParameters::postEQIndex(0, 0), VeroParameters::postEQIndex(0, 2) };
    for (int index : indexes) {
        VeroProcessor p(1);
        p.setSampleRate(kRate);
        p.postEQ[0].gain.setValue(6.0f, 1);
        p.decayEQ[0].rate.setValue(1.0f, 1);
        AbstractPluginParameter* param = p.parameter(index);
        Rendered r;
        r.left.resize(in.size());
        r.right.resize(in.size());
        for (size_t start = 0; start < in.size(); start += block) {
            // Jump between the ends of the range every 0.1 s after the first second.
            if (start >= static_cast<size_t>(kRate) && start % (kRate / 10) < static_cast<size_t>(block)) {
                const bool high = (start / (kRate / 10)) % 2 == 0;
                const float lo = param->minimum(), hi = param->maximum();
                float v = high ? hi : lo;
                if (index == VeroParameters::InputLevelIndex || index == VeroParameters::OutputLevelIndex)
                    v = high ? 0.2f : -0.2f; // +-7 dB: stay in a range where the dry steps are comparable
                param->setValue(v, 1);
            }
            const float* ins[2] = { in.data() + start, in.data() + start };
            float* outs[2] = { r.left.data() + start, r.right.data() + start };
            p.processBlock(ins, 2, outs, 2, block, 0);
        }
        EXPECT_LT(worstStep(r), 3.0f * baseline + 0.01f)
            << "parameter " << index << " at sample " << where << " (" << where % (kRate / 10) << " after a change)";
    }
}

// The post EQ as the processor runs it: the chain's wet source is replaced by a test input that
// carries an impulse (the reverb is out of the path), the bands are set through the product's
// parameters, and the response of the channel's output is compared with the same chain with every
// band off (the compensation gain divided out) and with the band's curve from the one design path.
namespace {
Rendered postEQResponse(float rate, const std::function<void(VeroProcessor&)>& setup)
{
    VeroProcessor p(2);
    p.setSampleRate(rate);
    p.mix.setValue(100.0f, 1);
    setup(p);
    wave::Input wet(&p.environment());
    for (int c = 0; c < p.channelCount(); ++c)
        p.channel(c).setWetSource(&wet);
    const int settle = static_cast<int>(rate) / 2, length = 1 << 15;
    std::vector<float> x(static_cast<size_t>(settle + length), 0.0f), silence(x.size(), 0.0f);
    x[static_cast<size_t>(settle)] = 1.0f;
    std::vector<float> out[2] = { std::vector<float>(x.size()), std::vector<float>(x.size()) };
    for (size_t start = 0; start < x.size(); start += 256) {
        const int n = static_cast<int>(std::min<size_t>(256, x.size() - start));
        wet.setSource(x.data() + start, n);
        const float* in[2] = { silence.data() + start, silence.data() + start };
        float* o[2] = { out[0].data() + start, out[1].data() + start };
        p.processBlock(in, 2, o, 2, n, 0);
    }
    Rendered r;
    r.left.assign(out[0].begin() + settle, out[0].end());
    r.right.assign(out[1].begin() + settle, out[1].end());
    for (auto* h : { &r.left, &r.right })
        for (float& v : *h)
            v /= p.compensationGain();
    return r;
}

double responseDb(const std::vector<float>& h, double omega)
{
    std::complex<double> sum = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
        sum += static_cast<double>(h[n]) * std::polar(1.0, -omega * static_cast<double>(n));
    return 10.0 * std::log10(std::max(std::norm(sum), 1e-30));
}
} // namespace

TEST(VeroProcessor, PostEQRunsTheDesignedBands)
{
    struct Case
    {
        int shapeItem; // Bell, Low Shelf, Low Cut, High Shelf, High Cut
        int slopeItem; // 6, 12, 24, 48, 96 dB/oct
        float hz, gainDb, qParameter;
    };
    const Case cases[] = {
        { 0, 1, 12000.0f, 9.0f, 0.5f }, // a Bell high up: where the old design was narrower and lower
        { 1, 1, 150.0f, -6.0f, 0.5f },
        { 2, 2, 200.0f, 0.0f, 0.5f },
        { 3, 1, 8000.0f, 4.0f, 0.3f },
        { 4, 4, 5000.0f, 0.0f, 0.5f },
        { 4, 0, 18000.0f, 0.0f, 0.5f },
    };
    const AnalogFilterPrototype::Shape shapes[] = { AnalogFilterPrototype::Shape::Bell,
        AnalogFilterPrototype::Shape::LowShelf, AnalogFilterPrototype::Shape::LowCut,
        AnalogFilterPrototype::Shape::HighShelf, AnalogFilterPrototype::Shape::HighCut };
    const float slopes[] = { 0, 1, 3, 6, 8 };
    for (float rate : { 44100.0f, 48000.0f, 96000.0f }) {
        const std::vector<float> flat = postEQResponse(rate, [](VeroProcessor&) {}).left;
        for (const Case& c : cases) {
            auto setup = [&](VeroProcessor& p) {
                auto& band = p.postEQ[2];
                band.state.setValue(1.0f, 1);
                band.shape.setValue(static_cast<float>(c.shapeItem), 1);
                band.slope.setValue(static_cast<float>(c.slopeItem), 1);
                band.frequency.setValue(std::log2(c.hz), 1);
                band.gain.setValue(c.gainDb, 1);
                band.q.setValue(c.qParameter, 1);
            };
            const Rendered r = postEQResponse(rate, setup);
            const std::vector<float>& left = r.left;
            const std::vector<float>& right = r.right;
            const AnalogFilterPrototype::Shape shape = shapes[c.shapeItem];
            const float slope = AnalogFilterPrototype::isCut(shape) ? slopes[c.slopeItem] : 1.0f;
            const float q = std::pow(40.0f, 2.0f * c.qParameter - 1.0f);
            AnalogFilterPrototype proto;
            EQFilter::Coefficients k[AnalogFilterPrototype::kMaxSections];
            float mix = 1.0f;
            const int n = EQFilter::designSections(proto, shape, slope, std::log2(c.hz), c.gainDb, q, rate,
                EQFilter::CoefficientCalculation::MagnitudeMatched, k, mix);
            for (double hz = 30.0; hz < 0.4 * rate; hz *= 1.5) {
                const double w = 2.0 * 3.14159265358979 * hz / rate;
                const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
                double designed = 0.0;
                for (int s = 0; s < n; ++s)
                    designed += 10.0
                        * std::log10(std::norm(
                            (k[s].c[0] + k[s].c[1] * z1 + k[s].c[2] * z2) / (1.0 + k[s].c[3] * z1 + k[s].c[4] * z2)));
                if (designed < -60.0)
                    continue;
                const double measured = responseDb(left, w) - responseDb(flat, w);
                EXPECT_NEAR(measured, designed, 0.02) << "item " << c.shapeItem << " at " << hz << " Hz, " << rate;
                EXPECT_NEAR(responseDb(right, w) - responseDb(flat, w), measured, 1e-3); // the pair
                const double curve = 20.0
                    * std::log10(EQFilter::magnitudeResponse(shape, slope, std::log2(c.hz), c.gainDb, q, rate, hz));
                EXPECT_NEAR(measured, curve, 1.0) << "item " << c.shapeItem << " at " << hz << " Hz, " << rate;
            }
        }
    }
}
