#pragma once
// The plug-in factory that clap_entry hands out for "clap.plugin-factory", and the two functions
// the rest of the host interface shares with it.

#include "host/clap/ClapAbi.h"

namespace host {

// [main-thread] The factory record; its functions read the descriptor block of the entry, so they
// are valid only between the first init and the last deinit of clap_entry.
const clap_plugin_factory* clapPluginFactory();

// [any-thread, after init] The one plug-in descriptor of this library (also the `desc` of every
// instance's clap_plugin record), or null outside init/deinit.
const clap_plugin_descriptor* clapPluginDescriptor();

// [main-thread] Creates one plug-in instance bound to `host` and returns its clap_plugin record, not
// yet initialised; the host calls init and, at the end, destroy. Null when no instance can be made.
// Defined by the plug-in adapter (ClapPluginAdapter.cpp). The factory calls it only after checking
// the host's CLAP version and the plug-in identifier.
const clap_plugin* createClapPlugin(const clap_host* host);

} // namespace host
