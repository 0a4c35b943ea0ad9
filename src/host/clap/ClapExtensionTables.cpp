/*
 * Provides the static C function tables for each CLAP extension the plug-in offers. Each thunk
 * recovers the ClapPluginAdapter from the plugin record's plugin_data and passes its arguments on
 * unchanged, returning the member's result. The tables are const objects with static storage, so
 * the pointers that get_extension hands out remain valid for as long as the library is loaded. Two
 * gui entries answer without the adapter: resize hints always fail and title suggestions are
 * ignored. Every table is aggregate-initialised by position, so the order of entries must follow
 * the field order of its CLAP struct.
 */
#include "host/clap/ClapExtensionTables.h"

#include "host/clap/ClapPluginAdapter.h"

namespace host {

namespace {

// Relies on plugin_data having been set to the adapter when the plug-in record was made; a record
// from anywhere else would be cast blindly.
ClapPluginAdapter& self(const clap_plugin_t* plugin)
{
    return *static_cast<ClapPluginAdapter*>(plugin->plugin_data);
}

// Parameters.
uint32_t paramsCount(const clap_plugin_t* p)
{
    return self(p).parameterCount();
}
// Identifiers equal indexes here; the adapter refuses any index at or past the count and any null
// output.
bool paramsGetInfo(const clap_plugin_t* p, uint32_t index, clap_param_info_t* info)
{
    return self(p).parameterInfo(index, info);
}
bool paramsGetValue(const clap_plugin_t* p, clap_id id, double* value)
{
    return self(p).parameterValue(id, value);
}
// The adapter clamps the value into range and cuts the text to `capacity` bytes at a UTF-8
// boundary.
bool paramsValueToText(const clap_plugin_t* p, clap_id id, double value, char* buffer, uint32_t capacity)
{
    return self(p).valueToText(id, value, buffer, capacity);
}
bool paramsTextToValue(const clap_plugin_t* p, clap_id id, const char* text, double* value)
{
    return self(p).textToValue(id, text, value);
}
// Both event lists go to the adapter as given; the thunk itself reads neither.
void paramsFlush(const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out)
{
    self(p).flush(in, out);
}

// State.
bool stateSave(const clap_plugin_t* p, const clap_ostream_t* stream)
{
    // Success or failure of the stream write is the adapter's result, passed straight back to the
    // host.
    return self(p).saveState(stream);
}
bool stateLoad(const clap_plugin_t* p, const clap_istream_t* stream)
{
    return self(p).loadState(stream);
}

// Ports.
uint32_t audioPortsCount(const clap_plugin_t* p, bool isInput)
{
    // The same entry serves inputs and outputs; `isInput` selects which.
    return self(p).audioPortCount(isInput);
}
bool audioPortsGet(const clap_plugin_t* p, uint32_t index, bool isInput, clap_audio_port_info_t* info)
{
    return self(p).audioPortInfo(index, isInput, info);
}
uint32_t configCount(const clap_plugin_t* p)
{
    return self(p).configurationCount();
}
bool configGet(const clap_plugin_t* p, uint32_t index, clap_audio_ports_config_t* config)
{
    return self(p).configurationInfo(index, config);
}
// The identifier is passed as given; the adapter decides whether it names a known configuration.
bool configSelect(const clap_plugin_t* p, clap_id id)
{
    return self(p).selectConfiguration(id);
}
uint32_t notePortsCount(const clap_plugin_t* p, bool isInput)
{
    return self(p).notePortCount(isInput);
}
bool notePortsGet(const clap_plugin_t* p, uint32_t index, bool isInput, clap_note_port_info_t* info)
{
    return self(p).notePortInfo(index, isInput, info);
}

// Host information and the rest.
uint32_t latencyGet(const clap_plugin_t* p)
{
    // Latency is given in samples, as the host expects, with no conversion here.
    return self(p).latency();
}
uint32_t tailGet(const clap_plugin_t* p)
{
    return self(p).tail();
}
void trackInfoChanged(const clap_plugin_t* p)
{
    self(p).trackInfoChanged();
}
void projectLocationSet(const clap_plugin_t* p, const clap_project_location_element_t* path, uint32_t count)
{
    self(p).setProjectLocation(path, count);
}
bool presetLoadFromLocation(const clap_plugin_t* p, uint32_t kind, const char* location, const char* loadKey)
{
    return self(p).loadPresetFromLocation(kind, location, loadKey);
}
double gainAdjustmentGet(const clap_plugin_t* p)
{
    return self(p).gainAdjustment();
}

// Editor.
bool guiIsApiSupported(const clap_plugin_t* p, const char* api, bool floating)
{
    return self(p).guiIsApiSupported(api, floating);
}
bool guiGetPreferredApi(const clap_plugin_t* p, const char** api, bool* floating)
{
    return self(p).guiPreferredApi(api, floating);
}
bool guiCreate(const clap_plugin_t* p, const char* api, bool floating)
{
    return self(p).guiCreate(api, floating);
}
void guiDestroy(const clap_plugin_t* p)
{
    self(p).guiDestroy();
}
bool guiSetScale(const clap_plugin_t* p, double scale)
{
    return self(p).guiSetScale(scale);
}
bool guiGetSize(const clap_plugin_t* p, uint32_t* width, uint32_t* height)
{
    return self(p).guiGetSize(width, height);
}
bool guiCanResize(const clap_plugin_t* p)
{
    return self(p).guiCanResize();
}
// Always false, so the host gets no resize hints and relies on can_resize and adjust_size alone.
bool guiGetResizeHints(const clap_plugin_t*, clap_gui_resize_hints_t*)
{
    return false;
}
bool guiAdjustSize(const clap_plugin_t* p, uint32_t* width, uint32_t* height)
{
    return self(p).guiAdjustSize(width, height);
}
bool guiSetSize(const clap_plugin_t* p, uint32_t width, uint32_t height)
{
    return self(p).guiSetSize(width, height);
}
bool guiSetParent(const clap_plugin_t* p, const clap_window_t* window)
{
    return self(p).guiSetParent(window);
}
bool guiSetTransient(const clap_plugin_t* p, const clap_window_t* window)
{
    return self(p).guiSetTransient(window);
}
// The suggested title is dropped.
void guiSuggestTitle(const clap_plugin_t*, const char*)
{
}
bool guiShow(const clap_plugin_t* p)
{
    return self(p).guiShow();
}
bool guiHide(const clap_plugin_t* p)
{
    return self(p).guiHide();
}
void timerFired(const clap_plugin_t* p, clap_id timerId)
{
    // With no editor open the adapter drops the timer tick.
    self(p).onTimer(timerId);
}
void fdReady(const clap_plugin_t* p, int fd, clap_posix_fd_flags_t flags)
{
    // The flags are forwarded as a plain uint32_t, which is what the adapter's onFd takes.
    self(p).onFd(fd, flags);
}

// Our test hosts' routing: the processor is only rewired while the plug-in is deactivated, when
// process cannot run.
bool testRoutingBypassReverb(const clap_plugin_t* p, bool bypassed)
{
    ClapPluginAdapter& adapter = self(p);
    // The short-circuit means bypassEffectForTests runs only while inactive; when active the call
    // returns false and changes nothing.
    return !adapter.active() && adapter.bypassEffectForTests(bypassed);
}

} // namespace

namespace ClapExtensionTables {

// Positional: the six functions must stay in the field order of clap_plugin_params_t.
const clap_plugin_params_t params
    = { paramsCount, paramsGetInfo, paramsGetValue, paramsValueToText, paramsTextToValue, paramsFlush };
const clap_plugin_state_t state = { stateSave, stateLoad };
const clap_plugin_audio_ports_t audioPorts = { audioPortsCount, audioPortsGet };
const clap_plugin_audio_ports_config_t audioPortsConfig = { configCount, configGet, configSelect };
const clap_plugin_note_ports_t notePorts = { notePortsCount, notePortsGet };
const clap_plugin_latency_t latency = { latencyGet };
const clap_plugin_tail_t tail = { tailGet };
const clap_plugin_track_info_t trackInfo = { trackInfoChanged };
const clap_plugin_project_location_t projectLocation = { projectLocationSet };
const clap_plugin_preset_load_t presetLoad = { presetLoadFromLocation };
const clap_plugin_gain_adjustment_metering_t gainAdjustmentMetering = { gainAdjustmentGet };
// Fifteen entries in the field order of clap_plugin_gui_t; a swap would silently call the wrong
// function.
const clap_plugin_gui_t gui = { guiIsApiSupported, guiGetPreferredApi, guiCreate, guiDestroy, guiSetScale, guiGetSize,
    guiCanResize, guiGetResizeHints, guiAdjustSize, guiSetSize, guiSetParent, guiSetTransient, guiSuggestTitle, guiShow,
    guiHide };
const clap_plugin_timer_support_t timerSupport = { timerFired };
const clap_plugin_posix_fd_support_t posixFdSupport = { fdReady };
// A table of our own for our test hosts, not part of the CLAP standard.
const verro_plugin_test_routing_t testRouting = { testRoutingBypassReverb };

} // namespace ClapExtensionTables

} // namespace host
