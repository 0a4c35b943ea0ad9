#pragma once
// A named group of parameters (an EQ band). Its name is the prefix of its parameters' names; the
// host lists them under its module path ("Decay EQ Band 2" under "Decay EQ/Band 2"). The set registers its parameters
// with the plug-in and forwards their change notifications to it.

#include <string>
#include <vector>

namespace params {

class AbstractPluginParameter;
class GenericParameterResponder;

class PluginParameterSet
{
public:
    // [main-thread, construction] Registers the module path of `name` as a module name of the plug-in.
    PluginParameterSet(GenericParameterResponder& plugin, std::string name);
    virtual ~PluginParameterSet();
    PluginParameterSet(const PluginParameterSet&) = delete;
    PluginParameterSet& operator=(const PluginParameterSet&) = delete;

    const std::string& name() const { return name_; }
    // The plug-in's module-name index of this set.
    int groupIndex() const { return groupIndex_; }
    GenericParameterResponder& plugin() const { return plugin_; }

    // The set's own parameters, in the order they were created.
    int count() const { return static_cast<int>(parameters_.size()); }
    AbstractPluginParameter* parameter(int position) const;
    const std::vector<AbstractPluginParameter*>& parameters() const { return parameters_; }

    // [main-thread, construction] Adds a parameter to the set and to the plug-in; returns the
    // plug-in index.
    int registerParameter(AbstractPluginParameter* parameter);

    // [thread of the change] Forwards a parameter's change to the plug-in.
    virtual void parameterChanged(AbstractPluginParameter& parameter, float value, int flags);

private:
    GenericParameterResponder& plugin_;
    std::string name_;
    int groupIndex_ = 0;
    std::vector<AbstractPluginParameter*> parameters_; // not owned (members of the derived sets)
};

} // namespace params
