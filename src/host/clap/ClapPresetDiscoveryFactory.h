#pragma once
// The preset-discovery factory that clap_entry hands out for "clap.preset-discovery-factory/2" and
// its draft identifier: one provider, the library's preset indexer.

#include "host/clap/ClapAbi.h"

namespace host {

// [thread-safe] The factory record; valid between the first init and the last deinit of clap_entry.
const clap_preset_discovery_factory* clapPresetDiscoveryFactory();

} // namespace host
