// The curves the display draws are the filters the audio runs: every post EQ shape and slope, and
// every decay-rate EQ shape, sampled on the display's own device columns, agree within 0.1 dB with
// the magnitude response of the filter the audio designs from the same parameters, wherever the
// response is above -60 dB; the digital sections the post EQ runs stay within half a dB of the drawn
// curve up to a quarter of the sample rate, wherever it is above -24 dB.

#include "DisplayFixture.h"

#include "params/ItemEnableState.h"
#include "wave/EQFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

using namespace editor;
using namespace params;
using namespace wave;

namespace {

using displaytest::DisplayFixture;
using Shape = AnalogFilterPrototype::Shape;
using Slope = EQFilter::Slope;

constexpr double kToleranceDb = 0.1;
// The magnitude-matched digital sections stay this close to their analog prototype up to fs / 4
// (the largest difference measured is recorded as max_digital_db; about 0.2 dB, on steep cuts high up).
constexpr double kDigitalToleranceDb = 0.5;
constexpr double kDigitalFloorDb = -24.0;
constexpr double kFloorDb = -60.0;
constexpr double kRate = 48000.0;
constexpr double kDbPerDoubling = 6.020599913279624;

// |wet H(e^jw) + (1 - wet)| of the digital cascade the audio runs.
double digitalDb(const EQFilter::Coefficients* sections, int count, float wet, double hz)
{
    const double w = 2.0 * std::numbers::pi * hz / kRate;
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
    std::complex<double> h = 1.0;
    for (int i = 0; i < count; ++i) {
        const double* c = sections[i].c;
        h *= (c[0] + c[1] * z1 + c[2] * z2) / (1.0 + c[3] * z1 + c[4] * z2);
    }
    return 20.0 * std::log10(std::abs(double(wet) * h + (1.0 - double(wet))));
}

struct Setting
{
    float frequency; // octaves
    float gain; // post: dB; decay: the rate (log2 of the ratio)
    float q; // the parameter's 0..1 value
};

const Setting kSettings[] = { { 6.64f, 9.0f, 0.5f }, { 9.97f, -12.0f, 0.7f }, { 12.3f, 4.5f, 0.3f } };

} // namespace

TEST(EQCurves, PostEQCurveOfEveryShapeAndSlopeIsTheAudioFiltersResponse)
{
    DisplayFixture f;
    ReverbDisplay& d = *f.display;
    EQParameterSet& band = f.plugin.postEQ[2];
    band.state.setValue(static_cast<float>(ItemEnableState::Enabled), 0);
    const std::vector<Shape> shapes = band.shape.itemTable();
    const std::vector<Slope> slopes = band.slope.itemTable();
    int compared = 0;
    double maxDigital = 0.0;
    for (size_t s = 0; s < shapes.size(); ++s)
        for (size_t k = 0; k < slopes.size(); ++k) {
            if (!AnalogFilterPrototype::isCut(shapes[s]) && k > 0)
                continue;
            for (const Setting& setting : kSettings) {
                band.shape.setValue(static_cast<float>(s), 0);
                band.slope.setValue(static_cast<float>(k), 0);
                band.frequency.setValue(setting.frequency, 0);
                band.gain.setValue(setting.gain, 0);
                band.q.setValue(setting.q, 0);
                const std::vector<double>& hz = d.columnFrequencies();
                const std::vector<double>& drawn = d.resultCurve(ReverbDisplay::kPostGroup)->values;
                ASSERT_EQ(hz.size(), drawn.size());
                // The audio's settings, written out here from the parameter table: the filter's own Q
                // curve 40^(2x - 1) and the slope of the cuts (12 dB/oct for every other shape).
                const float slope = AnalogFilterPrototype::isCut(shapes[s]) ? static_cast<float>(slopes[k]) : 1.0f;
                const float q = std::pow(40.0f, 2.0f * setting.q - 1.0f);
                AnalogFilterPrototype prototype;
                EQFilter::Coefficients sections[AnalogFilterPrototype::kMaxSections];
                float wet = 1.0f;
                const int n = EQFilter::designSections(prototype, shapes[s], slope, setting.frequency, setting.gain, q,
                    kRate, EQFilter::CoefficientCalculation::MagnitudeMatched, sections, wet);
                for (size_t c = 0; c < hz.size(); ++c) {
                    const double analog = 20.0
                        * std::log10(EQFilter::magnitudeResponse(
                            shapes[s], slope, setting.frequency, setting.gain, q, kRate, hz[c]));
                    if (analog > kFloorDb) {
                        ASSERT_NEAR(drawn[c], analog, kToleranceDb)
                            << "shape " << int(shapes[s]) << " slope " << slope << " at " << hz[c] << " Hz";
                        ++compared;
                    }
                    // The digital sections follow the curve up to half the Nyquist frequency.
                    if (hz[c] <= kRate / 4.0 && analog > kDigitalFloorDb) {
                        maxDigital = std::max(maxDigital, std::abs(drawn[c] - digitalDb(sections, n, wet, hz[c])));
                        ASSERT_NEAR(drawn[c], digitalDb(sections, n, wet, hz[c]), kDigitalToleranceDb)
                            << "digital, shape " << int(shapes[s]) << " slope " << slope << " at " << hz[c] << " Hz";
                    }
                }
            }
        }
    EXPECT_GT(compared, 10000);
    RecordProperty("max_digital_db", std::to_string(maxDigital));
}

