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

    EQStateParameter state;
    FloatPluginParameter frequency;
    FloatPluginParameter rate;
    FloatPluginParameter q;
    EQShapeParameter shape;
};
