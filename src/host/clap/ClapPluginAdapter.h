#pragma once
// One CLAP plug-in instance: the clap_plugin record and its extensions, turned into calls on the
// instance's core (main thread) and processor (audio thread), and back through the output event
// queue. Created by the plug-in factory (createClapPlugin), deleted by the host's destroy call.
//
// Threads: every function runs on the host's main thread except process, start_processing,
// stop_processing and reset (audio thread) and params flush (audio thread while active, else main
// thread; never together with process). The adapter lock serialises main-thread changes to the
// processor; process takes no lock.

#include "core/GenericPlugin.h"
#include "host/clap/ClapAbi.h"
#include "host/clap/OutputEventQueue.h"
#include "host/clap/UnifiedPluginAdapter.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace host {

class ClapPluginEditor;

class ClapPluginAdapter final : public UnifiedPluginAdapter
{
public:
    // Most channels a process call hands to the processor.
    static constexpr uint32_t kMaxInputChannels = 32;
    static constexpr uint32_t kMaxOutputChannels = 16;
    // Bytes per read when the host's state stream is loaded.
    static constexpr uint64_t kStateReadChunk = 2048;
    // Longest state the adapter accepts from a host stream (bounds memory on a stream that never ends).
    static constexpr uint64_t kMaxStateSize = 64u << 20;

    // [main-thread] Nothing host-dependent happens before init.
    explicit ClapPluginAdapter(const clap_host_t* host);
    ~ClapPluginAdapter() override;

    const clap_plugin_t* plugin() const { return &plugin_; }
    // The adapter of a record made by this class; null for a foreign or null record.
    static ClapPluginAdapter* from(const clap_plugin_t* plugin);

    // clap_plugin.
    bool init(); // [main-thread]
    bool activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames); // [main-thread]
    void deactivate(); // [main-thread]
    bool startProcessing(); // [audio-thread]
    void stopProcessing(); // [audio-thread]
    void reset(); // [audio-thread]
    clap_process_status process(const clap_process_t* process); // [audio-thread]
    const void* extension(const char* id) const; // [any-thread]
    void onMainThread(); // [main-thread]

    // "clap.params".
    uint32_t parameterCount() const;
    bool parameterInfo(uint32_t index, clap_param_info_t* info) const;
    bool parameterValue(clap_id id, double* value) const;
    bool valueToText(clap_id id, double value, char* buffer, uint32_t capacity) const;
    bool textToValue(clap_id id, const char* text, double* value) const;
    void flush(const clap_input_events_t* in, const clap_output_events_t* out);

    // "clap.state".
    bool saveState(const clap_ostream_t* stream);
    bool loadState(const clap_istream_t* stream);

    // Ports and host information.
    uint32_t audioPortCount(bool isInput) const;
    bool audioPortInfo(uint32_t index, bool isInput, clap_audio_port_info_t* info) const;
    uint32_t configurationCount() const;
    bool configurationInfo(uint32_t index, clap_audio_ports_config_t* config) const;
    bool selectConfiguration(clap_id configId);
    uint32_t notePortCount(bool isInput) const;
    bool notePortInfo(uint32_t index, bool isInput, clap_note_port_info_t* info) const;
    uint32_t latency() const;
    uint32_t tail() const;
    void trackInfoChanged();
    void setProjectLocation(const clap_project_location_element_t* path, uint32_t count);
    bool loadPresetFromLocation(uint32_t kind, const char* location, const char* loadKey);
    double gainAdjustment() const;

    // "clap.gui" (ClapGui.cpp). Calls out of order are refused with false.
    bool guiIsApiSupported(const char* api, bool floating) const;
    bool guiPreferredApi(const char** api, bool* floating) const;
    bool guiCreate(const char* api, bool floating);
    void guiDestroy();
    bool guiSetScale(double scale);
    bool guiGetSize(uint32_t* width, uint32_t* height) const;
    bool guiCanResize() const;
    bool guiAdjustSize(uint32_t* width, uint32_t* height) const;
    bool guiSetSize(uint32_t width, uint32_t height);
    bool guiSetParent(const clap_window_t* window);
    bool guiSetTransient(const clap_window_t* window);
    bool guiShow();
    bool guiHide();
    ClapPluginEditor* editor() const { return editor_.get(); }
    // "clap.timer-support" and "clap.posix-fd-support": the editor's timers and its display connection.
    void onTimer(clap_id timerId);
    void onFd(int fd, uint32_t flags);

    // GenericPlugin::Adapter, the CLAP side. [main-thread unless noted]
    void beginParameterGesture(int index) override;
    void endParameterGesture(int index) override;
    void latencyChanged() override;
    void parametersChanged(int index) override;
    void stateChanged(int kind) override;

    bool active() const { return active_; }
    bool processing() const { return processing_.load(std::memory_order_relaxed); }
    const core::InstanceIdentity::TrackContext& trackContext() const { return trackContext_; }

