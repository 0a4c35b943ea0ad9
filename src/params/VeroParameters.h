#pragma once
// The product's 85 parameters, created in one fixed order inside a plug-in core or processor. The
// order is the host's parameter id order, the order of values in presets and in the state chunk:
// it must never change.
//
//   0 Space         1 Decay Rate    2 Brightness   3 Character    4 Distance
//   5 Stereo Width  6 Mix           7 Lock Mix
//   8 ... 37   Decay EQ Band 1 ... 6 (State, Frequency, Rate, Q, Shape)
//   38 ... 73  Post EQ Band 1 ... 6 (State, Frequency, Gain, Q, Shape, Slope)
//   74 Predelay     75 Predelay Offset  76 Predelay Sync
//   77 Input Level  78 Input Pan    79 Output Level  80 Output Pan
//   81 Bypass       82 Analyzer Mode    83 Display Range  84 Midi State
//
// Construction creates the parameters (names, kinds, band sets, module names) and then initialises
// them (ranges, defaults, display mappings, units, value names, help texts). The plug-in must not
// hold parameters of its own before: the first parameter has to get index 0.

#include "params/AnalyzerMode.h"
#include "params/DecayEQParameterSet.h"
#include "params/DisplayRange.h"
#include "params/EQParameterSet.h"
#include "params/FloatPluginParameter.h"
#include "params/GenericParameterResponder.h"
#include "params/ParameterSetArray.h"
#include "params/PredelaySync.h"
#include "params/SpaceParameter.h"
#include "params/TypedPluginParameter.h"
#include "params/VeroInit.h"

#include <vector>

namespace product {
struct GenericPluginInfo;
}

namespace params {

class VeroParameters : public VeroInit
{
public:
    enum ParameterIndex : int
    {
        SpaceIndex = 0,
        DecayRateIndex = 1,
        BrightnessIndex = 2,
        CharacterIndex = 3,
        DistanceIndex = 4,
        StereoWidthIndex = 5,
        MixIndex = 6,
        LockMixIndex = 7,
        FirstDecayEQIndex = 8,
        FirstPostEQIndex = 38,
        PredelayIndex = 74,
        PredelayOffsetIndex = 75,
        PredelaySyncIndex = 76,
        InputLevelIndex = 77,
        InputPanIndex = 78,
        OutputLevelIndex = 79,
        OutputPanIndex = 80,
        BypassIndex = 81,
        AnalyzerModeIndex = 82,
        DisplayRangeIndex = 83,
        MidiStateIndex = 84,
        ParameterCount = 85,
    };
    static constexpr int kBandCount = 6;

    // The index of member `member` of decay EQ band `band` (0 ... 5), and of post EQ band `band`.
    static constexpr int decayEQIndex(int band, int member)
    {
        return FirstDecayEQIndex + DecayEQParameterSet::MemberCount * band + member;
    }
    static constexpr int postEQIndex(int band, int member)
    {
        return FirstPostEQIndex + EQParameterSet::MemberCount * band + member;
    }

    // [main-thread] Fills `info` (VeroInit), creates every parameter in table order in `owner`, and
    // sets the owner's MIDI-state ("Midi State") and bypass ("Bypass") parameters.
    VeroParameters(GenericParameterResponder& owner, product::GenericPluginInfo& info);
    virtual ~VeroParameters();
    VeroParameters(const VeroParameters&) = delete;
    VeroParameters& operator=(const VeroParameters&) = delete;

    // [main-thread] The last step of building the table, run by the plug-in once its shared
    // initialisation is done: joins parameters that follow one another. The product's parameters are
    // independent of each other, so nothing is joined; kept as the frame's fixed step. Idempotent.
    void finishParameterTable();

    // The parameters whose values survive preset loads: "Lock Mix" and "Analyzer Mode", in that order
    // (the order of the interface defaults file).
    std::vector<AbstractPluginParameter*> presetExcludedParameters();
    // The same as parameter indexes (7 and 82).
    std::vector<int> presetExcludedParameterIndexes() const;

    // [main-thread] Re-selects every post EQ band's Q display curve from its current shape (shelves
    // show Q up to 1 on a 20-based curve, the other shapes 0.05 ... 20). The core calls it after any
    // change of a post EQ band's Shape (watch the six `postEQ[b].shape` parameters with one
    // ParameterChangeForwarder). The processor never calls it: its copies keep the filters' own
    // 40^(2x - 1) curve. Values are not touched, only their text and parsing.
    void selectPostEQQCurves();

    // Declared in table order: their construction order is the parameter order.
    SpaceParameter space;
    FloatPluginParameter decayRate;
    FloatPluginParameter brightness;
    FloatPluginParameter character;
    FloatPluginParameter distance;
    FloatPluginParameter stereoWidth;
    FloatPluginParameter mix;
    TypedPluginParameter<bool> lockMix;
    ParameterSetAutoArray<DecayEQParameterSet> decayEQ;
    ParameterSetAutoArray<EQParameterSet> postEQ;
    FloatPluginParameter predelay;
    FloatPluginParameter predelayOffset;
    TypedPluginParameter<PredelaySync> predelaySync;
    FloatPluginParameter inputLevel;
    FloatPluginParameter inputPan;
    FloatPluginParameter outputLevel;
    FloatPluginParameter outputPan;
    TypedPluginParameter<bool> bypass;
    TypedPluginParameter<AnalyzerMode> analyzerMode;
    TypedPluginParameter<DisplayRange> displayRange;
    TypedPluginParameter<GenericParameterOwner::MidiState> midiState;

private:
    void initialiseParameters();

    bool finished_ = false;
};

} // namespace params
