#pragma once
// One plug-in instance driven by our host: creation through the factory, init, activation, the
// parameter and state extensions, and processing of 32-bit float blocks with events.

#include "host/clap/ClapAbi.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tinyhost {

class ClapLibrary;
class Host;
class InputEventList;
class OutputEventList;

struct ParameterInfo
{
    clap_id id = CLAP_INVALID_ID;
    uint32_t flags = 0;
    std::string name;
    std::string module;
    double minValue = 0;
    double maxValue = 0;
    double defaultValue = 0;
};

class PluginInstance
{
public:
    // Creates the library's first plug-in for `host` and initialises it. Null with `error` set when
    // the factory gives no instance or init fails.
    static std::unique_ptr<PluginInstance> create(const ClapLibrary& library, Host& host, std::string& error);

    // Stops processing and deactivates when needed, then destroys the plug-in.
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    const clap_plugin* plugin() const { return plugin_; }
    template <typename T> const T* extension(const char* id) const
    {
        return static_cast<const T*>(plugin_->get_extension(plugin_, id));
    }

    // What a host does on the main thread after the plug-in asked for a callback (request_callback).
    void onMainThread();

    bool activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    bool isActive() const { return active_; }
    bool isProcessing() const { return processing_; }

    // Parameters (empty or nullopt without the params extension).
    std::vector<ParameterInfo> parameters() const;
    std::optional<double> value(clap_id id) const;
    std::optional<std::string> valueText(clap_id id, double value) const;
    std::optional<double> textToValue(clap_id id, const std::string& text) const;
    // A parameter by decimal id or by name (ASCII case-insensitive).
    std::optional<clap_id> findParameter(const std::string& idOrName) const;
    // params.flush with these events; the plug-in's answers go to `out`.
    bool flush(const InputEventList& in, OutputEventList& out);

    // State through the state extension; `maxPerCall` bytes per stream call at most.
    bool saveState(std::vector<uint8_t>& data, std::size_t maxPerCall = SIZE_MAX);
    bool loadState(const std::vector<uint8_t>& data, std::size_t maxPerCall = SIZE_MAX);

    // One process call over 32-bit float channels: one main input port of `inputChannels` channels
    // (none when 0) and one main output port. `inputs` and `outputs` may alias (in-place).
    // Allocates nothing in the host.
    clap_process_status process(const float* const* inputs, uint32_t inputChannels, float* const* outputs,
        uint32_t outputChannels, uint32_t frames, const InputEventList& in, OutputEventList& out,
        const clap_event_transport_t* transport = nullptr);

private:
    PluginInstance() = default;

    const clap_plugin* plugin_ = nullptr;
    bool active_ = false;
    bool processing_ = false;
    int64_t steadyTime_ = 0;
};

} // namespace tinyhost
