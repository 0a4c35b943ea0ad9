/*
 * Serves the host a static preset-discovery factory record with one provider whose descriptor
 * comes from ClapEntry. Both lookups give null while ClapEntry has no descriptor, and creation
 * also gives null without an indexer. create ignores the requested provider identifier and hands
 * the descriptor and plug-in identifier to createPresetDiscoveryProvider.
 */
#include "host/clap/ClapPresetDiscoveryFactory.h"

#include "host/clap/ClapDescriptor.h"
#include "host/clap/ClapEntry.h"
#include "host/clap/PresetDiscoveryProvider.h"

namespace host {

namespace {

uint32_t count(const clap_preset_discovery_factory*)
{
    return 1;
}

const clap_preset_discovery_provider_descriptor* getDescriptor(const clap_preset_discovery_factory*, uint32_t index)
{
    const ClapDescriptor* descriptor = ClapEntry::descriptor();
    // The descriptor returned is a member of ClapEntry's block, not a copy.
    return index == 0 && descriptor != nullptr ? &descriptor->provider : nullptr;
}

// One provider, whatever identifier the host asks for.
const clap_preset_discovery_provider* create(
    const clap_preset_discovery_factory*, const clap_preset_discovery_indexer* indexer, const char*)
{
    const ClapDescriptor* descriptor = ClapEntry::descriptor();
    if (descriptor == nullptr || indexer == nullptr)
        return nullptr;
    try {
        return createPresetDiscoveryProvider(indexer, &descriptor->provider, descriptor->pluginId);
    } catch (...) {
        return nullptr; // nothing may be thrown through the host's frames
    }
}

const clap_preset_discovery_factory gPresetDiscoveryFactory = { count, getDescriptor, create };

} // namespace

const clap_preset_discovery_factory* clapPresetDiscoveryFactory()
{
    return &gPresetDiscoveryFactory;
}

} // namespace host
