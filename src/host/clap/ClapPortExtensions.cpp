// Audio and note ports, port configurations (speaker sets), latency, tail, the host's track and
// project information, preset loading and gain-adjustment metering. All on the main thread.

#include "host/clap/ClapPluginAdapter.h"

#include "params/SpeakerSets.h"
#include "presets/ErrorResult.h"

#include <cstdint>
#include <cstring>
#include <exception>

namespace chl = params::chl;
using presets::ErrorResult;
using product::GenericPluginInfo;
using product::PluginType;

namespace host {

namespace {

// The highest speaker-set number; configuration ids and set numbers above it are refused.
constexpr int32_t kLastSpeakerSet = chl::kSpeakerSetCount - 1;

void copyName(const char* name, char* buffer, size_t capacity)
{
    // Copies at most capacity - 1 bytes and always terminates, so a long name is cut instead of
    // overrunning; capacity must be at least 1.
    std::strncpy(buffer, name, capacity - 1);
    buffer[capacity - 1] = '\0';
}

// The length of a fixed-size text field that may lack its terminator.
size_t fieldLength(const char* text, size_t capacity)
{
    // memchr looks no further than capacity, so an unterminated field yields capacity instead of
    // reading past it.
    const void* end = std::memchr(text, '\0', capacity);
    return end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - text) : capacity;
}

uint32_t argb(const clap_color_t& colour)
{
    // Packs the four 8-bit channels as 0xAARRGGBB: alpha 0xFF, red 0x10, green 0x20 and blue 0x30
    // give 0xFF102030.
    return (uint32_t(colour.alpha) << 24) | (uint32_t(colour.red) << 16) | (uint32_t(colour.green) << 8)
        | uint32_t(colour.blue);
}

} // namespace

// Rebuilds the input port list and channel totals from the processor's current speaker set and
// reads its tail length. selectConfiguration calls it after each set change, so the port queries
// and gatherInputs agree with the processor.
void ClapPluginAdapter::buildPortList()
{
    tailLength_ = processor_->tail();
    const int32_t set = processor_->speakerSet();
    const uint32_t channels = static_cast<uint32_t>(chl::speakerSetChannels(set));
    inputPorts_.clear();
    // Instruments get no audio input port, so their input channel count stays 0.
    if (core_->info().type != PluginType::Instrument) {
        clap_audio_port_info_t main {};
        main.id = 0;
        copyName("Main In", main.name, sizeof main.name);
        main.flags = CLAP_AUDIO_PORT_IS_MAIN;
        main.channel_count = channels;
        main.port_type = chl::speakerSetPortType(set);
        main.in_place_pair = CLAP_INVALID_ID;
        inputPorts_.push_back(main);
    }
    // A side-chain port ("Sidechain In") joins here for products whose processor has one; this
    // product's does not.
    inputChannelCount_ = 0;
    for (const clap_audio_port_info_t& port : inputPorts_)
        inputChannelCount_ += port.channel_count;
    outputChannelCount_ = channels;
}

uint32_t ClapPluginAdapter::audioPortCount(bool isInput) const
{
    if (!core_)
        return 0;
    return isInput ? static_cast<uint32_t>(inputPorts_.size()) : 1;
}

bool ClapPluginAdapter::audioPortInfo(uint32_t index, bool isInput, clap_audio_port_info_t* info) const
{
    if (!core_ || info == nullptr)
        return false;
    if (isInput) {
        if (index >= inputPorts_.size())
            return false;
        *info = inputPorts_[index];
        return true;
    }
    if (index != 0)
        return false;
    const int32_t set = processor_->speakerSet();
    *info = clap_audio_port_info_t {};
    info->id = 0;
    copyName("Main Out", info->name, sizeof info->name);
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = static_cast<uint32_t>(chl::speakerSetChannels(set));
    info->port_type = chl::speakerSetPortType(set);
    info->in_place_pair = CLAP_INVALID_ID;
    return true;
}

