// Processing: host buffers and transport to the processor, the split of each host block at
// parameter events, MIDI and notes, and the output events back to the host. Nothing here allocates,
// locks or waits.

#include "host/clap/ClapPluginAdapter.h"

#include "params/AbstractPluginParameter.h"
#include "support/DenormalGuard.h"
#include "support/RealtimeThread.h"

#include <algorithm>
#include <cmath>
#include <optional>

using core::GenericPluginProcessor;
using params::AbstractPluginParameter;
using params::GenericParameterResponder;
using support::DenormalGuard;
using support::RealtimeThread;

namespace host {

namespace {

constexpr float kDefaultTempo = 120.0f;

uint8_t clampByte(double value, double low)
{
    // Truncation as MIDI velocities are made; NaN lands on `low`.
    const double clamped = std::clamp(std::isnan(value) ? low : value, low, 127.0);
    return static_cast<uint8_t>(clamped);
}

} // namespace

bool ClapPluginAdapter::gatherInputs(
    const clap_process_t* process, const float** inputs, uint32_t& count, bool& complete) const
{
    bool silent = true;
    count = 0;
    complete = true;
    for (uint32_t port = 0; port < inputPorts_.size(); ++port) {
        const clap_audio_buffer_t* buffer = process->audio_inputs != nullptr && port < process->audio_inputs_count
            ? &process->audio_inputs[port]
            : nullptr;
        for (uint32_t channel = 0; channel < inputPorts_[port].channel_count && count < kMaxInputChannels; ++channel) {
            const float* samples = nullptr;
            if (buffer != nullptr && buffer->data32 != nullptr && channel < buffer->channel_count)
                samples = buffer->data32[channel];
            if (samples == nullptr) {
                inputs[count++] = silence_.data();
                complete = false;
                continue;
            }
            inputs[count++] = samples;
            const bool constant = channel < 64 && (buffer->constant_mask & (uint64_t(1) << channel)) != 0;
            if (!constant || samples[0] != 0.0f)
                silent = false;
        }
    }
    return silent;
}

clap_process_status ClapPluginAdapter::process(const clap_process_t* process)
{
    if (process == nullptr || !processor_)
        return CLAP_PROCESS_ERROR;
    const uint32_t frames = process->frames_count;

    // Inputs; channels the host does not supply read the silence buffer, which must be long enough.
    const float* inputs[kMaxInputChannels];
    uint32_t inputCount = 0;
    bool complete = true;
    const bool silentInput = gatherInputs(process, inputs, inputCount, complete);
    if (!complete && frames > silence_.size())
        return CLAP_PROCESS_ERROR;

    DenormalGuard denormals;
    RealtimeThread::Scope realtime;
    GenericPluginProcessor& processor = *processor_;
    processor.setInputsComplete(complete);

    // Outputs: the channels of port 0 (a null channel pointer ends the list).
    float* outputs[kMaxOutputChannels];
    uint32_t outputCount = 0;
    clap_audio_buffer_t* outputPort
        = process->audio_outputs != nullptr && process->audio_outputs_count > 0 ? &process->audio_outputs[0] : nullptr;
    if (outputPort != nullptr && outputPort->data32 != nullptr)
        while (outputCount < outputPort->channel_count && outputCount < kMaxOutputChannels
            && outputPort->data32[outputCount] != nullptr) {
            outputs[outputCount] = outputPort->data32[outputCount];
            ++outputCount;
        }

    // Transport.
    float tempo = kDefaultTempo;
    float beats = 0.0f;
    bool playing = false;
    if (const clap_event_transport_t* transport = process->transport) {
        if ((transport->flags & CLAP_TRANSPORT_HAS_TEMPO) != 0 && std::isfinite(transport->tempo))
            tempo = static_cast<float>(transport->tempo);
        if ((transport->flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) != 0)
            beats = static_cast<float>(static_cast<double>(transport->song_pos_beats) / double(CLAP_BEATTIME_FACTOR));
        playing = (transport->flags & CLAP_TRANSPORT_IS_PLAYING) != 0;
    }
    processor.setTransport(tempo, beats, process->steady_time, playing);

    // Segments between parameter events.
    blockStart_ = 0;
    eventIndex_ = 0;
    bool silentOutput = true;
    bool sleeping = frames > 0; // until a segment ran the graph
    uint32_t segmentEnd = readEvents(process->in_events, frames, EventPass::Split);
    for (;;) {
        const uint32_t length = segmentEnd - blockStart_;
        if (length > 0) {
            const uint32_t result
                = processor.processBlock(inputs, static_cast<int>(inputCount), outputs, static_cast<int>(outputCount),
                    static_cast<int>(length), silentInput ? GenericPluginProcessor::InputSilent : 0u);
            if ((result & GenericPluginProcessor::OutputSilent) == 0)
                silentOutput = false;
            if ((result & GenericPluginProcessor::Sleeping) == 0)
                sleeping = false;
        }
        if (segmentEnd >= frames)
            break;
        for (uint32_t c = 0; c < inputCount; ++c)
            inputs[c] += length;
        for (uint32_t c = 0; c < outputCount; ++c)
            outputs[c] += length;
        blockStart_ = segmentEnd;
        segmentEnd = readEvents(process->in_events, frames, EventPass::Split);
    }
    // Parameter events stamped at or past the end of the block still take effect, for the next one.
    blockStart_ = frames;
    readEvents(process->in_events, frames, EventPass::Trailing);

    // No subnormal leaves the plug-in, not even one copied from the input.
    if (outputPort != nullptr)
        for (uint32_t c = 0; c < outputCount; ++c)
            DenormalGuard::flushSubnormals(outputPort->data32[c], frames);

    if (outputPort != nullptr && outputCount == outputPort->channel_count && outputCount == outputChannelCount_)
        outputPort->constant_mask = silentOutput ? ~uint64_t(0) : 0;

    outputEvents_.drainTo(process->out_events);
    // Asleep (silent input, tail over, zeros out): the host may stop calling until sound or events
    // come. SLEEP rather than TAIL: the graph itself knows when its tail has died away, whatever the
    // parameters did to its length, and every CLAP host honours SLEEP.
    return sleeping ? CLAP_PROCESS_SLEEP : CLAP_PROCESS_CONTINUE;
}

uint32_t ClapPluginAdapter::readEvents(const clap_input_events_t* in, uint32_t frames, EventPass pass)
{
    if (in == nullptr || in->size == nullptr || in->get == nullptr)
        return frames;
    const uint32_t count = in->size(in);
    for (; eventIndex_ < count; ++eventIndex_) {
        const clap_event_header_t* header = in->get(in, eventIndex_);
        if (header == nullptr || header->space_id != CLAP_CORE_EVENT_SPACE_ID)
            continue;
        // Events stamped before the current block start arrived out of order and are ignored.
        const bool inOrder = pass == EventPass::Flush || header->time >= blockStart_;
        const uint32_t offset = pass == EventPass::Flush ? 0 : header->time - blockStart_;
        switch (header->type) {
        case CLAP_EVENT_PARAM_VALUE:
            if (header->size < sizeof(clap_event_param_value_t) || !inOrder)
                break;
            if (pass == EventPass::Split && header->time > blockStart_)
                return std::min(header->time, frames);
            applyParameterEvent(*reinterpret_cast<const clap_event_param_value_t*>(header));
            break;
        case CLAP_EVENT_MIDI:
            if (header->size >= sizeof(clap_event_midi_t) && inOrder && pass != EventPass::Trailing)
                deliverMidi(reinterpret_cast<const clap_event_midi_t*>(header)->data, offset);
            break;
        case CLAP_EVENT_NOTE_ON:
        case CLAP_EVENT_NOTE_OFF: {
            if (header->size < sizeof(clap_event_note_t) || !inOrder || pass == EventPass::Trailing)
                break;
            const auto* note = reinterpret_cast<const clap_event_note_t*>(header);
            const bool on = header->type == CLAP_EVENT_NOTE_ON;
            const uint8_t message[3] = {
                static_cast<uint8_t>((on ? 0x90 : 0x80) | (note->channel & 15)),
                static_cast<uint8_t>(note->key & 0x7f),
                clampByte(note->velocity * 127.0, on ? 1.0 : 0.0),
            };
            deliverMidi(message, offset);
            break;
        }
        default:
            break;
        }
    }
    return frames;
}

void ClapPluginAdapter::applyParameterEvent(const clap_event_param_value_t& event)
{
    if (event.param_id > static_cast<clap_id>(INT32_MAX) || !std::isfinite(event.value))
        return;
    const int index = static_cast<int>(event.param_id);
    AbstractPluginParameter* coreParameter = core_->parameter(index);
    AbstractPluginParameter* processorParameter = processor_->parameter(index);
    if (coreParameter == nullptr || processorParameter == nullptr)
        return;
    // Limit before narrowing, so that no double outside the float range is converted.
    const float value = static_cast<float>(
        std::clamp(event.value, double(coreParameter->minimum()), double(coreParameter->maximum())));
    coreParameter->setValue(value, GenericParameterResponder::HostKnowsChange);
    processorParameter->setValue(value, GenericParameterResponder::HostKnowsChange);
}

void ClapPluginAdapter::deliverMidi(const uint8_t message[3], uint32_t offset)
{
    GenericPluginProcessor& processor = *processor_;
    if (const AbstractPluginParameter* midiState = processor.midiStateParameter)
        if (std::lround(midiState->value()) != 0)
            return;
    processor.midiEvents().push(static_cast<int32_t>(offset), message);
}

void ClapPluginAdapter::flush(const clap_input_events_t* in, const clap_output_events_t* out)
{
    if (!processor_)
        return;
    // While active, flush runs on the audio thread and must not grow the output queue.
    DenormalGuard denormals;
    std::optional<RealtimeThread::Scope> realtime;
    if (active_)
        realtime.emplace();
    // No audio runs, so event times mean nothing here: every parameter value is applied.
    blockStart_ = 0;
    eventIndex_ = 0;
    readEvents(in, 0, EventPass::Flush);
    outputEvents_.drainTo(out);
}

} // namespace host
