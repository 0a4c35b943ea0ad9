#include "host/clap/ClapEntry.h"

#include "host/clap/ClapDescriptor.h"
#include "host/clap/ClapPluginFactory.h"
#include "host/clap/ClapPresetDiscoveryFactory.h"
#include "host/clap/PluginModule.h"
#include "product/VersionInfo.h"

#include <atomic>
#include <cstring>
#include <mutex>

using product::VersionInfo;

namespace host {

namespace {

std::mutex gMutex; // serialises init and deinit
int gInitCount = 0; // guarded by gMutex
std::atomic<ClapDescriptor*> gDescriptor { nullptr }; // written under gMutex, read anywhere

} // namespace

bool ClapEntry::init(const char* pluginPath)
{
    std::lock_guard lock(gMutex);
    if (++gInitCount > 1)
        return true;
    if (!PluginModule::attach(pluginPath)) {
        gInitCount = 0;
        return false;
    }
    VersionInfo::setResourceStringReader(&PluginModule::versionString);
    // The host calls through a C interface, so a failure to build (out of memory) is reported as a
    // failed init rather than thrown through the host's frames.
    try {
        gDescriptor.store(ClapDescriptor::buildForProduct().release());
    } catch (...) {
        gInitCount = 0;
        PluginModule::detach();
        return false;
    }
    return true;
}

void ClapEntry::deinit()
{
    std::lock_guard lock(gMutex);
    if (gInitCount == 0)
        return;
    if (--gInitCount == 0) {
        delete gDescriptor.exchange(nullptr);
        PluginModule::detach();
    }
}

const void* ClapEntry::getFactory(const char* factoryId)
{
    if (factoryId == nullptr)
        return nullptr;
    if (std::strcmp(factoryId, CLAP_PLUGIN_FACTORY_ID) == 0)
        return clapPluginFactory();
    if (std::strcmp(factoryId, CLAP_PRESET_DISCOVERY_FACTORY_ID) == 0
        || std::strcmp(factoryId, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT) == 0)
        return clapPresetDiscoveryFactory();
    return nullptr;
}

const ClapDescriptor* ClapEntry::descriptor()
{
    return gDescriptor.load(std::memory_order_acquire);
}

} // namespace host
