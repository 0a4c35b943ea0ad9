#pragma once
// The part of a plug-in (core or processor) that holds its parameters: the collection in index
// order, the module names of the parameter groups, and the two parameters with a special meaning to
// the plug-in frame.

#include "params/ParameterCollection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace params {

class AbstractPluginParameter;

class GenericParameterOwner
{
public:
    // Values of the MIDI-state parameter: while it is Disabled, incoming MIDI is not decoded.
    enum class MidiState : int32_t
    {
        Enabled = 0,
        Disabled = 1,
    };

    GenericParameterOwner();
    virtual ~GenericParameterOwner();
    GenericParameterOwner(const GenericParameterOwner&) = delete;
    GenericParameterOwner& operator=(const GenericParameterOwner&) = delete;

    // [main-thread, construction] Appends a parameter (not owned) and returns its index.
    int registerParameter(AbstractPluginParameter* parameter);
    // [main-thread, construction] Adds a module name for a parameter group and returns its group index.
    int addModuleName(const std::string& name);

    // [any-thread] Fixed once the plug-in is built.
    int parameterCount() const { return parameters_.size(); }
    // The parameter with this index (the CLAP parameter id), or null when there is none.
    AbstractPluginParameter* parameter(int index) const { return parameters_.parameter(index); }
    const ParameterCollection& parameters() const { return parameters_; }

    // Module names: entry 0 is "", the name of parameters that belong to no group.
    int moduleCount() const { return static_cast<int>(moduleNames_.size()); }
    // The module name of a group index; "" for an unknown index.
    const std::string& moduleName(int group) const;

    // Set by the parameter table (may stay null): the MIDI-state parameter (values of MidiState) and
    // the bypass parameter (0 processed, 1 bypassed).
    AbstractPluginParameter* midiStateParameter = nullptr;
    AbstractPluginParameter* bypassParameter = nullptr;

private:
    ParameterCollection parameters_;
    std::vector<std::string> moduleNames_;
};

} // namespace params
