/*
 * Connects one core to the single map in SharedLibrary. The file commands use a path built from
 * this core's data folder. listen subscribes onChanged once; onChanged tells the adapter, when
 * there is one, and then the core's listeners.
 */
#include "core/ControllerMapSession.h"

#include "core/GenericPlugin.h"
#include "core/InstanceIdentity.h"
#include "core/ParameterChanges.h"
#include "core/SharedLibrary.h"

using midi::ControllerMapping;
using support::NotifyEvent;

namespace core {

ControllerMapSession::ControllerMapSession(GenericPlugin& plugin)
    : plugin_(plugin)
{
}

ControllerMapSession::~ControllerMapSession()
{
    // Only a core that listened has a handler to remove; removing it stops the shared map from
    // calling into a destroyed core.
    if (listening_)
        mapping().changed.removeHandler(*NotifyEvent::handler(this, &ControllerMapSession::onChanged));
}

ControllerMapping& ControllerMapSession::mapping()
{
    return SharedLibrary::get().controllerMap;
}

bool ControllerMapSession::save()
{
    // Every core acts on the same map, so a save or revert from one core affects all of them.
    return mapping().saveFile(plugin_.identity().dataFolder() + ControllerMapping::kFileName);
}

bool ControllerMapSession::revert()
{
    return mapping().loadFile(plugin_.identity().dataFolder() + ControllerMapping::kFileName);
}

void ControllerMapSession::loadFactory()
{
    mapping().loadFactoryMap();
}

void ControllerMapSession::listen()
{
    if (listening_)
        return;
    mapping().changed.addHandler(NotifyEvent::handler(this, &ControllerMapSession::onChanged));
    listening_ = true;
}

void ControllerMapSession::onChanged(void*)
{
    if (plugin_.adapter() != nullptr)
        plugin_.adapter()->controllerMapChanged();
    plugin_.changes().notifyListeners(PluginListener::ControllerMapChanged, 0);
}

} // namespace core