TEST(EQCurves, DecayCurveOfEveryShapeIsTheReverbsBandInLog2Units)
{
    DisplayFixture f;
    ReverbDisplay& d = *f.display;
    DecayEQParameterSet& band = f.plugin.decayEQ[4];
    band.state.setValue(static_cast<float>(ItemEnableState::Enabled), 0);
    const std::vector<Shape> shapes = band.shape.itemTable();
    for (size_t s = 0; s < shapes.size(); ++s)
        for (const Setting& setting : kSettings) {
            const float rate = setting.gain > 0.0f ? 0.8f : -1.5f;
            band.shape.setValue(static_cast<float>(s), 0);
            band.frequency.setValue(setting.frequency, 0);
            band.rate.setValue(rate, 0);
            band.q.setValue(setting.q, 0);
            const std::vector<double>& hz = d.columnFrequencies();
            const std::vector<double>& drawn = d.resultCurve(ReverbDisplay::kDecayGroup)->values;
            const bool shelf = shapes[s] == Shape::LowShelf || shapes[s] == Shape::HighShelf;
            const float q
                = std::min(std::clamp(std::pow(20.0f, 2.0f * setting.q - 1.0f), 0.05f, 20.0f), shelf ? 1.0f : 20.0f);
            const float gainDb = static_cast<float>(20.0 * std::log10(std::exp2(double(rate))));
            for (size_t c = 0; c < hz.size(); ++c) {
                const double db = 20.0
                    * std::log10(
                        EQFilter::magnitudeResponse(shapes[s], 1.0f, setting.frequency, gainDb, q, kRate, hz[c]));
                if (db > kFloorDb) {
                    ASSERT_NEAR(drawn[c] * kDbPerDoubling, db, kToleranceDb)
                        << "shape " << int(shapes[s]) << " at " << hz[c] << " Hz";
                }
            }
            // At its own frequency a bell reads exactly its rate.
            if (shapes[s] == Shape::Bell) {
                const double at = std::exp2(double(setting.frequency));
                double best = 1e9, value = 0.0;
                for (size_t c = 0; c < hz.size(); ++c)
                    if (std::abs(std::log2(hz[c] / at)) < best) {
                        best = std::abs(std::log2(hz[c] / at));
                        value = drawn[c];
                    }
                EXPECT_NEAR(value, rate, 0.02);
            }
        }
}

TEST(EQCurves, BandsAtTheirLimitsDrawFiniteCurvesInsideTheDisplay)
{
    DisplayFixture f;
    ReverbDisplay& d = *f.display;
    for (int b = 0; b < 6; ++b) {
        EQParameterSet& post = f.plugin.postEQ[b];
        post.state.setValue(static_cast<float>(ItemEnableState::Enabled), 0);
        post.shape.setValue(static_cast<float>(b % 5), 0);
        post.slope.setValue(4.0f, 0);
        post.frequency.setValue(b % 2 == 0 ? post.frequency.minimum() : post.frequency.maximum(), 0);
        post.gain.setValue(b % 3 == 0 ? 30.0f : -30.0f, 0);
        post.q.setValue(b % 2 == 0 ? 0.0f : 1.0f, 0);
        DecayEQParameterSet& decay = f.plugin.decayEQ[b];
        decay.state.setValue(static_cast<float>(ItemEnableState::Enabled), 0);
        decay.shape.setValue(static_cast<float>(b % 4), 0);
        decay.frequency.setValue(b % 2 == 0 ? decay.frequency.maximum() : decay.frequency.minimum(), 0);
        decay.rate.setValue(b % 2 == 0 ? 1.0f : -3.0f, 0);
        decay.q.setValue(b % 2 == 0 ? 1.0f : 0.0f, 0);
    }
    d.updateCurves();
    for (int group : { ReverbDisplay::kPostGroup, ReverbDisplay::kDecayGroup }) {
        const EQController::ResultCurve& r = *d.resultCurve(group);
        for (int c = 0; c < r.graph.count(); ++c) {
            ASSERT_TRUE(std::isfinite(r.graph.values()[c]));
            ASSERT_GE(r.graph.values()[c], -1.0f);
            ASSERT_LE(r.graph.values()[c], d.height() + 1.0f);
        }
    }
    for (int b = 0; b < d.bandCount(); ++b) {
        EXPECT_TRUE(std::isfinite(d.band(b).handle.x));
        EXPECT_TRUE(std::isfinite(d.band(b).handle.y));
    }
}
