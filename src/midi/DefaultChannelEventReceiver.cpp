/*
 * Acts on controllers, notes and program changes through the processor, then calls the base so
 * listeners see every message after the processor.
 */
#include "midi/DefaultChannelEventReceiver.h"

#include "midi/ControllerMapping.h"
#include "midi/MidiProcessorTarget.h"

namespace midi {

void DefaultChannelEventReceiver::controlChange(int controller, int value, float normalised)
{
    // Every controller number is recorded, mapped or not and even out of range.
    processor_.setLastController(controller);
    if (controller >= 0 && controller < ControllerMapping::kControllerCount) {
        const int32_t target = processor_.controllerMapping().target(controller);
        // Example: target 0x100005 goes to extra target 5, target 42 to parameter 42, and -1 to
        // nothing.
        if (target >= kExtraTargetBase)
            processor_.setExtraControllerTarget(target - kExtraTargetBase, normalised);
        else if (target >= 0)
            processor_.setParameterFromController(target, normalised);
    }
    // Listeners run after the parameter has already taken the new value.
    AbstractChannelEventReceiver::controlChange(controller, value, normalised);
}

void DefaultChannelEventReceiver::noteOff(int key, float velocity)
{
    processor_.midiNoteOff(key, velocity);
    AbstractChannelEventReceiver::noteOff(key, velocity);
}

void DefaultChannelEventReceiver::noteOn(int key, float velocity)
{
    processor_.midiNoteOn(key, velocity);
    AbstractChannelEventReceiver::noteOn(key, velocity);
}

void DefaultChannelEventReceiver::programChange(int bank, int program)
{
    processor_.midiProgramChange(bank, program);
    AbstractChannelEventReceiver::programChange(bank, program);
}

} // namespace midi
