#pragma once
// The static product record: what kind of plug-in this is, what it offers, and its names. Every
// host-visible identifier is derived from it (and from the version resource) at run time.

#include <cstdint>
#include <memory>
#include <string>

#include "product/VersionInfo.h"

namespace product {

enum class PluginType : int32_t
{
    Instrument = 1,
    Filter = 2,
    Delay = 3,
    Compressor = 4,
    Equalizer = 5,
    Distortion = 6,
    Analyzer = 7,
    Reverb = 8,
};

struct GenericPluginInfo
{
    // Capability bits of `flags`.
    enum Flags : uint32_t
    {
        MonoConfiguration = 0x2, // a mono main-bus configuration besides stereo
        SurroundConfigurations = 0x4, // surround speaker sets
        SideChainInput = 0x8, // a side-chain input port when the processor has one
        AcceptsTrackInfo = 0x20, // host track name and colour are adopted
        MidiLearnQueue = 0x40, // the processor keeps a separate MIDI-learn event queue
        PresetCache = 0x100, // the preset cache with background indexing exists
        TextPresets = 0x200, // presets are saved as text files
        DiscoveryIdentifier = 0x1000, // the plug-in id takes the preset-discovery form
        SharedInstanceList = 0x2000, // one instance list for the whole product family
    };

    PluginType type = PluginType::Reverb;
    uint32_t flags = 0;
    std::string code; // four-character plug-in code
    std::string name; // product name without vendor
    std::unique_ptr<VersionInfo> version; // created on first use

    bool hasFlag(uint32_t flag) const { return (flags & flag) != 0; }
};

} // namespace product
