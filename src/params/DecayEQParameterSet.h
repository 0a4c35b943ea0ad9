#pragma once
// One band of the decay-rate EQ ("Decay EQ Band n"): five parameters that shape the decay time over
// frequency inside the reverb's feedback loops.
//
//   State     "Disabled,Enabled,Unused", default Unused
//   Frequency log2 of 10 Hz ... 30 kHz, default 1 kHz
//   Rate      -3 ... 1, shown as 100 * 2^x % (12.5 % ... 200 %), default 100 %
//   Q         0 ... 1, shown as 20^(2 min(x, 0.5) - 1) (0.05 ... 1), default 1
//   Shape     "Bell,Low Shelf,High Shelf,Notch" (shapes 7, 2, 5, 10), default Bell

#include "params/EQShapeParameter.h"
#include "params/EQStateParameter.h"
#include "params/FloatPluginParameter.h"
#include "params/PluginParameterSet.h"

namespace params {

class DecayEQParameterSet : public PluginParameterSet
{
public:
    enum Member : int
    {
        StateMember = 0,
        FrequencyMember = 1,
        RateMember = 2,
        QMember = 3,
        ShapeMember = 4,
        MemberCount = 5,
    };

    DecayEQParameterSet(GenericParameterResponder& plugin, std::string name);

    // [main-thread, construction] Ranges, defaults, display mappings, units and help texts.
    void initialise();

    // The band as the reverb designs it: the decay-time ratio 2^rate and the Q 20^(2x - 1) within
    // 0.05 ... 20 (the reverb limits the shelves to at most 1 itself). The processor and the
    // editor's curves both take their settings from here.
    struct Filter
    {
        bool inUse = false; // enabled or disabled, not a free slot
        bool enabled = false;
        wave::AnalogFilterPrototype::Shape shape = wave::AnalogFilterPrototype::Shape::Bell;
        float frequency = 10.0f; // octaves above 1 Hz
        float ratio = 1.0f; // factor on the decay time
        float q = 1.0f;
    };
    Filter filter() const;
    // The filter's Q for a value of the Q parameter (0 .. 1), and the value for a Q.
    static float filterQ(float value);
    static float qValue(float q);

    EQStateParameter state;
    FloatPluginParameter frequency;
    FloatPluginParameter rate;
    FloatPluginParameter q;
    EQShapeParameter shape;
};

} // namespace params
