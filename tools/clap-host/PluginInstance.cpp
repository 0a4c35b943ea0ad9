/*
 * Wraps one created plug-in instance and drives its lifecycle and extensions from the host side.
 * create builds and initialises the instance, and the object then owns it until the destructor
 * destroys it. active_ and processing_ make calls follow the plug-in's required order: processing
 * happens only while active, and teardown stops processing and deactivates before destroying. The
 * parameter, state and flush helpers fetch their extension through extension<>() on each call and
 * report its absence as false, nullopt or an empty result. process wraps raw channel buffers and
 * event lists into one clap_process_t per block.
 */
#include "PluginInstance.h"

#include "ClapLibrary.h"
#include "EventLists.h"
#include "Host.h"
#include "StateStreams.h"

#include <cstdlib>
#include <cstring>

namespace tinyhost {

namespace {

// Only ASCII A to Z are folded, so "Gain" matches "GAIN" but other letters must match exactly.
bool equalIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char ca = a[i], cb = b[i];
        if (ca >= 'A' && ca <= 'Z')
            ca = char(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = char(cb - 'A' + 'a');
        if (ca != cb)
            return false;
    }
    return true;
}

std::string boundedString(const char* text, std::size_t capacity)
{
    // strnlen stops at capacity, so a field the plug-in left unterminated yields at most capacity
    // characters.
    return std::string(text, strnlen(text, capacity));
}

} // namespace

std::unique_ptr<PluginInstance> PluginInstance::create(const ClapLibrary& library, Host& host, std::string& error)
{
    const clap_plugin_factory* factory = library.pluginFactory();
    const clap_plugin_descriptor* descriptor = library.descriptor();
    if (factory == nullptr || descriptor == nullptr) {
        error = "the library offers no plug-in";
        return nullptr;
    }
    // Only the library's one descriptor is instantiated, chosen by its id.
    const clap_plugin* plugin = factory->create_plugin(factory, host.record(), descriptor->id);
    if (plugin == nullptr) {
        error = std::string("the factory created no instance of ") + descriptor->id;
        return nullptr;
    }
    if (!plugin->init(plugin)) {
        // On failed init the instance is destroyed here, because no PluginInstance owns it yet.
        plugin->destroy(plugin);
        error = "plug-in init failed";
        return nullptr;
    }
    std::unique_ptr<PluginInstance> instance(new PluginInstance());
    // plugin_ is set only after init succeeded, so every PluginInstance holds an initialised
    // instance.
    instance->plugin_ = plugin;
    return instance;
}

PluginInstance::~PluginInstance()
{
    // Teardown runs in order: stop processing, then deactivate, then destroy.
    if (processing_)
        stopProcessing();
    if (active_)
        deactivate();
    plugin_->destroy(plugin_);
}

void PluginInstance::onMainThread()
{
    if (plugin_->on_main_thread != nullptr)
        plugin_->on_main_thread(plugin_);
}

bool PluginInstance::activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames)
{
    // Activating again first deactivates, which also stops processing. New rates or block sizes
    // therefore always go through a fresh activation.
    if (active_)
        deactivate();
    // active_ takes the plug-in's answer, so a refused activation leaves the instance inactive.
    active_ = plugin_->activate(plugin_, sampleRate, minFrames, maxFrames);
    return active_;
}

void PluginInstance::deactivate()
{
    if (processing_)
        stopProcessing();
    if (active_)
        plugin_->deactivate(plugin_);
    active_ = false;
}

bool PluginInstance::startProcessing()
{
    // Processing can start only while active. A second call while processing returns true without
    // calling start_processing again.
    if (!active_)
        return false;
    if (!processing_)
        processing_ = plugin_->start_processing(plugin_);
    return processing_;
}

void PluginInstance::stopProcessing()
{
    if (processing_)
        plugin_->stop_processing(plugin_);
    // The flag is reset even when processing was not running, so it is always false afterwards.
    processing_ = false;
}

std::vector<ParameterInfo> PluginInstance::parameters() const
{
    std::vector<ParameterInfo> result;
    const auto* params = extension<clap_plugin_params>(CLAP_EXT_PARAMS);
    if (params == nullptr)
        return result;
    const uint32_t count = params->count(plugin_);
    for (uint32_t i = 0; i < count; ++i) {
        clap_param_info info {};
        // Parameters whose info cannot be read are skipped. The result can then be shorter than
        // count, and its indexes need not match the plug-in's indexes.
        if (!params->get_info(plugin_, i, &info))
            continue;
        ParameterInfo p;
        p.id = info.id;
        p.flags = info.flags;
        p.name = boundedString(info.name, sizeof(info.name));
        p.module = boundedString(info.module, sizeof(info.module));
        p.minValue = info.min_value;
        p.maxValue = info.max_value;
        p.defaultValue = info.default_value;
        result.push_back(std::move(p));
    }
    return result;
}

