#pragma once
// What the default channel receiver needs of the audio processor: the controller map, parameter
// changes from controllers, extra controller targets, note hooks and the way to the host adapter
// for program changes. The processor frame implements it.

namespace midi {

class ControllerMapping;

class MidiProcessorTarget
{
public:
    virtual ~MidiProcessorTarget() = default;
    // [audio-thread] The last controller number of the block (reported to the core for MIDI learn).
    virtual void setLastController(int controller) = 0;
    // [audio-thread] The processor's copy of the controller map.
    virtual const ControllerMapping& controllerMapping() const = 0;
    // [audio-thread] Parameter `index` takes denormalise(normalised), published to core and host.
    virtual void setParameterFromController(int index, float normalised) = 0;
    // [audio-thread] Extra controller target `number` receives `normalised`.
    virtual void setExtraControllerTarget(int number, float normalised) = 0;
    virtual void midiNoteOn(int key, float velocity) { }
    virtual void midiNoteOff(int key, float velocity) { }
    // [audio-thread] A program change for the host adapter.
    virtual void midiProgramChange(int bank, int program) = 0;
};

} // namespace midi
