#pragma once
// The audio-thread half of a plug-in instance. It owns its own copy of the parameters, the block
// graph's environment, the product's channel objects and the bypass crossfade. The host adapter
// calls `processBlock` once per segment of a host block; the frame cuts it into sub-blocks, applies
// queued parameter changes and MIDI at their positions, and runs the product's graph.

#include "analysis/TransportStamps.h"
#include "core/GenericPluginAdapter.h"
#include "core/GenericPluginBase.h"
#include "core/MidiEventQueue.h"
#include "core/ParameterChangeQueue.h"
#include "midi/ProcessorMidiInput.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wave {
class Environment;
}

namespace core {

class GenericPluginProcessor : public GenericPluginBase, private midi::MidiProgramChangeSink
{
public:
    using ProcessorAdapter = GenericProcessorAdapter;
    class BypassProcessor;

    // Flag bits of the word that `processBlock` takes and returns.
    enum BlockFlags : uint32_t
    {
        InputSilent = 0x1,
        OutputSilent = 0x2,
        // Returned: the product's graph slept through the whole segment (silent input, its tail over);
        // the output is exact zeros and stays so until sound or a bypass change comes in.
        Sleeping = 0x4,
    };

    // Samples of this magnitude or less are silence: -140 dBFS, below the last bit of 24-bit audio
    // (-138 dBFS), so an instance that sleeps once its input and its whole tail are this quiet drops
    // nothing a converter could play. The graph's own tail test (`wave::Environment::isSilent`) uses
    // the same level inside its delay lines.
    static constexpr float kSilenceThreshold = 1e-7f;

    static constexpr int kMaxChannels = 32;
    // Samples the run counter counts up to before it saturates.
    static constexpr uint32_t kRunCounterLimit = 12288000;

    explicit GenericPluginProcessor(int32_t speakerSet);
    ~GenericPluginProcessor() override;

    // [main-thread] Set by the adapter when it connects the processor; not owned.
    void setAdapter(ProcessorAdapter* adapter) { adapter_ = adapter; }
    ProcessorAdapter* adapter() const { return adapter_; }

    wave::Environment& environment() { return *environment_; }
    const wave::Environment& environment() const { return *environment_; }
    // [main-thread] The host activated at `rate`.
    void setSampleRate(float rate);
    float sampleRate() const;

    // Update brackets of the adapter's parameter copies (counted only).
    void beginUpdate() { updateDepth_.fetch_add(1, std::memory_order_relaxed); }
    void endUpdate() { updateDepth_.fetch_sub(1, std::memory_order_relaxed); }

    // [any-thread] Every processor parameter calls this after its value changed: the change is
    // queued and applied by the audio thread at the start of its next block.
    void onParameterChanged(int index, float value, int flags) override;
    // The two extra hooks of the core: reset the graph (mode 2), or reset blocks and producers.
    void markAllChanged();
    void markSpecialChanged();

    virtual int32_t latency() const { return latency_; }
    // Tail in samples: -1 infinite for effects, -2 for instruments.
    virtual int32_t tail() const;
    // [main-thread, under the adapter lock] Current meter and analyzer data for the core.
    virtual void writeMeasurements(std::string& out) const;
    // [main-thread, deactivated, under the adapter lock] For our own test hosts only (the adapter's
    // private test-routing extension): true takes the product's effect out of its wet path, so that
    // the stages behind it take the channel input and can be measured alone. False when the product
    // has no such path.
    virtual bool bypassEffectForTests(bool on) { return false; }

    // [audio-thread] Host transport, before the block loop.
    void setTransport(float tempo, float beatPosition, int64_t steadyTime, bool playing);
    float tempo() const { return tempo_; }
    float beatPosition() const { return beatPosition_; }
    bool playing() const { return playing_; }
    // [any-thread] The tempo and transport stamps published after the latest block (a consistent pair
    // even while the audio thread runs).
    analysis::TransportStamps transportStamps(float* tempo = nullptr) const;

    // [audio-thread] MIDI of the current host segment, stamped relative to its start.
    MidiEventQueue& midiEvents() { return midiEvents_; }
    // The MIDI decoder, its receivers and this processor's copy of the controller map. The adapter
    // copies the library's map into `midiInput().map()` under its lock.
    midi::ProcessorMidiInput& midiInput() { return *midi_; }
    // [main-thread, under the adapter lock] A message from the editor or the core, decoded at once
    // (nothing while Midi State is Disabled).
    void receiveMidiMessage(const uint8_t message[3]);