std::optional<double> PluginInstance::value(clap_id id) const
{
    const auto* params = extension<clap_plugin_params>(CLAP_EXT_PARAMS);
    double v = 0;
    if (params == nullptr || !params->get_value(plugin_, id, &v))
        return std::nullopt;
    return v;
}

std::optional<std::string> PluginInstance::valueText(clap_id id, double value) const
{
    const auto* params = extension<clap_plugin_params>(CLAP_EXT_PARAMS);
    char buffer[256] = {};
    // The buffer is zeroed, so a plug-in that writes nothing still yields an empty string.
    if (params == nullptr || !params->value_to_text(plugin_, id, value, buffer, sizeof(buffer)))
        return std::nullopt;
    return boundedString(buffer, sizeof(buffer));
}

std::optional<double> PluginInstance::textToValue(clap_id id, const std::string& text) const
{
    const auto* params = extension<clap_plugin_params>(CLAP_EXT_PARAMS);
    double v = 0;
    if (params == nullptr || !params->text_to_value(plugin_, id, text.c_str(), &v))
        return std::nullopt;
    return v;
}

std::optional<clap_id> PluginInstance::findParameter(const std::string& idOrName) const
{
    const std::vector<ParameterInfo> all = parameters();
    // A string of digits only is taken as an id, never as a name. "7" and "007" both look for id
    // 7, and a parameter named "12" can only be found by its id. Any other string is compared by
    // name, and the first match in plug-in order wins.
    if (!idOrName.empty() && idOrName.find_first_not_of("0123456789") == std::string::npos) {
        const unsigned long id = std::strtoul(idOrName.c_str(), nullptr, 10);
        for (const ParameterInfo& p : all)
            if (p.id == id)
                return p.id;
        return std::nullopt;
    }
    for (const ParameterInfo& p : all)
        if (equalIgnoringCase(p.name, idOrName))
            return p.id;
    return std::nullopt;
}

bool PluginInstance::flush(const InputEventList& in, OutputEventList& out)
{
    const auto* params = extension<clap_plugin_params>(CLAP_EXT_PARAMS);
    if (params == nullptr)
        return false;
    // flush returns nothing to check, so true only means the extension exists.
    params->flush(plugin_, in.record(), out.record());
    return true;
}

bool PluginInstance::saveState(std::vector<uint8_t>& data, std::size_t maxPerCall)
{
    const auto* state = extension<clap_plugin_state>(CLAP_EXT_STATE);
    if (state == nullptr)
        return false;
    StateOutputStream stream(maxPerCall);
    if (!state->save(plugin_, stream.record()))
        return false;
    // data is replaced only after a successful save, so a failed save leaves the caller's buffer
    // unchanged.
    data = stream.data();
    return true;
}

bool PluginInstance::loadState(const std::vector<uint8_t>& data, std::size_t maxPerCall)
{
    const auto* state = extension<clap_plugin_state>(CLAP_EXT_STATE);
    if (state == nullptr)
        return false;
    StateInputStream stream(data, maxPerCall);
    return state->load(plugin_, stream.record());
}

clap_process_status PluginInstance::process(const float* const* inputs, uint32_t inputChannels, float* const* outputs,
    uint32_t outputChannels, uint32_t frames, const InputEventList& in, OutputEventList& out,
    const clap_event_transport_t* transport)
{
    clap_audio_buffer_t input {};
    // The cast is needed because the buffer struct holds non-const pointers; the input pointers
    // are passed through as they are.
    input.data32 = const_cast<float**>(inputs);
    input.channel_count = inputChannels;
    clap_audio_buffer_t output {};
    output.data32 = const_cast<float**>(outputs);
    output.channel_count = outputChannels;

    clap_process_t process {};
    process.steady_time = steadyTime_;
    process.frames_count = frames;
    process.transport = transport;
    // With no input channels the plug-in sees no input port at all. There is always exactly one
    // output port.
    process.audio_inputs = inputChannels > 0 ? &input : nullptr;
    process.audio_inputs_count = inputChannels > 0 ? 1 : 0;
    process.audio_outputs = &output;
    process.audio_outputs_count = 1;
    process.in_events = in.record();
    process.out_events = out.record();
    // The next block's steady_time moves ahead by this block's frames. After a 512-frame block,
    // the next one is stamped 512 frames later.
    steadyTime_ += frames;
    return plugin_->process(plugin_, &process);
}

} // namespace tinyhost
