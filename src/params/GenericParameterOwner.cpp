/*
 * Holds a plug-in's parameters and group module names; indexes follow the order of registration.
 */
#include "params/GenericParameterOwner.h"

namespace params {

// Entry 0 is created here, so moduleName always has a fallback and the first addModuleName returns
// group 1.
GenericParameterOwner::GenericParameterOwner()
    : moduleNames_ { std::string() }
{
}

GenericParameterOwner::~GenericParameterOwner() = default;

int GenericParameterOwner::registerParameter(AbstractPluginParameter* parameter)
{
    return parameters_.addParameter(parameter);
}

int GenericParameterOwner::addModuleName(const std::string& name)
{
    moduleNames_.push_back(name);
    return static_cast<int>(moduleNames_.size()) - 1;
}

const std::string& GenericParameterOwner::moduleName(int group) const
{
    if (group < 0 || group >= moduleCount())
        return moduleNames_[0];
    return moduleNames_[static_cast<size_t>(group)];
}

} // namespace params
