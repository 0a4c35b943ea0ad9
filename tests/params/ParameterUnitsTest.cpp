/*
 * Tests the unit objects that format and parse FloatPluginParameter values in hertz, exponential
 * frequency, time, decibels, octaves, percent, ratio and slope, plus the lookup of units by label.
 * When parsing, a unit takes suffixes with factors, bare numbers and percentages of the range, and
 * the result is clamped to the parameter's range. expectParses runs a table of texts against one
 * parameter.
 */
#include "params/ParameterUnits.h"
#include "params/FloatPluginParameter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace params;

namespace {

struct ParseCase
{
    const char* text;
    bool ok;
    double expected; // internal value
};

// Each case checks the success flag and, on success, the stored value within tolerance; on failure
// out must still hold the sentinel -12345.
void expectParses(const FloatPluginParameter& parameter, std::initializer_list<ParseCase> cases, double tolerance)
{
    for (const ParseCase& c : cases) {
        float out = -12345.0f;
        EXPECT_EQ(parameter.parse(c.text, out), c.ok) << parameter.name() << ": \"" << c.text << "\"";
        if (c.ok) {
            EXPECT_NEAR(out, c.expected, tolerance) << parameter.name() << ": \"" << c.text << "\"";
        } else {
            EXPECT_EQ(out, -12345.0f) << "a failed parse leaves the output alone";
        }
    }
}

TEST(ParameterUnits, HzParsesSuffixesAndNoteNames)
{
    FloatPluginParameter hz("Hz", 10.0f, 30000.0f, 1000.0f);
    hz.setUnit(&HzParameterUnit::instance());
    EXPECT_EQ(hz.label(), "Hz");
    EXPECT_EQ(hz.valueText(1000.0f), "1000.0 Hz");
    EXPECT_EQ(hz.valueText(55.0f), "55.000 Hz");
    // Suffixes scale the number, so "2k" and "1,5k" give 2000 and 1500, A4 gives 440 Hz, and "50%"
    // gives 10 + 0.5 * (30000 - 10) = 15005; a time suffix or an unknown note fails.
    expectParses(hz,
        {
            { "2k", true, 2000.0 },
            { "2 kHz", true, 2000.0 },
            { "2khz", true, 2000.0 },
            { "1,5k", true, 1500.0 },
            { "440", true, 440.0 },
            { "440 Hz", true, 440.0 },
            { "A4", true, 440.0 },
            { "D#3", true, 155.563 },
            { "50%", true, 15005.0 }, // half of the range
            { "5 ms", false, 0.0 },
            { "H4", false, 0.0 },
            { "", false, 0.0 },
        },
        0.01);
}

TEST(ParameterUnits, ExpFreqHoldsOctavesAboveOneHz)
{
    // The stored value is log2 of the frequency in Hz, so 9.9657843 shows as about 1000 Hz.
    FloatPluginParameter freq("Freq", static_cast<float>(std::log2(10.0)), static_cast<float>(std::log2(30000.0)),
        static_cast<float>(std::log2(1000.0)));
    freq.setUnit(&ExpFreqParameterUnit::instance());
    EXPECT_EQ(freq.valueText(freq.defaultValue()), "1000.0 Hz");
    EXPECT_NEAR(freq.toDisplay(9.9657843f), 1000.0, 0.01);
    // A4 gives log2(440) = 8.78136, and A-1, five octaves lower, gives 3.78136; 1 Hz gives 0,
    // clamped up to log2(10).
    expectParses(freq,
        {
            { "2k", true, std::log2(2000.0) }, { "100", true, std::log2(100.0) }, { "A4", true, 8.78136 },
            { "A-1", true, 3.78136 }, // 13.75 Hz
            { "1 Hz", true, std::log2(10.0) }, // limited to the range
        },
        0.001);
}

TEST(ParameterUnits, ExpFreqWithZeroRunsDownToZeroHz)
{
    using U = ExpFreqWithZeroParameterUnit;
    // From -3 upward the tested values follow 2^x; below that another curve takes over, since
    // 0.0625 Hz maps to about -4.32 rather than -4, reaching 0 Hz near -5.64 and staying there.
    // fromHz treats negative input like 0.
    EXPECT_DOUBLE_EQ(U::toHz(0.0), 1.0);
    EXPECT_NEAR(U::toHz(-3.0), 0.125, 1e-6);
    EXPECT_NEAR(U::toHz(-3.0000001), 0.125, 1e-6); // continuous at the join
    EXPECT_DOUBLE_EQ(U::toHz(-5.643856), 0.0);
    EXPECT_DOUBLE_EQ(U::toHz(-10.0), 0.0);
    EXPECT_NEAR(U::fromHz(0.0), -5.643856, 1e-9);
    EXPECT_NEAR(U::fromHz(-1.0), -5.643856, 1e-9);
    EXPECT_NEAR(U::fromHz(0.0625), -4.321928, 1e-5);
    EXPECT_NEAR(U::fromHz(1000.0), std::log2(1000.0), 1e-12);
    for (double x : { -5.0, -4.0, -3.5, -2.0, 3.0 }) {
        EXPECT_NEAR(U::fromHz(U::toHz(x)), x, 1e-5) << x;
    }
}

TEST(ParameterUnits, MsTextAndBareNumbers)
{
    FloatPluginParameter ms("Time", 200.0f, 10000.0f, 500.0f);
    ms.setUnit(&MsParameterUnit::instance());
    EXPECT_EQ(ms.valueText(250.0f), "250.0 ms");
    EXPECT_EQ(ms.valueText(1500.0f), "1.500 sec"); // the unit's text is complete
    // A bare number fitting 200..10000 is taken as milliseconds, and one below the range as
    // seconds, so "0.5" becomes 500 ms.
    expectParses(ms,
        {
            { "3 s", true, 3000.0 },
            { "3s", true, 3000.0 },
            { "3 sec", true, 3000.0 },
            { "250 ms", true, 250.0 },
            { "250", true, 250.0 },
            { "0.5", true, 500.0 }, // below the range: seconds
            { "2 min", false, 0.0 },
        },
        0.001);
    // With 2000 ms set, "3" reads as 3 s while "300" stays 300 ms.
    ms.setValue(2000.0f, 0);
    expectParses(ms, { { "3", true, 3000.0 }, { "300", true, 300.0 } }, 0.001); // seconds while more than 1 s is set
}

TEST(ParameterUnits, SecTextAndBareNumbers)
{
    FloatPluginParameter sec("Time", 0.01f, 10.0f, 0.5f);
    sec.setUnit(&SecParameterUnit::instance());
    // 1.5 s shows in seconds and 0.25 s as 250.0 ms.
    EXPECT_EQ(sec.valueText(1.5f), "1.500 sec");
    EXPECT_EQ(sec.valueText(0.25f), "250.0 ms");
    // On 0.01..10 s, "20" above the range and "300" both read as milliseconds, giving 0.02 and 0.3
    // s, while "0.2" fits and stays seconds.
    expectParses(sec,
        {
            { "500 ms", true, 0.5 },
            { "2 s", true, 2.0 },
            { "20", true, 0.02 }, // above the range: milliseconds
            { "300", true, 0.3 }, // below one second set: milliseconds
            { "0.2", true, 0.2 },
        },
        1e-6);
    sec.setValue(2.0f, 0);
    expectParses(sec, { { "3", true, 3.0 } }, 1e-6);
}

TEST(ParameterUnits, DecibelsAndRatios)
{
    FloatPluginParameter gain("Gain", -30.0f, 30.0f, 0.0f);
    gain.setUnit(&DBParameterUnit::dB());
    // Positive gains get a plus sign, and -0.001 rounds to "0.00 dB" without a minus.
    EXPECT_EQ(gain.valueText(3.0f), "+3.00 dB");
    EXPECT_EQ(gain.valueText(0.0f), "0.00 dB");
    EXPECT_EQ(gain.valueText(-0.001f), "0.00 dB");
    // A ratio with x or * converts as 20 * log10(ratio): 2 gives 6.0206 dB and 0.5 gives -6.0206
    // dB, while 0 gives -180 dB, clamped to -30.
    expectParses(gain,
        {
            { "2x", true, 6.0206 },
            { "0.5*", true, -6.0206 },
            { "-6 dB", true, -6.0 },
            { "-6dB", true, -6.0 },
            { "+3.00 dB", true, 3.0 },
            { "3", true, 3.0 },
            { "0x", true, -30.0 }, // -180 dB, limited to the range
            { "100 dB", true, 30.0 },
            { "3 Hz", false, 0.0 },
        },
        1e-4);
    // ratioToDB floors tiny ratios at -180 dB and uses the size of a negative ratio, so -10 gives
    // 20 dB.
    EXPECT_DOUBLE_EQ(DBParameterUnitBase::ratioToDB(0.0), -180.0);
    EXPECT_DOUBLE_EQ(DBParameterUnitBase::ratioToDB(1e-12), -180.0);
    EXPECT_NEAR(DBParameterUnitBase::ratioToDB(-10.0), 20.0, 1e-12);

    FloatPluginParameter truePeak("Ceiling", -20.0f, 0.0f, -1.0f);
    truePeak.setUnit(&DBParameterUnit::dBTP());
    EXPECT_EQ(truePeak.valueText(-1.0f), "-1.00 dBTP");

    // The range unit shows "3.00 dB" without the plus sign the gain unit adds.
    FloatPluginParameter range("Range", 0.0f, 60.0f, 3.0f);
    range.setUnit(&DBRangeParameterUnit::instance());
    EXPECT_EQ(range.valueText(3.0f), "3.00 dB");
}

TEST(ParameterUnits, OctavesShowSemitones)
{
    FloatPluginParameter pitch("Pitch", -2.0f, 2.0f, 0.0f);
    // Values are stored in octaves and shown in semitones, so 1.0 shows as 12.000; "notes" count
    // as semitones, 50 cents is half a semitone, and a bare number reads as semitones.
    pitch.setUnit(&OctavesParameterUnit::instance());
    EXPECT_EQ(pitch.valueText(1.0f), "12.000 semitones");
    expectParses(pitch,
        {
            { "1 oct", true, 1.0 },
            { "-1 octave", true, -1.0 },
            { "7 semitones", true, 7.0 / 12.0 },
            { "7 semitone", true, 7.0 / 12.0 },
            { "3 notes", true, 0.25 },
            { "50 cents", true, 0.5 / 12.0 },
            { "12", true, 1.0 },
        },
        1e-6);
}

TEST(ParameterUnits, PlainNumberUnits)
{
    FloatPluginParameter percent("Amount", 0.0f, 1.0f, 0.5f);
    percent.setLinearDisplayRange(0.0, 100.0);
    percent.setUnit(&PercentParameterUnit::instance());
    EXPECT_EQ(percent.valueText(0.5f), "50.0%");
    EXPECT_EQ(percent.valueText(0.05f), "5.00%");
    // "5,5" reads as 5.5 percent, stored as 0.055 through the 0..100 display range.
    expectParses(
        percent, { { "50%", true, 0.5 }, { "50 %", true, 0.5 }, { "50", true, 0.5 }, { "5,5", true, 0.055 } }, 1e-6);

    FloatPluginParameter ratio("Ratio", 1.0f, 20.0f, 4.0f);
    ratio.setUnit(&RatioParameterUnit::instance());
    // Ratio and slope format with their own suffixes, yet the registry below does not find them by
    // label.
    EXPECT_EQ(ratio.valueText(4.0f), "4.00:1");
    expectParses(ratio, { { "4:1", true, 4.0 }, { "8", true, 8.0 } }, 1e-6);

    FloatPluginParameter slope("Slope", 6.0f, 96.0f, 12.0f);
    slope.setUnit(&SlopeParameterUnit::instance());
    EXPECT_EQ(slope.valueText(12.0f), "12.0 dB/oct");
    expectParses(slope, { { "24 dB/oct", true, 24.0 } }, 1e-6);
}

// Each unit is one shared instance, so lookups are compared by address; "semitones" finds the
// octaves unit and an unknown label gives nullptr.
TEST(ParameterUnits, RegistryFindsTheRegisteredUnitsByLabel)
{
    EXPECT_EQ(FloatPluginParameterUnit::findByLabel("Hz"), &HzParameterUnit::instance());
    EXPECT_EQ(FloatPluginParameterUnit::findByLabel("ms"), &MsParameterUnit::instance());
    EXPECT_EQ(FloatPluginParameterUnit::findByLabel("sec"), &SecParameterUnit::instance());
    EXPECT_EQ(FloatPluginParameterUnit::findByLabel("dB"), &DBParameterUnit::dB());
    EXPECT_EQ(FloatPluginParameterUnit::findByLabel("dBTP"), &DBParameterUnit::dBTP());
    EXPECT_EQ(FloatPluginParameterUnit::findByLabel("semitones"), &OctavesParameterUnit::instance());
    EXPECT_EQ(FloatPluginParameterUnit::findByLabel("%"), &PercentParameterUnit::instance());
    EXPECT_EQ(FloatPluginParameterUnit::findByLabel(":1"), nullptr);
    EXPECT_EQ(FloatPluginParameterUnit::findByLabel("dB/oct"), nullptr);
    EXPECT_EQ(FloatPluginParameterUnit::findByLabel("furlongs"), nullptr);
    // The first accepted suffix is the label itself.
    EXPECT_EQ(HzParameterUnit::instance().suffixes().front().text, "Hz");
    EXPECT_EQ(HzParameterUnit::instance().suffixes().front().factor, 1.0f);
}

} // namespace
