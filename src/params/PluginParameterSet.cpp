#include "params/PluginParameterSet.h"

#include "params/AbstractPluginParameter.h"
#include "params/GenericParameterResponder.h"

#include <utility>

namespace params {

namespace {

// The module path under which hosts list a set's parameters: numbered sets of a family ("Decay EQ
// Band 2") form a tree, family then member ("Decay EQ/Band 2"), since hosts split module paths at
// "/". Other names stay as they are.
std::string modulePath(const std::string& name)
{
    const std::size_t lastSpace = name.rfind(' ');
    if (lastSpace == std::string::npos || lastSpace + 1 >= name.size()
        || name.find_first_not_of("0123456789", lastSpace + 1) != std::string::npos)
        return name;
    const std::size_t memberStart = name.rfind(' ', lastSpace - 1);
    if (memberStart == std::string::npos || memberStart == 0)
        return name;
    return name.substr(0, memberStart) + "/" + name.substr(memberStart + 1);
}

} // namespace

PluginParameterSet::PluginParameterSet(GenericParameterResponder& plugin, std::string name)
    : plugin_(plugin)
    , name_(std::move(name))
{
    groupIndex_ = plugin.addModuleName(modulePath(name_));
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

} // namespace params