    // [audio-thread] Processes one segment. `flags` bit 0: the host marks the input silent; an input
    // whose samples are all silence (`isSilent`) counts as silent too. Returns the flags word: bit 1
    // set means the output is silent, `Sleeping` that the graph did not run. Channel lists may alias
    // (in-place processing).
    uint32_t processBlock(
        const float* const* inputs, int inputCount, float* const* outputs, int outputCount, int frames, uint32_t flags);
    // [audio-thread] Clears the graph, restarts the bypass state and applies pending changes.
    virtual void reset();
    // [audio-thread] Drains the parameter change queue.
    void applyQueuedChanges();

    // The product's longest sub-block at the current rate.
    virtual int maximumSubBlockLength() const;
    static bool isSilent(const float* const* channels, int count, int frames);

    // Tail countdown of the bypass processor: -1 undetermined, -2 infinite, 0 silent, > 0 samples left.
    int32_t tailCountdown() const;
    // [audio-thread] Schedules `scheduledEvent(a, b)` at an absolute sample position of the processor
    // (see `samplePosition`). The ring holds 128 entries; false when it is full.
    bool scheduleEvent(int64_t position, int32_t a, int32_t b);
    // Samples processed since creation (not saturating).
    int64_t samplePosition() const { return samplePosition_; }

    // [audio-thread] Tells the channels whether the host supplied every announced input channel.
    void setInputsComplete(bool complete) { inputsComplete_ = complete; }

protected:
    // Product hooks.
    // [audio-thread] Every channel is told that parameter `index` changed.
    virtual void applyParameter(int index);
    // [audio-thread] Gives every channel its input buffers.
    virtual void setInputPointers(const float* const* inputs, int count) = 0;
    // [audio-thread] Runs the graph for `frames` samples and returns each channel's output.
    virtual void getOutputs(float** outputs, int count, int frames) = 0;
    // [audio-thread] The tempo or position changed.
    virtual void tempoChanged(float tempo, float beatPosition) { }
    // [audio-thread] The environment's blocks were reset.
    virtual void environmentReset(int kind) { }
    // [audio-thread] A scheduled event fell due at the start of the current sub-block.
    virtual void scheduledEvent(int32_t a, int32_t b) { }
    // [audio-thread] Decoded MIDI of the block.
    // The default decodes it (controller assignments, program changes) unless MIDI is disabled.
    virtual void receiveMidi(const MidiEvent& event);
    // Tail of the product's sound in samples, used by the silent-tail countdown.
    virtual int32_t productTail() const { return -1; }
    // [audio-thread] Posts `code` to the core at the end of the block when nonzero.
    int32_t blockNotification_ = 0;

    // [main-thread] Appends the tempo and the four transport stamps to a measurement stream.
    void writeTransportMeasurements(std::string& out) const;

    bool bypassed() const { return bypassParameterOn_ || bypassRequested_; }
    // [any-thread] An internal bypass request besides the Bypass parameter.
    void requestBypass(bool on);

    int32_t latency_ = 0;
    bool inputsComplete_ = true;

private:
    friend class BypassProcessor;
    void applyQueuedEntry(int32_t index);
    void handleSpecial(int code);

    // MidiProgramChangeSink: program changes go to the host adapter.
    void programChangeReceived(int bank, int program) override;

    ProcessorAdapter* adapter_ = nullptr;
    std::unique_ptr<midi::ProcessorMidiInput> midi_;
    std::unique_ptr<wave::Environment> environment_;
    std::unique_ptr<BypassProcessor> bypass_;
    ParameterChangeQueue changes_;
    MidiEventQueue midiEvents_;

    // Ring of scheduled events, in the order they were scheduled.
    struct ScheduledEvent
    {
        int64_t position = 0;
        int32_t a = 0;
        int32_t b = 0;
    };
    static constexpr int kScheduledCapacity = 128;
    ScheduledEvent scheduled_[kScheduledCapacity];
    int scheduledRead_ = 0;
    int scheduledWrite_ = 0;
    int64_t samplePosition_ = 0;
    uint32_t appliedChanges_ = 0; // [audio-thread] entries of the change queue applied so far

    std::atomic<int32_t> updateDepth_ { 0 };
    std::atomic<uint32_t> runCounter_ { 0 };

    float tempo_ = 120.0f;
    float beatPosition_ = 0.0f;
    float hostBeatPosition_ = 0.0f;
    bool playing_ = false;
    bool transportUpdated_ = false;
    uint32_t samplesSinceTransport_ = 0;
    // Published after every block for the main thread (sequence-counted: odd while being written).
    void publishTransportStamps();
    int64_t hostSteadyTime_ = -1;
    int64_t hostBlockStart_ = 0;
    std::atomic<uint32_t> stampSequence_ { 0 };
    std::atomic<int64_t> stampValues_[4] = { -1, 0, 0, 0 };
    std::atomic<float> stampTempo_ { 120.0f };

    int32_t midiState_ = 0;
    bool bypassParameterOn_ = false;
    std::atomic<bool> bypassRequested_ { false };
    bool wasBypassed_ = false;
};

} // namespace core