protected:
    // [any-thread]
    void queueParameterValue(int index, float value) override;

private:
    // How readEvents treats the input events:
    //  - Split (process): parameter values at the block start are applied, the first later one ends
    //    the segment (its time is returned and the index stays on it); MIDI is stamped relative to
    //    the block start.
    //  - Flush (params flush): no audio runs, so times mean nothing; every event is taken at time 0.
    //  - Trailing (after the last segment): parameter values stamped past the block still apply.
    // Events stamped before the block start are out of order and ignored (not in Flush).
    enum class EventPass
    {
        Split,
        Flush,
        Trailing
    };
    // Reads input events from the current index on. Returns the end of the segment, `frames` when
    // no parameter event ends it.
    uint32_t readEvents(const clap_input_events_t* in, uint32_t frames, EventPass pass);
    // A host parameter value for both halves; unknown ids and values that are not finite are ignored.
    void applyParameterEvent(const clap_event_param_value_t& event);
    // A MIDI message for the processor's block at `offset` within the segment.
    void deliverMidi(const uint8_t message[3], uint32_t offset);
    // The input buffers of a process call into `inputs`; returns whether every channel is silent.
    bool gatherInputs(const clap_process_t* process, const float** inputs, uint32_t& count, bool& complete) const;

    void queryHostExtensions();
    void buildPortList();

    clap_plugin_t plugin_ {};
    const clap_host_t* host_;

    // Host extensions found at init; each may be null.
    const clap_host_thread_check_t* hostThreadCheck_ = nullptr;
    const void* hostContextMenu_ = nullptr;
    const clap_host_params_t* hostParams_ = nullptr;
    const clap_host_state_t* hostState_ = nullptr;
    const clap_host_latency_t* hostLatency_ = nullptr;
    const clap_host_track_info_t* hostTrackInfo_ = nullptr;
    const clap_host_preset_load_t* hostPresetLoad_ = nullptr;
    const clap_host_gui_t* hostGui_ = nullptr;

    bool active_ = false;
    bool latencyChangePending_ = false;
    bool hostPresetLoadPending_ = false; // inside loadPresetFromLocation
    std::atomic<bool> processing_ { false };

    // Ports (written on the main thread while deactivated, read by process).
    std::vector<clap_audio_port_info_t> inputPorts_;
    uint32_t inputChannelCount_ = 0;
    uint32_t outputChannelCount_ = 0;
    int32_t tailLength_ = -1;

    OutputEventQueue outputEvents_;
    std::vector<float> silence_; // max_frames zeros, for input channels the host does not supply
    core::InstanceIdentity::TrackContext trackContext_;

    // Event split of the current process or flush call.
    uint32_t blockStart_ = 0;
    uint32_t eventIndex_ = 0;

    std::unique_ptr<ClapPluginEditor> editor_; // between gui create and destroy
};

} // namespace host