uint32_t ClapPluginAdapter::configurationCount() const
{
    if (!core_)
        return 0;
    const bool mono = core_->info().hasFlag(GenericPluginInfo::MonoConfiguration);
    const bool surround = core_->info().hasFlag(GenericPluginInfo::SurroundConfigurations);
    // Surround products list 28 configurations and the mono flag adds one: both flags give 29,
    // neither gives 1.
    return (surround ? 28u : 1u) + (mono ? 1u : 0u);
}

bool ClapPluginAdapter::configurationInfo(uint32_t index, clap_audio_ports_config_t* config) const
{
    if (!core_ || config == nullptr)
        return false;
    const bool mono = core_->info().hasFlag(GenericPluginInfo::MonoConfiguration);
    const bool surround = core_->info().hasFlag(GenericPluginInfo::SurroundConfigurations);
    // Without the mono flag, index 0 maps to set 1, so set 0 is listed only for mono products.
    // Widening to 64 bits keeps index + 1 from wrapping at UINT32_MAX.
    const uint64_t set = mono ? uint64_t(index) : uint64_t(index) + 1;
    // Without the surround flag only sets up to 1 remain: a non-mono product asked for index 1
    // maps to set 2 and is refused.
    if (set > uint64_t(kLastSpeakerSet) || (!surround && set >= 2))
        return false;
    const int32_t s = static_cast<int32_t>(set);
    const bool instrument = core_->info().type == PluginType::Instrument;
    *config = clap_audio_ports_config_t {};
    config->id = static_cast<clap_id>(s);
    copyName(chl::speakerSetInfo(s).name, config->name, sizeof config->name);
    config->input_port_count = instrument ? 0 : 1;
    config->output_port_count = 1;
    config->has_main_input = !instrument;
    config->main_input_channel_count = static_cast<uint32_t>(chl::speakerSetChannels(s));
    config->main_input_port_type = chl::speakerSetPortType(s);
    config->has_main_output = true;
    config->main_output_channel_count = static_cast<uint32_t>(chl::speakerSetChannels(s));
    config->main_output_port_type = chl::speakerSetPortType(s);
    return true;
}

