/*
 * Concrete parameter units for frequency, time, level, pitch and plain numbers, each a singleton
 * built on first use. Each constructor adds extra suffixes with their factors, and attach sets up
 * the parameter's formatter, format, separator or outer display function. The exponential
 * frequency units hold log2 values in front of their outer function, so their parseText returns
 * the log2 value of a note name.
 */
#include "params/ParameterUnits.h"

#include "params/FloatPluginParameter.h"
#include "params/ValueText.h"

#include <algorithm>
#include <cmath>

namespace params {

namespace {

constexpr double kZeroLineStart = -5.643856; // log2 value where the linear part reaches 0 Hz
constexpr double kZeroLineEnd = -3.0; // log2 of 0.125 Hz, where the linear part joins 2^x
constexpr double kZeroLineSlope = 0.04727943; // 0.125 / (kZeroLineEnd - kZeroLineStart)
constexpr double kZeroLineInverseSlope = 21.150848;

const DisplayFunction& expFreqWithZeroFunction()
{
    // A static local gives one shared function object with a stable address, which matters because
    // setOuterFunction stores a pointer.
    static const DisplayFunction function { &ExpFreqWithZeroParameterUnit::toHz,
        &ExpFreqWithZeroParameterUnit::fromHz };
    return function;
}

const DisplayFunction& semitonesFunction()
{
    // Internal values are octaves and the display shows semitones, so 1.5 octaves display as 18.
    static const DisplayFunction function { [](double octaves) { return octaves * 12.0; },
        [](double semitones) { return semitones / 12.0; } };
    return function;
}

} // namespace

// --- frequency ---

FreqParameterUnit::FreqParameterUnit()
    : FloatPluginParameterUnit("Hz")
{
    addSuffix("kHz", 1000.0f);
    // With these factors, "2.5k" and "2.5 kHz" both give a display value of 2500 Hz.
    addSuffix("k", 1000.0f);
}

void FreqParameterUnit::attach(FloatPluginParameter& parameter) const
{
    parameter.setFormatter(&ValueText::formatFrequency);
}

const HzParameterUnit& HzParameterUnit::instance()
{
    static const HzParameterUnit unit;
    return unit;
}

bool HzParameterUnit::parseText(std::string_view text, double& value) const
{
    double log2Hz = 0.0;
    if (!ValueText::parseNoteName(text, log2Hz))
        return false;
    // The Hz unit parses to Hz itself, unlike the exponential units below, which return the log2
    // value for their exp2 outer function.
    value = std::exp2(log2Hz);
    return true;
}

const ExpFreqParameterUnit& ExpFreqParameterUnit::instance()
{
    static const ExpFreqParameterUnit unit;
    return unit;
}

void ExpFreqParameterUnit::attach(FloatPluginParameter& parameter) const
{
    FreqParameterUnit::attach(parameter);
    parameter.setOuterFunction(DisplayFunction::exp2());
}

bool ExpFreqParameterUnit::parseText(std::string_view text, double& value) const
{
    return ValueText::parseNoteName(text, value);
}

const ExpFreqWithZeroParameterUnit& ExpFreqWithZeroParameterUnit::instance()
{
    static const ExpFreqWithZeroParameterUnit unit;
    return unit;
}

void ExpFreqWithZeroParameterUnit::attach(FloatPluginParameter& parameter) const
{
    FreqParameterUnit::attach(parameter);
    parameter.setOuterFunction(expFreqWithZeroFunction());
}

bool ExpFreqWithZeroParameterUnit::parseText(std::string_view text, double& value) const
{
    return ValueText::parseNoteName(text, value);
}

double ExpFreqWithZeroParameterUnit::toHz(double x)
{
    // Above -3 this is the plain power of two. From -5.643856 to -3 it is a straight line from 0
    // to 0.125 Hz: x = -3 gives 2.643856 * 0.04727943 = 0.125, which equals 2^-3, so the two parts
    // join without a jump. Below that the result is 0 Hz.
    if (x > kZeroLineEnd)
        return std::exp2(x);
    if (x >= kZeroLineStart)
        return (x - kZeroLineStart) * kZeroLineSlope;
    return 0.0;
}

double ExpFreqWithZeroParameterUnit::fromHz(double hz)
{
    if (hz > 0.125)
        return std::log2(hz);
    if (std::isnan(hz))
        return hz;
    // This inverts the line: 0 Hz gives -5.643856, 0.125 Hz gives -3, and negative inputs count as
    // 0 Hz.
    return std::clamp(hz, 0.0, 0.125) * kZeroLineInverseSlope + kZeroLineStart;
}

// --- time ---

MsParameterUnit::MsParameterUnit()
    : FloatPluginParameterUnit("ms")
{
    addSuffix("sec", 1000.0f);
    // Seconds typed with "sec" or "s" are scaled to milliseconds, so "1.5 s" gives 1500.
    addSuffix("s", 1000.0f);
}

const MsParameterUnit& MsParameterUnit::instance()
{
    static const MsParameterUnit unit;
    return unit;
}

bool MsParameterUnit::formatValue(double display, std::string& text) const
{
    text = ValueText::formatTime(display);
    return true;
}

void MsParameterUnit::interpretBareNumber(double& number, double current, double displayMin, double displayMax) const
{
    // A bare number below the range is read as seconds, so 0.5 with a 1 ms minimum gives 500.
    // While the current value is above one second, a number whose millisecond value stays below
    // the maximum is scaled too: typing 3 at 2000 ms with a 5000 ms maximum gives 3000.
    if (number < displayMin)
        number *= 1000.0;
    else if (current > 1000.0 && number * 1000.0 < displayMax)
        number *= 1000.0;
}

SecParameterUnit::SecParameterUnit()
    : FloatPluginParameterUnit("sec")
{
    addSuffix("s", 1.0f);
    addSuffix("ms", 0.001f);
}

const SecParameterUnit& SecParameterUnit::instance()
{
    static const SecParameterUnit unit;
    return unit;
}

bool SecParameterUnit::formatValue(double display, std::string& text) const
{
    // formatTime receives milliseconds, as in the ms unit, so the seconds value is scaled by 1000
    // first.
    text = ValueText::formatTime(display * 1000.0);
    return true;
}

void SecParameterUnit::interpretBareNumber(double& number, double current, double displayMin, double displayMax) const
{
    // This mirrors the ms unit: 250 typed with a 10 s maximum becomes 0.25 s. While the current
    // value is below one second, a number whose seconds value is still above the minimum is read
    // as milliseconds.
    if (number > displayMax)
        number /= 1000.0;
    else if (current < 1.0 && number / 1000.0 > displayMin)
        number /= 1000.0;
}

// --- level ---

DBParameterUnitBase::DBParameterUnitBase(std::string label)
    : FloatPluginParameterUnit(std::move(label))
{
    // Ratios become dB, so "2x" gives about 6.02 dB and "0.5*" about -6.02 dB.
    addSuffix("x", 1.0f, &DBParameterUnitBase::ratioToDB);
    addSuffix("*", 1.0f, &DBParameterUnitBase::ratioToDB);
}

double DBParameterUnitBase::ratioToDB(double ratio)
{
    constexpr double kFloorDB = -180.0;
    const double magnitude = std::fabs(ratio);
    // The negated comparison sends NaN to the -180 dB floor as well, along with any magnitude of
    // 1e-10 or less.
    if (!(magnitude > 1e-10))
        return kFloorDB;
    return std::max(20.0 * std::log10(magnitude), kFloorDB);
}

const DBParameterUnit& DBParameterUnit::dB()
{
    static const DBParameterUnit unit("dB");
    return unit;
}

const DBParameterUnit& DBParameterUnit::dBTP()
{
    static const DBParameterUnit unit("dBTP");
    return unit;
}

void DBParameterUnit::attach(FloatPluginParameter& parameter) const
{
    parameter.setFormatter([](double dB) { return ValueText::formatLevel(dB); });
}

DBRangeParameterUnit::DBRangeParameterUnit()
    : DBParameterUnitBase("dB")
{
}

const DBRangeParameterUnit& DBRangeParameterUnit::instance()
{
    static const DBRangeParameterUnit unit;
    return unit;
}

void DBRangeParameterUnit::attach(FloatPluginParameter& parameter) const
{
    parameter.setFormat("%.2f");
}

// --- pitch ---

OctavesParameterUnit::OctavesParameterUnit()
    : FloatPluginParameterUnit("semitones")
{
    addSuffix("semitone", 1.0f);
    // Octave suffixes multiply by 12 and cent suffixes by 0.01, so "1 oct" displays as 12 and "50
    // cents" as 0.5.
    addSuffix("octaves", 12.0f);
    addSuffix("octave", 12.0f);
    addSuffix("oct", 12.0f);
    addSuffix("notes", 1.0f);
    addSuffix("note", 1.0f);
    addSuffix("cents", 0.01f);
    addSuffix("cent", 0.01f);
}

const OctavesParameterUnit& OctavesParameterUnit::instance()
{
    static const OctavesParameterUnit unit;
    return unit;
}

void OctavesParameterUnit::attach(FloatPluginParameter& parameter) const
{
    parameter.setOuterFunction(semitonesFunction());
}

// --- plain numbers ---

PercentParameterUnit::PercentParameterUnit()
    : FloatPluginParameterUnit("%")
{
}

const PercentParameterUnit& PercentParameterUnit::instance()
{
    static const PercentParameterUnit unit;
    return unit;
}

void PercentParameterUnit::attach(FloatPluginParameter& parameter) const
{
    parameter.setFormat("*2f");
    // An empty separator puts "%" right behind the number.
    parameter.separator = "";
}

RatioParameterUnit::RatioParameterUnit()
    : FloatPluginParameterUnit(":1")
{
}

const RatioParameterUnit& RatioParameterUnit::instance()
{
    static const RatioParameterUnit unit;
    return unit;
}

void RatioParameterUnit::attach(FloatPluginParameter& parameter) const
{
    parameter.setFormat("%.2f");
    parameter.separator = "";
}

SlopeParameterUnit::SlopeParameterUnit()
    : FloatPluginParameterUnit("dB/oct")
{
}

const SlopeParameterUnit& SlopeParameterUnit::instance()
{
    static const SlopeParameterUnit unit;
    return unit;
}

void SlopeParameterUnit::attach(FloatPluginParameter& parameter) const
{
    parameter.setFormat("%.1f");
}

} // namespace params
