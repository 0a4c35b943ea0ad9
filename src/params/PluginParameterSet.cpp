#include "params/PluginParameterSet.h"

#include "params/AbstractPluginParameter.h"
#include "params/GenericParameterResponder.h"

#include <utility>

PluginParameterSet::PluginParameterSet(GenericParameterResponder& plugin, std::string name)
    : plugin_(plugin)
    , name_(std::move(name))
{
    groupIndex_ = plugin.addModuleName(name_);
}

PluginParameterSet::~PluginParameterSet() = default;

AbstractPluginParameter* PluginParameterSet::parameter(int position) const
{
    if (position < 0 || position >= count())
        return nullptr;
    return parameters_[static_cast<size_t>(position)];
}

int PluginParameterSet::registerParameter(AbstractPluginParameter* parameter)
{
    parameters_.push_back(parameter);
    return plugin_.registerParameter(parameter);
}

void PluginParameterSet::parameterChanged(AbstractPluginParameter& parameter, float value, int flags)
{
    plugin_.onParameterChanged(parameter.index(), value, flags);
}
