#pragma once
// The preset indexer of our host: creates a preset-discovery provider of a loaded plug-in file, keeps
// what its init declares (locations, file types, sound packs), then walks the file locations and asks
// the provider for the metadata of every file of a declared type, as a host's preset browser does
// when it builds its database. No plug-in instance is involved.

#include "host/clap/ClapAbi.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tinyhost {

class ClapLibrary;

struct DeclaredLocation
{
    uint32_t flags = 0;
    std::string name;
    uint32_t kind = 0;
    std::string location;
};

struct DeclaredFileType
{
    std::string name;
    std::string description;
    std::string extension;
};

// One preset as the provider described it.
struct IndexedPreset
{
    std::string file; // the file that was asked for
    std::string name;
    std::string loadKey;
    std::vector<std::pair<std::string, std::string>> pluginIds; // (abi, id)
    std::vector<std::string> creators;
    std::vector<std::string> features;
    std::string description;
    bool flagsSet = false;
    uint32_t flags = 0;
};

class PresetIndexer
{
public:
    PresetIndexer();
    // Destroys the provider.
    ~PresetIndexer();
    PresetIndexer(const PresetIndexer&) = delete;
    PresetIndexer& operator=(const PresetIndexer&) = delete;

    // Creates the factory's first provider and initialises it. False with `error` set on failure.
    bool open(const ClapLibrary& library, std::string& error);

    const clap_preset_discovery_provider* provider() const { return provider_; }
    const std::vector<DeclaredLocation>& locations() const { return locations_; }
    const std::vector<DeclaredFileType>& fileTypes() const { return fileTypes_; }
    int soundpacks() const { return soundpacks_; }

    // The metadata of one location (a file for file locations); false when the provider refused it.
    // Presets it began are appended to `out`.
    bool metadata(uint32_t kind, const std::string& location, std::vector<IndexedPreset>& out);

    // Every file below every declared file location whose extension matches a declared file type
    // (ASCII case-insensitive), asked for in path order. Errors the provider reported are counted.
    std::vector<IndexedPreset> indexAll();
    int receiverErrors() const { return receiverErrors_; }

private:
    struct Callbacks;

    clap_preset_discovery_indexer record_ {};
    const clap_preset_discovery_provider* provider_ = nullptr;
    std::vector<DeclaredLocation> locations_;
    std::vector<DeclaredFileType> fileTypes_;
    int soundpacks_ = 0;
    int receiverErrors_ = 0;
};

} // namespace tinyhost
