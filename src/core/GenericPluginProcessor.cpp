/*
 * Runs the audio-thread half of an instance. Parameter changes from any thread are queued and then
 * drained by the audio thread at the start of each block and after each MIDI event; negative queue
 * entries reset the environment instead. processBlock cuts a segment into sub-blocks that end at
 * the next MIDI event, the next scheduled event or the longest sub-block length, and hands each
 * one to the bypass processor. After the block it publishes the transport stamps behind a sequence
 * counter that transportStamps reads without a lock, and it posts the last MIDI controller and any
 * block notification to the core.
 */
#include "core/GenericPluginProcessor.h"

#include "analysis/MeasurementStream.h"
#include "core/BypassProcessor.h"
#include "params/AbstractPluginParameter.h"
#include "params/SpeakerSets.h"
#include "support/ChangeEpsilon.h"
#include "wave/Environment.h"

#include <algorithm>
#include <cmath>

namespace chl = params::chl;
namespace measurement = analysis::measurement;
using analysis::TransportStamps;
using midi::MidiProgramChangeSink;
using midi::ProcessorMidiInput;
using params::AbstractPluginParameter;
using params::GenericParameterResponder;
using product::PluginType;
using support::kChangeEpsilon;

namespace core {

namespace {

// Free-running beat positions wrap into [0, 256) beats.
constexpr float kBeatWrap = 256.0f;
// Special entries of the parameter change queue, queued by the core's two extra hooks.
constexpr int32_t kResetBlocks = -1;
// Both are negative so they never collide with a parameter index; applyQueuedEntry sends every
// index below zero to handleSpecial.
constexpr int32_t kResetBlocksAndProducers = -2;

// The core's notification code for a processor report (the last MIDI controller of a block).
constexpr int32_t kControllerNotification = -1027;

} // namespace

GenericPluginProcessor::GenericPluginProcessor(int32_t speakerSet)
{
    speakerSet_ = speakerSet;
    environment_ = std::make_unique<wave::Environment>();
    bypass_ = std::make_unique<BypassProcessor>(*this);
    midi_ = std::make_unique<ProcessorMidiInput>(*this, static_cast<MidiProgramChangeSink*>(this));
    // Delay lines are sized for the channels of the speaker set passed in, using latency_ as it
    // stands at this point.
    bypass_->buildDelayLines(latency_, chl::speakerSetChannels(speakerSet));
}

GenericPluginProcessor::~GenericPluginProcessor()
{
    // The destructor body runs before any member is destroyed, so the environment hears of the
    // shutdown while the bypass processor and the MIDI input still exist.
    environment_->markShuttingDown();
}

void GenericPluginProcessor::setSampleRate(float rate)
{
    // A rate within kChangeEpsilon of the current one leaves the environment untouched.
    if (std::fabs(rate - environment_->sampleRate()) > kChangeEpsilon)
        environment_->setSampleRate(rate);
}

float GenericPluginProcessor::sampleRate() const
{
    return environment_->sampleRate();
}

int32_t GenericPluginProcessor::tail() const
{
    return info_.type == PluginType::Instrument ? -2 : -1;
}

int32_t GenericPluginProcessor::tailCountdown() const
{
    return bypass_->tailCountdown();
}

void GenericPluginProcessor::writeMeasurements(std::string& out) const
{
    // The base writes an empty stream.
    out.clear();
}

void GenericPluginProcessor::onParameterChanged(int index, float value, int flags)
{
    // Listeners hear the value at once on the calling thread, while the processor's own reaction
    // waits until the audio thread drains the queue.
    if (AbstractPluginParameter* changed = parameter(index))
        changed->notifyListeners(value);
    changes_.push(index);
    // A change the host did not make (for example one set by a MIDI controller) is reported
    // through the adapter so the core and the host learn of it.
    if ((flags & GenericParameterResponder::HostKnowsChange) == 0 && adapter_ != nullptr)
        adapter_->processorParameterChanged(index);
}

void GenericPluginProcessor::markAllChanged()
{
    changes_.push(kResetBlocks);
}

void GenericPluginProcessor::markSpecialChanged()
{
    changes_.push(kResetBlocksAndProducers);
}

void GenericPluginProcessor::requestBypass(bool on)
{
    bypassRequested_.store(on, std::memory_order_release);
    // The queued Bypass index makes the audio thread run applyParameter for it, and that reads the
    // request through bypassed().
    if (bypassParameter != nullptr)
        changes_.push(bypassParameter->index());
}

void GenericPluginProcessor::applyQueuedChanges()
{
    changes_.drain([this](int32_t index) { applyQueuedEntry(index); });
}

void GenericPluginProcessor::applyQueuedEntry(int32_t index)
{
    // Every entry is counted, specials and ignored indexes included.
    ++appliedChanges_;
    if (index < 0)
        handleSpecial(index);
    else if (index < parameterCount())
        applyParameter(index);
}

void GenericPluginProcessor::handleSpecial(int code)
{
    if (code == kResetBlocks) {
        environment_->reset(wave::Environment::ResetKind::Mark);
        environmentReset(static_cast<int>(wave::Environment::ResetKind::Mark));
    } else if (code == kResetBlocksAndProducers) {
        environment_->reset(wave::Environment::ResetKind::All);
        environmentReset(static_cast<int>(wave::Environment::ResetKind::All));
    }
}

void GenericPluginProcessor::applyParameter(int index)
{
    if (midiStateParameter != nullptr && index == midiStateParameter->index()) {
        // Rounded to the nearest integer, so a value of 0.6 reads as state 1.
        const int32_t state = static_cast<int32_t>(std::lround(midiStateParameter->value()));
        // Switching MIDI off silences held notes (all notes off reaches the receivers as note off 0).
        if (state == static_cast<int32_t>(MidiState::Disabled) && midiState_ != state) {
            const uint8_t allNotesOff[3] = { 0xB0, 123, 0 };
            // This goes straight to the decoder while midiState_ still holds the old state;
            // receiveMidi would drop it once the state is Disabled.
            midi_->decode(allNotesOff);
        }
        midiState_ = state;
    }

    if (bypassParameter != nullptr && index == bypassParameter->index()) {
        // bypassed() also honours requestBypass, so only a change of the combined state reaches
        // the bypass processor.
        bypassParameterOn_ = std::lround(bypassParameter->value()) != 0;
        const bool nowBypassed = bypassed();
        if (nowBypassed != wasBypassed_) {
            bypass_->setTarget(nowBypassed);
            // The reset happens only when leaving bypass, not when entering it.
            if (wasBypassed_) {
                // Coming back from bypass: the product restarts from silence.
                environment_->reset(wave::Environment::ResetKind::Active);
                environmentReset(static_cast<int>(wave::Environment::ResetKind::Active));
            }
            wasBypassed_ = nowBypassed;
        }
    }
}

void GenericPluginProcessor::setTransport(float tempo, float beatPosition, int64_t steadyTime, bool playing)
{
    // Any negative steady time becomes -1, the value the stamps start with.
    hostSteadyTime_ = steadyTime >= 0 ? steadyTime : -1;
    // The block start is the processor's own sample position when this transport arrived.
    hostBlockStart_ = samplePosition_;
    // A zero tempo falls back to 120 BPM.
    const float newTempo = std::fabs(tempo) > kChangeEpsilon ? tempo : 120.0f;
    const bool started = playing && !playing_;
    // The host position is followed whenever it moved or the transport plays.
    if (std::fabs(beatPosition - hostBeatPosition_) > kChangeEpsilon || playing) {
        beatPosition_ = beatPosition;
        hostBeatPosition_ = beatPosition;
    } else {
        // Stopped with a frozen position: keep a free-running position at the host tempo.
        const float sampleRate = environment_->sampleRate();
        if (sampleRate > 0.0f) {
            // For example, 48000 samples at 120 BPM and 48 kHz add 48000 * 120 / 60 / 48000 = 2
            // beats, so 10 becomes 12; 255.5 plus 1 wraps to 0.5.
            float position
                = beatPosition_ + (static_cast<float>(samplesSinceTransport_) * newTempo / 60.0f) / sampleRate;
            position = std::fmod(position, kBeatWrap);
            if (position < 0.0f)
                position += kBeatWrap;
            beatPosition_ = position;
        }
    }
    if (started)
        tempoChanged(newTempo, beatPosition_);
    tempo_ = newTempo;
    playing_ = playing;
    // The next free-running step counts only the samples processed after this call.
    samplesSinceTransport_ = 0;
    transportUpdated_ = true;
}

int GenericPluginProcessor::maximumSubBlockLength() const
{
    return environment_->maxBlockSize();
}

bool GenericPluginProcessor::isSilent(const float* const* channels, int count, int frames)
{
    for (int c = 0; c < count; ++c) {
        const float* samples = channels[c];
        if (samples == nullptr)
            continue;
        // One pass without an early exit, so that the compiler can vectorise it; NaN counts as sound.
        int loud = 0;
        for (int i = 0; i < frames; ++i)
            loud |= !(std::fabs(samples[i]) <= kSilenceThreshold);
        if (loud != 0)
            return false;
    }
    return true;
}

uint32_t GenericPluginProcessor::processBlock(
    const float* const* inputs, int inputCount, float* const* outputs, int outputCount, int frames, uint32_t flags)
{
    // An empty segment reports silence only when the host marked its input silent.
    if (frames <= 0)
        return flags & InputSilent ? (InputSilent | OutputSilent) : 0;

    // Run counter, saturating; the graph is told while it is in its first second.
    uint32_t run = runCounter_.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        // The counter saturates at kRunCounterLimit, so it never wraps back below the sample rate
        // and re-enters the starting-up state.
        next = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(run) + uint32_t(frames), kRunCounterLimit));
    } while (!runCounter_.compare_exchange_weak(run, next, std::memory_order_relaxed));
    // The environment is starting up while fewer samples than one second's worth have run; at 48
    // kHz that means the first 48000.
    environment_->setStartingUp(next < static_cast<uint32_t>(environment_->sampleRate()));

    // Changes are applied before the transport and the audio, so the first sub-block already sees
    // them.
    applyQueuedChanges();
    if (transportUpdated_) {
        tempoChanged(tempo_, beatPosition_);
        transportUpdated_ = false;
    }
    // This feeds the free-running position computed at the next setTransport call.
    samplesSinceTransport_ += static_cast<uint32_t>(frames);

    // The clamp to kMaxChannels keeps the count within the local arrays in and out.
    const int channels = std::min({ chl::speakerSetChannels(speakerSet_), outputCount, int(kMaxChannels) });
    inputCount = std::min(inputCount, int(kMaxChannels));
    // Hosts rarely mark silent inputs constant: the samples themselves decide too.
    const bool silentInput = (flags & InputSilent) != 0 || isSilent(inputs, inputCount, frames);
    // A silent input starts the flags as silent and sleeping; this word goes to each sub-block's
    // bypass processing and is then returned.
    uint32_t blockFlags = silentInput ? (InputSilent | OutputSilent | Sleeping) : 0;

    const float* in[kMaxChannels];
    float* out[kMaxChannels];
    int maxLength = std::max(4, std::min(maximumSubBlockLength(), environment_->maxBlockSize()));
    int position = 0;
    while (position < frames) {
        // MIDI due at or before this position goes to the decoder first.
        while (midiEvents_.hasNext() && midiEvents_.next().offset <= position) {
            receiveMidi(midiEvents_.next());
            midiEvents_.advance();
            applyQueuedChanges();
            // A MIDI event may change parameters, and so the sub-block limit is computed again; 4
            // samples is the floor.
            maxLength = std::max(4, std::min(maximumSubBlockLength(), environment_->maxBlockSize()));
        }
        // Scheduled events due at or before this position run first.
        while (scheduledRead_ != scheduledWrite_ && scheduled_[scheduledRead_].position <= samplePosition_) {
            scheduledEvent(scheduled_[scheduledRead_].a, scheduled_[scheduledRead_].b);
            scheduledRead_ = (scheduledRead_ + 1) % kScheduledCapacity;
        }
        int end = std::min(frames, position + maxLength);
        if (midiEvents_.hasNext() && midiEvents_.next().offset < end)
            end = midiEvents_.next().offset;
        if (scheduledRead_ != scheduledWrite_) {
            // Converts the absolute due position to one relative to the block: with
            // samplePosition_ at 1000, position 0 and an event at 1100, due is 100, so the
            // sub-block ends there.
            const int64_t due = scheduled_[scheduledRead_].position - samplePosition_ + position;
            if (due < end)
                end = static_cast<int>(due);
        }
        const int n = end - position;

        for (int c = 0; c < inputCount; ++c)
            in[c] = inputs[c] != nullptr ? inputs[c] + position : nullptr;
        for (int c = 0; c < channels; ++c)
            out[c] = outputs[c] + position;
        setInputPointers(in, inputCount);
        bypass_->process(in, inputCount, out, channels, n, blockFlags);
        samplePosition_ += n;
        position = end;
    }
    // MIDI stamped at or past the end of the block is still decoded, but the changes it queues
    // wait for the next block.
    while (midiEvents_.hasNext()) {
        receiveMidi(midiEvents_.next());
        midiEvents_.advance();
    }
    midiEvents_.clear();
    publishTransportStamps();

    // MIDI learn: the last controller of the block goes to the core (notification -1027).
    if (const int controller = midi_->takeLastController(); controller != -1 && adapter_ != nullptr)
        adapter_->postToCore(kControllerNotification, controller, 0);

    if (blockNotification_ != 0 && adapter_ != nullptr) {
        adapter_->postToCore(blockNotification_, 0, 0);
        // Cleared after posting, so each code is sent once.
        blockNotification_ = 0;
    }
    return blockFlags;
}

