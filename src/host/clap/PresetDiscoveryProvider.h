#pragma once
// The preset indexer that hosts create through the preset-discovery factory. It declares the user's
// preset folder and the ".qwp" file type, then reports the metadata of one preset file at a time
// (name, creator, description, favourite flag, tags and the plug-in that loads it). No plug-in
// instance is involved. Its init applies the factory library's start-up rule (FactoryInstall), so a
// host that indexes before any instance was ever created still finds the factory presets.
//
// [any-thread] Hosts call it from their indexing thread; it touches no instance state, and only the
// factory install's own lock.

#include "host/clap/ClapAbi.h"

#include <memory>
#include <set>
#include <string>

namespace product {
struct GenericPluginInfo;
}

namespace host {

class PresetDiscoveryProvider
{
public:
    // `descriptor` and the strings it points to outlive the provider (the library's descriptor block).
    PresetDiscoveryProvider(const clap_preset_discovery_indexer* indexer,
        const clap_preset_discovery_provider_descriptor* descriptor, std::string pluginId);
    ~PresetDiscoveryProvider();

    const clap_preset_discovery_provider* record() const { return &record_; }

    bool init();
    bool getMetadata(
        uint32_t locationKind, const char* location, const clap_preset_discovery_metadata_receiver* receiver) const;

private:
    clap_preset_discovery_provider record_ {};
    const clap_preset_discovery_indexer* indexer_;
    std::unique_ptr<product::GenericPluginInfo> info_;
    std::string pluginId_;
    std::string presetFolder_;
    std::string locationName_;
    clap_preset_discovery_filetype fileType_ {};
    std::set<std::string> favorites_;
};

// The factory's create: a new provider for `indexer`, owned by the host until it calls destroy.
const clap_preset_discovery_provider* createPresetDiscoveryProvider(const clap_preset_discovery_indexer* indexer,
    const clap_preset_discovery_provider_descriptor* descriptor, const std::string& pluginId);

} // namespace host
