#pragma once
// A parameter owner for tests: records every change report and, like the plug-in core, tells the
// parameter's listeners first.

#include "params/AbstractPluginParameter.h"
#include "params/GenericParameterResponder.h"
#include "support/ValueAssignable.h"

#include <vector>

class TestResponder : public params::GenericParameterResponder
{
public:
    struct Change
    {
        int index;
        float value;
        int flags;
    };

    void onParameterChanged(int index, float value, int flags) override
    {
        if (params::AbstractPluginParameter* changed = parameter(index))
            changed->notifyListeners(value);
        changes.push_back(Change { index, value, flags });
    }

    std::vector<Change> changes;
};

// Remembers the values a parameter announces to its listeners, and their sender.
template <class T> class RecordingListener : public support::ValueAssignable<T>
{
public:
    void assign(const T& value) override { assignFrom(nullptr, value); }
    void assignFrom(void* source, const T& value) override
    {
        values.push_back(value);
        senders.push_back(source);
    }

    std::vector<T> values;
    std::vector<void*> senders;
};
