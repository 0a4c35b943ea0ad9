#pragma once
// A private extension of ours that only our own test hosts ask for: no host knows its id, so in a
// host the plug-in behaves as if it had none. With it a test measures the stages behind the
// reverb (the post EQ, its loudness compensation, the mixer and the output stage) through the
// built plug-in file alone: the wet path takes the channel input in place of the reverb's output.
// It acts only while the plug-in is deactivated and changes nothing that process does per block.

#include "host/clap/ClapAbi.h"

namespace host {

inline constexpr char VERRO_EXT_TEST_ROUTING[] = "com.drovanell.verro.test-routing";

struct verro_plugin_test_routing
{
    // [main-thread, deactivated] true: the post EQ takes the channel input in place of the reverb's
    // output (until set back to false, also across a change of the audio ports). False when refused
    // (active, or the product has no wet path).
    bool (*bypass_reverb)(const clap_plugin_t* plugin, bool bypassed);
};
using verro_plugin_test_routing_t = verro_plugin_test_routing;

} // namespace host
