#pragma once
// The function tables that get_extension hands out. Each function finds its ClapPluginAdapter
// through the clap_plugin record and calls the member of the same meaning.

#include "host/clap/ClapAbi.h"
#include "host/clap/ClapTestRouting.h"

namespace host {

namespace ClapExtensionTables {

extern const clap_plugin_params_t params;
extern const clap_plugin_state_t state;
extern const clap_plugin_audio_ports_t audioPorts;
extern const clap_plugin_audio_ports_config_t audioPortsConfig;
extern const clap_plugin_note_ports_t notePorts;
extern const clap_plugin_latency_t latency;
extern const clap_plugin_tail_t tail;
extern const clap_plugin_track_info_t trackInfo;
extern const clap_plugin_project_location_t projectLocation;
extern const clap_plugin_preset_load_t presetLoad;
extern const clap_plugin_gain_adjustment_metering_t gainAdjustmentMetering;
extern const clap_plugin_gui_t gui;
extern const clap_plugin_timer_support_t timerSupport;
extern const clap_plugin_posix_fd_support_t posixFdSupport;
// Ours, for our test hosts only.
extern const verro_plugin_test_routing_t testRouting;

} // namespace ClapExtensionTables

} // namespace host
