#include "host/clap/ClapPresetDiscoveryFactory.h"

#include "host/clap/ClapDescriptor.h"
#include "host/clap/ClapEntry.h"

namespace {

uint32_t count(const clap_preset_discovery_factory*)
{
    return 1;
}

const clap_preset_discovery_provider_descriptor* getDescriptor(const clap_preset_discovery_factory*, uint32_t index)
{
    const ClapDescriptor* descriptor = ClapEntry::descriptor();
    return index == 0 && descriptor != nullptr ? &descriptor->provider : nullptr;
}

// The preset indexer does not exist yet: hosts get no provider and index no presets.
const clap_preset_discovery_provider* create(const clap_preset_discovery_factory*,
                                             const clap_preset_discovery_indexer*, const char*)
{
    return nullptr;
}

const clap_preset_discovery_factory gFactory = {count, getDescriptor, create};

} // namespace

const clap_preset_discovery_factory* clapPresetDiscoveryFactory()
{
    return &gFactory;
}
