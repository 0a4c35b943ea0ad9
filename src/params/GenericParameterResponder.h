#pragma once
// A parameter owner that is told of every change of its parameters' values.

#include "params/GenericParameterOwner.h"

namespace params {

class GenericParameterResponder : public GenericParameterOwner
{
public:
    // Bits of the `flags` of a change.
    enum ChangeFlags : int
    {
        // The host already knows of the change (it came from the host, or from the processor that
        // reports it to the host itself).
        HostKnowsChange = 1,
    };

    // [thread of the change] Called by a parameter after its value changed. `value` is the new
    // internal value (the index for list parameters). The responder is expected to call the
    // parameter's notifyListeners(value) before anything else.
    virtual void onParameterChanged(int index, float value, int flags) = 0;
};

} // namespace params
