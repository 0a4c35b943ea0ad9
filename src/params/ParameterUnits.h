#pragma once
// The units of continuous parameters, one shared instance each.
//
//   HzParameterUnit              "Hz"        frequency text; note names ("A4") parse as frequencies
//   ExpFreqParameterUnit         "Hz"        the same for values held as log2 of the frequency
//   ExpFreqWithZeroParameterUnit "Hz"        log2 values whose lowest part of the range runs down to 0 Hz
//   MsParameterUnit              "ms"        time text ("250.0 ms", "1.500 sec")
//   SecParameterUnit             "sec"       time text for values in seconds
//   DBParameterUnit              "dB"/"dBTP" level text ("+3.00 dB", "-INF dB"); "2x" parses as +6.02 dB
//   DBRangeParameterUnit         "dB"        plain dB amounts with two decimals
//   OctavesParameterUnit         "semitones" values held in octaves, shown in semitones
//   PercentParameterUnit         "%"
//   RatioParameterUnit           ":1"
//   SlopeParameterUnit           "dB/oct"

#include "params/FloatPluginParameterUnit.h"

namespace params {

class FreqParameterUnit : public FloatPluginParameterUnit
{
public:
    FreqParameterUnit();
    void attach(FloatPluginParameter& parameter) const override;
};

class HzParameterUnit : public FreqParameterUnit
{
public:
    static const HzParameterUnit& instance();
    // A note name, as a frequency in Hz.
    bool parseText(std::string_view text, double& value) const override;
};

class ExpFreqParameterUnit : public FreqParameterUnit
{
public:
    static const ExpFreqParameterUnit& instance();
    // outer = 2^x, so the display value is in Hz.
    void attach(FloatPluginParameter& parameter) const override;
    // A note name, as log2 of its frequency.
    bool parseText(std::string_view text, double& value) const override;
};

class ExpFreqWithZeroParameterUnit : public FreqParameterUnit
{
public:
    static const ExpFreqWithZeroParameterUnit& instance();
    void attach(FloatPluginParameter& parameter) const override;
    bool parseText(std::string_view text, double& value) const override;

    // 2^x above x = -3 (0.125 Hz), a straight line from 0 Hz at x = -5.643856 up to 0.125 Hz, and 0
    // below.
    static double toHz(double x);
    static double fromHz(double hz);
};

class MsParameterUnit : public FloatPluginParameterUnit
{
public:
    MsParameterUnit();
    static const MsParameterUnit& instance();
    bool formatValue(double display, std::string& text) const override;
    // A number below the range, or below a thousandth of the range maximum while more than a second is
    // set, is taken as seconds.
    void interpretBareNumber(double& number, double current, double displayMin, double displayMax) const override;
};

class SecParameterUnit : public FloatPluginParameterUnit
{
public:
    SecParameterUnit();
    static const SecParameterUnit& instance();
    bool formatValue(double display, std::string& text) const override;
    // A number above the range, or above a thousand times the range minimum while less than a second
    // is set, is taken as milliseconds.
    void interpretBareNumber(double& number, double current, double displayMin, double displayMax) const override;
};

class DBParameterUnitBase : public FloatPluginParameterUnit
{
public:
    explicit DBParameterUnitBase(std::string label);
    // 20 log10 |x|, at least -180 dB (the "x" and "*" suffixes).
    static double ratioToDB(double ratio);
};

class DBParameterUnit : public DBParameterUnitBase
{
public:
    using DBParameterUnitBase::DBParameterUnitBase;
    static const DBParameterUnit& dB();
    static const DBParameterUnit& dBTP();
    void attach(FloatPluginParameter& parameter) const override;
};

class DBRangeParameterUnit : public DBParameterUnitBase
{
public:
    DBRangeParameterUnit();
    static const DBRangeParameterUnit& instance();
    void attach(FloatPluginParameter& parameter) const override;
};

class OctavesParameterUnit : public FloatPluginParameterUnit
{
public:
    OctavesParameterUnit();
    static const OctavesParameterUnit& instance();
    void attach(FloatPluginParameter& parameter) const override;
};

class PercentParameterUnit : public FloatPluginParameterUnit
{
public:
    PercentParameterUnit();
    static const PercentParameterUnit& instance();
    void attach(FloatPluginParameter& parameter) const override;
};

class RatioParameterUnit : public FloatPluginParameterUnit
{
public:
    RatioParameterUnit();
    static const RatioParameterUnit& instance();
    void attach(FloatPluginParameter& parameter) const override;
};

class SlopeParameterUnit : public FloatPluginParameterUnit
{
public:
    SlopeParameterUnit();
    static const SlopeParameterUnit& instance();
    void attach(FloatPluginParameter& parameter) const override;
};

} // namespace params
