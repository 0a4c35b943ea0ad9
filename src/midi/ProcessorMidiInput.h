#pragma once
// The MIDI chain of an audio processor in one piece: the processor's copy of the controller map, the
// default receiver set (a DefaultChannelEventReceiver for every channel) and the decoder. The
// processor owns one, hands it every MIDI message of a block and collects the last controller number
// for MIDI learn at the block's end.
//
//   midi_ = std::make_unique<ProcessorMidiInput>(*this, programChangeSink);  // construction
//   midi_->decode(event.data);                                            // [audio-thread]
//   int controller = midi_->takeLastController();                         // end of block, -1 if none

#include "midi/ControllerMapping.h"
#include "midi/DefaultEventReceiver.h"
#include "midi/MidiDecoder.h"
#include "midi/MidiProcessorTarget.h"

#include <cstdint>

namespace params {
class GenericParameterOwner;
}

namespace midi {

// Where program changes go (the host adapter's programChangeReceived).
class MidiProgramChangeSink
{
public:
    virtual ~MidiProgramChangeSink() = default;
    virtual void programChangeReceived(int bank, int program) = 0;
};

// Where extra controller targets go (none for this product).
class MidiExtraTargetSink
{
public:
    virtual ~MidiExtraTargetSink() = default;
    virtual void extraControllerTarget(int number, float normalised) = 0;
};

class ProcessorMidiInput : public MidiProcessorTarget
{
public:
    // `parameters` are the processor's own; the sinks are not owned and may be null.
    ProcessorMidiInput(params::GenericParameterOwner& parameters, MidiProgramChangeSink* programChanges,
        MidiExtraTargetSink* extraTargets = nullptr);
    ~ProcessorMidiInput() override;

    // [audio-thread]
    void decode(const uint8_t message[3]) { decoder_.decode(message[0], message[1], message[2]); }
    // [audio-thread] The last controller number since the previous call, or -1.
    int takeLastController()
    {
        const int controller = lastController_;
        lastController_ = -1;
        return controller;
    }

    // [main-thread, under the adapter lock] The processor's copy of the map.
    ControllerMapping& map() { return map_; }
    DefaultEventReceiver& receivers() { return receivers_; }

    // MidiProcessorTarget
    void setLastController(int controller) override { lastController_ = controller; }
    const ControllerMapping& controllerMapping() const override { return map_; }
    void setParameterFromController(int index, float normalised) override;
    void setExtraControllerTarget(int number, float normalised) override;
    void midiProgramChange(int bank, int program) override;

private:
    params::GenericParameterOwner& parameters_;
    MidiProgramChangeSink* programChanges_;
    MidiExtraTargetSink* extraTargets_;
    ControllerMapping map_;
    DefaultEventReceiver receivers_;
    MidiDecoder decoder_ { receivers_ };
    int lastController_ = -1;
};

} // namespace midi
