#pragma once
// One band of the post EQ ("Post EQ Band n"): six parameters of a parametric EQ band on the reverb's
// output.
//
//   State     "Disabled,Enabled,Unused", default Unused
//   Frequency log2 of 10 Hz ... 30 kHz, default 1 kHz
//   Gain      -30 ... 30 dB, default 0
//   Q         0 ... 1, shown as 40^(2x - 1) (0.025 ... 40), default 1
//   Shape     "Bell,Low Shelf,Low Cut,High Shelf,High Cut" (shapes 7, 2, 3, 5, 0), default Bell
//   Slope     "6 dB/oct" ... "96 dB/oct" (slopes 0, 1, 3, 6, 8), default 12 dB/oct

#include "params/EQShapeParameter.h"
#include "params/EQStateParameter.h"
#include "params/FloatPluginParameter.h"
#include "params/PluginParameterSet.h"
#include "wave/EQFilter.h"

namespace params {

class EQParameterSet : public PluginParameterSet
{
public:
    enum Member : int
    {
        StateMember = 0,
        FrequencyMember = 1,
        GainMember = 2,
        QMember = 3,
        ShapeMember = 4,
        SlopeMember = 5,
        MemberCount = 6,
    };

    EQParameterSet(GenericParameterResponder& plugin, std::string name);

    // [main-thread, construction] Ranges, defaults, display mappings, units and help texts.
    void initialise();

    // [main-thread] Chooses the Q display curve that suits the current shape: for the shelves
    // 20^(2 min(x, 0.5) - 1) (Q at most 1), for every other shape 20^(2x - 1). Until the first call
    // the band shows the filter's own curve 40^(2x - 1). The stored value does not change.
    void selectQCurve();

    // The band as the audio designs it: the filter's own Q 40^(2x - 1) (whatever curve the text
    // shows), the slope for the cuts and 12 dB/oct (slope value 1) for every other shape. The
    // processor's filters and the editor's curves both take their settings from here.
    struct Filter
    {
        bool inUse = false; // enabled or disabled, not a free slot
        bool enabled = false;
        wave::AnalogFilterPrototype::Shape shape = wave::AnalogFilterPrototype::Shape::Bell;
        float slope = 1.0f;
        float frequency = 10.0f; // octaves above 1 Hz
        float gainDb = 0.0f;
        float q = 1.0f;
    };
    Filter filter() const;
    // The filter's Q for a value of the Q parameter (0 .. 1), and the value for a Q.
    static float filterQ(float value);
    static float qValue(float q);

    EQStateParameter state;
    FloatPluginParameter frequency;
    FloatPluginParameter gain;
    FloatPluginParameter q;
    EQShapeParameter shape;
    IndexedPluginParameter<wave::EQFilter::Slope> slope;
};

} // namespace params