bool ClapPluginAdapter::selectConfiguration(clap_id configId)
{
    if (!core_)
        return false;
    const bool mono = core_->info().hasFlag(GenericPluginInfo::MonoConfiguration);
    const bool surround = core_->info().hasFlag(GenericPluginInfo::SurroundConfigurations);
    // Applies the same limits as configurationInfo to the id, which is the set number itself: 0
    // needs the mono flag, and 2 and above need the surround flag.
    if (configId > clap_id(kLastSpeakerSet) || (!surround && configId >= 2) || (!mono && configId == 0))
        return false;
    // process takes no lock, so the processor may only be swapped while the plug-in is deactivated.
    if (active_)
        return false;
    try {
        // A throw from either step reports failure; if changeSpeakerSet throws, the port list is
        // left as it was.
        changeSpeakerSet(static_cast<int32_t>(configId));
        buildPortList();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

uint32_t ClapPluginAdapter::notePortCount(bool isInput) const
{
    // One note input port while a core exists, and no note output port.
    return core_ && isInput ? 1 : 0;
}

bool ClapPluginAdapter::notePortInfo(uint32_t index, bool isInput, clap_note_port_info_t* info) const
{
    if (!core_ || info == nullptr || !isInput || index != 0)
        return false;
    *info = clap_note_port_info_t {};
    info->id = 0;
    info->supported_dialects = CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
    info->preferred_dialect = CLAP_NOTE_DIALECT_MIDI;
    copyName("Note Port", info->name, sizeof info->name);
    return true;
}

uint32_t ClapPluginAdapter::latency() const
{
    // A zero or negative core latency is reported as 0.
    return core_ && core_->latency() > 0 ? static_cast<uint32_t>(core_->latency()) : 0;
}

uint32_t ClapPluginAdapter::tail() const
{
    // A negative tail length becomes INT32_MAX, which CLAP reads as an endless tail.
    return tailLength_ < 0 ? static_cast<uint32_t>(INT32_MAX) : static_cast<uint32_t>(tailLength_);
}

void ClapPluginAdapter::trackInfoChanged()
{
    // Source 1 means the track came from setProjectLocation, which this host-track-info path does
    // not override.
    if (!core_ || trackContext_.source == 1 || hostTrackInfo_ == nullptr || hostTrackInfo_->get == nullptr)
        return;
    clap_track_info_t info {};
    if (!hostTrackInfo_->get(host_, &info) || !core_->info().hasFlag(GenericPluginInfo::AcceptsTrackInfo))
        return;
    // The source is marked 2 once the host answered and the product accepts track info, even if
    // neither name nor colour is flagged.
    trackContext_.source = 2;
    bool taken = false;
    if ((info.flags & CLAP_TRACK_INFO_HAS_TRACK_NAME) != 0) {
        // Forces a terminator into the last byte before the name is copied, in case the host
        // filled the whole field.
        info.name[sizeof info.name - 1] = '\0';
        trackContext_.name = info.name;
        taken = true;
    }
    if ((info.flags & CLAP_TRACK_INFO_HAS_TRACK_COLOR) != 0) {
        trackContext_.colour = argb(info.color);
        taken = true;
    }
    if (taken)
        core_->identity().updateTrackContext(trackContext_);
}

void ClapPluginAdapter::setProjectLocation(const clap_project_location_element_t* path, uint32_t count)
{
    // A null path is allowed only with a count of 0, which clears the indices and still sends the
    // update.
    if (!core_ || (path == nullptr && count > 0))
        return;
    trackContext_.pathIndices.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const clap_project_location_element_t& element = path[i];
        if (element.kind == CLAP_PLUGIN_LOCATION_PROJECT) {
            trackContext_.projectIdentifier.assign(element.id, fieldLength(element.id, sizeof element.id));
            continue;
        }
        if (element.kind == CLAP_PLUGIN_LOCATION_TRACK) {
            // The track's position is the number of indices before it, so
            // pathIndices[trackPosition] is its own index: for project then track 3, the position
            // is 0 and the indices are [3].
            trackContext_.trackPosition = static_cast<int32_t>(trackContext_.pathIndices.size());
            trackContext_.source = 1;
            trackContext_.name.assign(element.name, fieldLength(element.name, sizeof element.name));
            if ((element.flags & CLAP_PROJECT_LOCATION_HAS_COLOR) != 0)
                trackContext_.colour = argb(element.color);
        }
        trackContext_.pathIndices.push_back(static_cast<int32_t>(element.index));
    }
    core_->identity().updateTrackContext(trackContext_);
}

bool ClapPluginAdapter::loadPresetFromLocation(uint32_t kind, const char* location, const char* loadKey)
{
    (void)loadKey;
    if (!core_ || kind != CLAP_PRESET_DISCOVERY_LOCATION_FILE || location == nullptr)
        return false;
    ErrorResult result;
    // Marks the load as started by the host for the duration of the call; it is cleared after both
    // the success and the exception path.
    hostPresetLoadPending_ = true;
    try {
        result = core_->presetSession().load(location);
    } catch (const std::exception& error) {
        result = ErrorResult(-1, error.what());
    }
    hostPresetLoadPending_ = false;
    if (hostPresetLoad_ != nullptr) {
        // The host's preset-load extension hears of the result only if it offers the matching
        // callback; the load key passed back is always null.
        if (result.failed() && hostPresetLoad_->on_error != nullptr)
            hostPresetLoad_->on_error(host_, kind, location, nullptr, result.code, result.message.c_str());
        else if (result.ok() && hostPresetLoad_->loaded != nullptr)
            hostPresetLoad_->loaded(host_, kind, location, nullptr);
    }
    return result.ok();
}

double ClapPluginAdapter::gainAdjustment() const
{
    // Offered only for a designated gain-reduction meter, which this product does not have.
    return 0.0;
}

} // namespace host