void GenericPluginProcessor::publishTransportStamps()
{
    // The beat position is scaled by kBeatTimeFactor and rounded, so that it fits the integer
    // stamps.
    const int64_t values[4] = { hostSteadyTime_, hostBlockStart_, samplePosition_,
        std::llround(static_cast<double>(beatPosition_) * double(TransportStamps::kBeatTimeFactor)) };
    // The sequence is odd while the values are written; the release fence orders that increment
    // before the stores.
    stampSequence_.fetch_add(1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (int i = 0; i < 4; ++i)
        stampValues_[i].store(values[i], std::memory_order_relaxed);
    stampTempo_.store(tempo_, std::memory_order_relaxed);
    // This makes the sequence even again and publishes the stores to readers that acquire it.
    stampSequence_.fetch_add(1, std::memory_order_release);
}

TransportStamps GenericPluginProcessor::transportStamps(float* tempo) const
{
    int64_t values[4] = { -1, 0, 0, 0 };
    float t = 120.0f;
    // The writer never waits; a reader that keeps meeting a write in progress takes its last reading.
    for (int attempt = 0; attempt < 64; ++attempt) {
        const uint32_t before = stampSequence_.load(std::memory_order_acquire);
        for (int i = 0; i < 4; ++i)
            values[i] = stampValues_[i].load(std::memory_order_relaxed);
        t = stampTempo_.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if ((before & 1) == 0 && stampSequence_.load(std::memory_order_relaxed) == before)
            break;
    }
    if (tempo != nullptr)
        *tempo = t;
    TransportStamps stamps;
    stamps.steadyTime = values[0];
    stamps.blockStart = values[1];
    stamps.position = values[2];
    stamps.beatTime = values[3];
    return stamps;
}

void GenericPluginProcessor::writeTransportMeasurements(std::string& out) const
{
    float tempo = 120.0f;
    const TransportStamps stamps = transportStamps(&tempo);
    measurement::appendFloat(out, tempo);
    measurement::appendInt64(out, stamps.steadyTime);
    measurement::appendInt64(out, stamps.blockStart);
    measurement::appendInt64(out, stamps.position);
    measurement::appendInt64(out, stamps.beatTime);
}

bool GenericPluginProcessor::scheduleEvent(int64_t position, int32_t a, int32_t b)
{
    const int next = (scheduledWrite_ + 1) % kScheduledCapacity;
    // One slot always stays empty, so read equal to write means empty and write one behind read
    // means full.
    if (next == scheduledRead_)
        return false;
    scheduled_[scheduledWrite_] = ScheduledEvent { position, a, b };
    scheduledWrite_ = next;
    return true;
}

void GenericPluginProcessor::reset()
{
    environment_->reset(wave::Environment::ResetKind::All);
    environmentReset(static_cast<int>(wave::Environment::ResetKind::All));
    // markReset restarts the bypass state, and the changes still queued are applied after the
    // graph was cleared.
    bypass_->markReset();
    beatPosition_ = 0.0f;
    applyQueuedChanges();
}

void GenericPluginProcessor::receiveMidi(const MidiEvent& event)
{
    // Decoding is skipped entirely while the MIDI state is Disabled.
    if (midiState_ != static_cast<int32_t>(MidiState::Disabled))
        midi_->decode(event.data);
}

void GenericPluginProcessor::receiveMidiMessage(const uint8_t message[3])
{
    MidiEvent event;
    event.data[0] = message[0];
    event.data[1] = message[1];
    event.data[2] = message[2];
    receiveMidi(event);
}

void GenericPluginProcessor::programChangeReceived(int bank, int program)
{
    // Without an adapter the program change is dropped.
    if (adapter_ != nullptr)
        adapter_->programChangeReceived(bank, program);
}

} // namespace core
