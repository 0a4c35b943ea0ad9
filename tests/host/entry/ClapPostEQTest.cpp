// The post EQ as the built plug-in file runs it: every shape and slope a post-EQ band offers at 44.1,
// 48 and 96 kHz, set through the params extension, measured with an impulse through process with
// the reverb out of the wet path (our private test-routing extension), against the band's analog
// prototype.
#include "ImpulseMagnitude.h"
#include "PluginInstanceFixture.h"

#include "host/clap/ClapTestRouting.h"
#include "reverb/LoudnessCompensation.h"
#include "wave/AnalogFilterPrototype.h"
#include "wave/BiquadSectionDesign.h"
#include "wave/EQFilter.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace host;
using namespace wave;

namespace {

using plugin_file::Audio;
using plugin_file::PluginInstanceTest;
using Shape = AnalogFilterPrototype::Shape;

constexpr double kPi = 3.14159265358979323846;
// The framework's own tolerances for a band against its analog prototype (tests/reverb
// EQResponseTest): squared magnitude within a relative 1e-3 at a single section's match points, and
// the whole cascade within 3 dB over the audible band (above -40 dB, below 0.7 of the Nyquist
// frequency), the accuracy docs/wave.md documents.
constexpr double kMatchTolerance = 1e-3;
constexpr double kBandTolerance = 3.0;
constexpr int kResponseLength = 1 << 14;

using test::squaredMagnitudeAt;

double db(double squared)
{
    return test::squaredToDb(squared);
}

// One post EQ band as the editor offers it: shape and slope items, frequency, gain and the Q
// parameter (0 ... 1, the filter's Q is 40^(2x - 1)).
struct Band
{
    int shapeItem; // Bell, Low Shelf, Low Cut, High Shelf, High Cut
    int slopeItem; // 6, 12, 24, 48, 96 dB/oct
    float hz, gainDb, qParameter;
};

constexpr Shape kShapes[] = { Shape::Bell, Shape::LowShelf, Shape::LowCut, Shape::HighShelf, Shape::HighCut };
constexpr float kSlopes[] = { 0, 1, 3, 6, 8 };

// Every shape and slope the post EQ offers, with corners where digital bands used to part from
// their analog curves (a Bell and a High Shelf high up, cuts near the top).
const Band kBands[] = {
    { 0, 1, 12000.0f, 9.0f, 0.5f },
    { 0, 1, 300.0f, -12.0f, 0.8f },
    { 1, 1, 150.0f, -6.0f, 0.5f },
    { 3, 1, 8000.0f, 4.0f, 0.3f },
    { 2, 0, 200.0f, 0.0f, 0.5f },
    { 2, 1, 200.0f, 0.0f, 0.6f },
    { 2, 2, 200.0f, 0.0f, 0.5f },
    { 2, 3, 400.0f, 0.0f, 0.5f },
    { 2, 4, 400.0f, 0.0f, 0.5f },
    { 4, 0, 18000.0f, 0.0f, 0.5f },
    { 4, 1, 12000.0f, 0.0f, 0.7f },
    { 4, 2, 8000.0f, 0.0f, 0.5f },
    { 4, 3, 5000.0f, 0.0f, 0.5f },
    { 4, 4, 5000.0f, 0.0f, 0.5f },
};

class PostEQThroughPlugin : public PluginInstanceTest
{
protected:
    // The wet output's response to an impulse, band 3 set to `band` (none: every band off), the
    // reverb out of the wet path, Mix at 100 %.
    std::vector<float> response(double rate, const Band* band)
    {
        tinyhost::Host h;
        auto plugin = create(h);
        EXPECT_NE(plugin, nullptr);
        if (plugin == nullptr)
            return {};
        const auto* routing = plugin->extension<verro_plugin_test_routing_t>(VERRO_EXT_TEST_ROUTING);
        EXPECT_NE(routing, nullptr);
        if (routing == nullptr)
            return {};
        EXPECT_TRUE(routing->bypass_reverb(plugin->plugin(), true));
        std::vector<std::pair<std::string, double>> values = { { "Mix", 100.0 } };
        if (band != nullptr)
            values.insert(values.end(),
                { { "Post EQ Band 3 State", 1.0 }, { "Post EQ Band 3 Shape", band->shapeItem },
                    { "Post EQ Band 3 Slope", band->slopeItem }, { "Post EQ Band 3 Frequency", std::log2(band->hz) },
                    { "Post EQ Band 3 Gain", band->gainDb }, { "Post EQ Band 3 Q", band->qParameter } });
        tinyhost::InputEventList in(values.size());
        tinyhost::OutputEventList out(1024);
        for (const auto& [name, value] : values) {
            const auto id = plugin->findParameter(name);
            EXPECT_TRUE(id.has_value()) << name;
            if (id)
                in.addParamValue(0, *id, value);
        }
        EXPECT_TRUE(plugin->flush(in, out));
        EXPECT_TRUE(plugin->activate(rate, 1, 256));
        EXPECT_TRUE(plugin->startProcessing());
        // A quarter second of silence lets the compensation gain settle, then the impulse.
        const uint32_t settle = static_cast<uint32_t>(rate / 4);
        Audio input(2, settle + kResponseLength);
        input.channels[0][settle] = input.channels[1][settle] = 1.0f;
        const Audio output = run(*plugin, input, 256);
        for (const auto& channel : output.channels)
            for (uint32_t i = 0; i < settle; ++i)
                EXPECT_EQ(channel[i], 0.0f);
        // Both channels run the same band.
        EXPECT_TRUE(std::equal(output.channels[0].begin(), output.channels[0].end(), output.channels[1].begin(),
            [](float a, float b) { return std::fabs(a - b) <= 1e-6f; }));
        return std::vector<float>(output.channels[0].begin() + settle, output.channels[0].end());
    }
};

TEST_F(PostEQThroughPlugin, BandsFollowTheAnalogPrototypeAtCommonRates)
{
    double worstMatch = 0.0, worstBand = 0.0;
    int points = 0;
    for (double rate : { 44100.0, 48000.0, 96000.0 }) {
        // The flat chain gives the output level; a band's response is divided by it.
        const std::vector<float> flat = response(rate, nullptr);
        ASSERT_EQ(flat.size(), static_cast<size_t>(kResponseLength));
        const double flatGain = flat[0];
        for (size_t i = 1; i < flat.size(); ++i)
            ASSERT_EQ(flat[i], 0.0f) << "the flat wet path is a plain gain";
        ASSERT_GT(flatGain, 0.1);
        for (const Band& band : kBands) {
            const Shape shape = kShapes[band.shapeItem];
            const float slope = AnalogFilterPrototype::isCut(shape) ? kSlopes[band.slopeItem] : 1.0f;
            const float q = std::pow(40.0f, 2.0f * band.qParameter - 1.0f);
            const float octaves = std::log2(band.hz);
            const std::string where = "shape item " + std::to_string(band.shapeItem) + " slope item "
                + std::to_string(band.slopeItem) + " at " + std::to_string(band.hz) + " Hz, rate "
                + std::to_string(rate);
            const std::vector<float> h = response(rate, &band);
            ASSERT_EQ(h.size(), static_cast<size_t>(kResponseLength)) << where;
            // The loudness compensation the chain applies for this band, divided out.
            rv::LoudnessCompensation compensation(rate);
            compensation.setBand(2, true, shape, slope, octaves, band.gainDb, q);
            const double scale = flatGain * compensation.gain();
            const double scaleSquared = scale * scale;

            AnalogFilterPrototype prototype;
            EQFilter::designPrototype(prototype, shape, slope, octaves, band.gainDb, q, rate);
            // A single section meets the analog curve at DC and its three match frequencies.
            if (prototype.sectionCount() == 1) {
                BiquadSectionDesign::MatchPoints mp;
                BiquadSectionDesign::matchMagnitude(prototype.section(0), shape, false, &mp);
                if (!mp.flat && !mp.clamped && !mp.fallback)
                    for (double w : { 1e-4, mp.w1, mp.w2, mp.w3 }) {
                        const double analog = prototype.magnitudeSquared(w);
                        if (analog < 1e-6)
                            continue; // deep stop band: the 32-bit output's noise floor
                        const double measured = squaredMagnitudeAt(h, w) / scaleSquared;
                        worstMatch = std::max(worstMatch, std::fabs(measured - analog) / analog);
                        EXPECT_NEAR(measured, analog, kMatchTolerance * analog) << where << " at " << w;
                    }
            }
            // The whole band over the audible range.
            for (double fraction = 0.0005; fraction < 0.7; fraction *= 1.1) {
                const double w = fraction * kPi;
                const double analog = db(prototype.magnitudeSquared(w));
                if (analog < -40.0)
                    continue;
                const double measured = db(squaredMagnitudeAt(h, w) / scaleSquared);
                worstBand = std::max(worstBand, std::fabs(measured - analog));
                ++points;
                EXPECT_NEAR(measured, analog, kBandTolerance) << where << " at " << fraction * rate / 2 << " Hz";
            }
        }
    }
    std::printf("%d points; worst at match points %.2g (relative |H|^2), against the analog curve %.3f dB\n", points,
        worstMatch, worstBand);
}

// The routing is ours alone and harmless in a host: refused while the plug-in is active, and once set
// back the reverb is in the wet path again.
TEST_F(PostEQThroughPlugin, RoutingOnlyWhileDeactivatedAndReversible)
{
    const auto* routing = instance->extension<verro_plugin_test_routing_t>(VERRO_EXT_TEST_ROUTING);
    ASSERT_NE(routing, nullptr);
    ASSERT_TRUE(instance->activate(48000.0, 1, 256));
    EXPECT_FALSE(routing->bypass_reverb(instance->plugin(), true));
    instance->deactivate();
    EXPECT_TRUE(routing->bypass_reverb(instance->plugin(), true));
    EXPECT_TRUE(routing->bypass_reverb(instance->plugin(), false));

    // With the reverb back, an impulse rings on long after it (the routed path would end at once).
    const auto mix = instance->findParameter("Mix");
    ASSERT_TRUE(mix.has_value());
    ASSERT_TRUE(instance->activate(48000.0, 1, 256));
    ASSERT_TRUE(instance->startProcessing());
    Audio input(2, 24000);
    input.channels[0][0] = input.channels[1][0] = 1.0f;
    const Audio output = run(*instance, input, 256, { { 0, { *mix, 100.0 } } });
    float late = 0.0f;
    for (uint32_t i = 4800; i < output.frames(); ++i)
        late = std::max(late, std::fabs(output.channels[0][i]));
    EXPECT_GT(late, 1e-4f);
}

} // namespace
