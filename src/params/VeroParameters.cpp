/*
 * Builds and configures the parameter table declared in VeroParameters.h. The constructor runs
 * VeroInit first as the base class, then constructs each member in declaration order, which
 * creates it in the owner and fixes its index. Only once every parameter exists does
 * initialiseParameters give them ranges, defaults, display curves, units, formats, value names and
 * help texts. The other methods work on the finished table: they report the preset exclusions by
 * pointer or by index and re-select the post EQ Q curves.
 */
#include "params/VeroParameters.h"

#include "params/ParameterUnits.h"
#include "params/VeroDisplayCurves.h"
#include "params/VeroHelpTexts.h"

using product::GenericPluginInfo;

namespace params {

// Members are built in declaration order whatever this list says; the list follows that order so
// it reads like the table. Each band array creates kBandCount (6) sets.
VeroParameters::VeroParameters(GenericParameterResponder& owner, GenericPluginInfo& info)
    : VeroInit(info)
    , space(owner, "Space")
    , decayRate(owner, "Decay Rate")
    , brightness(owner, "Brightness")
    , character(owner, "Character")
    , distance(owner, "Distance")
    , stereoWidth(owner, "Stereo Width")
    , mix(owner, "Mix")
    , lockMix(owner, "Lock Mix")
    , decayEQ(owner, "Decay EQ Band", kBandCount)
    , postEQ(owner, "Post EQ Band", kBandCount)
    , predelay(owner, "Predelay")
    , predelayOffset(owner, "Predelay Offset")
    , predelaySync(owner, "Predelay Sync")
    , inputLevel(owner, "Input Level")
    , inputPan(owner, "Input Pan")
    , outputLevel(owner, "Output Level")
    , outputPan(owner, "Output Pan")
    , bypass(owner, "Bypass")
    , analyzerMode(owner, "Analyzer Mode")
    , displayRange(owner, "Display Range")
    , midiState(owner, "Midi State")
{
    // Runs after every member exists, so setup never touches a parameter that is not yet
    // constructed.
    initialiseParameters();
    // The owner now holds pointers to members of this object, and they stay valid only as long as
    // this object lives.
    owner.midiStateParameter = &midiState;
    owner.bypassParameter = &bypass;
}

VeroParameters::~VeroParameters() = default;

void VeroParameters::initialiseParameters()
{
    // Space: 200 ms ... 10 s along the Space curve (2.5 s at the middle).
    space.setRange(0.0f, 1.0f, 0.5f);
    // Together with setLinearDisplayRange, the shown value is 200 + 9800 P(x) ms; the default x =
    // 0.5 gives P = 0.2346939, which is 2500 ms.
    space.setCurve(VeroDisplayCurves::space());
    space.setLinearDisplayRange(200.0, 10000.0);
    space.setUnit(&MsParameterUnit::instance());
    space.setHelpText(VeroHelpTexts::space);

    // Decay Rate: 50 % ... 200 % of the Space model's decay time.
    decayRate.setRange(-1.0f, 1.0f, 0.0f);
    decayRate.setUnit(&PercentParameterUnit::instance());
    decayRate.setOuterFunction(VeroDisplayCurves::rate());
    // x = 0 prints as 100.0 % and x = -1 as 50.00 %.
    decayRate.setFormat("*3f");
    decayRate.setHelpText(VeroHelpTexts::decayRate);

    // Holds each parameter by reference, so the loop configures the members themselves and not
    // copies.
    struct Percentage
    {
        FloatPluginParameter& parameter;
        float defaultValue;
        const char* helpText;
    };
    for (const Percentage& p : { Percentage { brightness, 0.5f, VeroHelpTexts::brightness },
             Percentage { character, 0.3f, VeroHelpTexts::character },
             Percentage { distance, 0.5f, VeroHelpTexts::distance } }) {
        p.parameter.setRange(0.0f, 1.0f, p.defaultValue);
        p.parameter.setLinearDisplayRange(0.0, 100.0);
        p.parameter.setUnit(&PercentParameterUnit::instance());
        p.parameter.setHelpText(p.helpText);
    }

    stereoWidth.setRange(0.0f, 1.2f, 0.7f);
    stereoWidth.setLinearDisplayRange(0.0, 120.0);
    stereoWidth.setUnit(&PercentParameterUnit::instance());
    stereoWidth.setFormat("*3f");
    stereoWidth.setHelpText(VeroHelpTexts::stereoWidth);

    // Mix has no display mapping: its raw 0 ... 100 value is the percent that is shown.
    mix.setRange(0.0f, 100.0f, 30.0f);
    mix.setUnit(&PercentParameterUnit::instance());
    mix.setHelpText(VeroHelpTexts::mix);

    lockMix.setRange(0, 1, 1);
    lockMix.setValueNames("Unlocked,Locked");
    lockMix.setHelpText(VeroHelpTexts::lockMix);

    for (const auto& band : decayEQ)
        band->initialise();
    for (const auto& band : postEQ)
        band->initialise();

    // Predelay: 0 ... 500 ms along the Predelay curve.
    predelay.setRange(0.0f, 1.0f, 0.0f);
    predelay.setCurve(VeroDisplayCurves::predelay());
    predelay.setLinearDisplayRange(0.0, 500.0);
    predelay.setUnit(&MsParameterUnit::instance());
    predelay.setHelpText(VeroHelpTexts::predelay);

    // Predelay Offset: 50 % ... 200 % of the synchronised time.
    predelayOffset.setRange(-1.0f, 1.0f, 0.0f);
    predelayOffset.setUnit(&PercentParameterUnit::instance());
    predelayOffset.setOuterFunction(VeroDisplayCurves::rate());
    predelayOffset.setFormat("*2f");
    predelayOffset.setHelpText(VeroHelpTexts::predelayOffset);

    predelaySync.setRange(0, 4, 0);
    predelaySync.setValueNames("Free,1/4,1/8,1/16,1/32");
    predelaySync.setHelpText(VeroHelpTexts::predelaySync);

    // Levels: -INF ... +36 dB, 0 dB in the middle. Pans: -1 ... 1 as plain numbers.
    for (FloatPluginParameter* level : { &inputLevel, &outputLevel }) {
        level->setRange(-1.0f, 1.0f, 0.0f);
        level->setCurve(VeroDisplayCurves::level());
        level->setUnit(&DBParameterUnit::dB());
    }
    for (FloatPluginParameter* pan : { &inputPan, &outputPan }) {
        pan->setRange(-1.0f, 1.0f, 0.0f);
        // Prints the raw -1 ... 1 value, for example 0.000 at the default.
        pan->setFormat("%.3f");
    }
    inputLevel.setHelpText(VeroHelpTexts::input);
    inputPan.setHelpText(VeroHelpTexts::input);
    outputLevel.setHelpText(VeroHelpTexts::output);
    outputPan.setHelpText(VeroHelpTexts::output);

    bypass.setRange(0, 1, 0);
    bypass.setValueNames("Not Bypassed,Bypassed");
    bypass.setHelpText(VeroHelpTexts::bypass);

    analyzerMode.setRange(0, 2, 2);
    analyzerMode.setValueNames("Off,Pre+Post,Reverb+Post");
    analyzerMode.setHelpText(VeroHelpTexts::analyzerMode);

    displayRange.setRange(0, 2, 1);
    displayRange.setValueNames("9 dB,18 dB,30 dB");
    displayRange.setHelpText(VeroHelpTexts::displayRange);

    midiState.setRange(0, 1, 0);
    midiState.setValueNames("Enabled,Disabled");
}

void VeroParameters::finishParameterTable()
{
    // Only sets the flag, so calling it again leaves the same state.
    finished_ = true;
}

std::vector<AbstractPluginParameter*> VeroParameters::presetExcludedParameters()
{
    // The order matters: Lock Mix comes first, then Analyzer Mode.
    return { &lockMix, &analyzerMode };
}

std::vector<int> VeroParameters::presetExcludedParameterIndexes() const
{
    // Built from index(), so it gives 7 and 82 only while the table order holds.
    return { lockMix.index(), analyzerMode.index() };
}

void VeroParameters::selectPostEQQCurves()
{
    // Each band chooses its curve from its own Shape; the values are left untouched.
    for (const auto& band : postEQ)
        band->selectQCurve();
}

} // namespace params
