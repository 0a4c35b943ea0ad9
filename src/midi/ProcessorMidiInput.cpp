/*
 * Wires the processor's MIDI chain together. The constructor puts a DefaultChannelEventReceiver
 * bound to this object in slot 0, so every decoded message reaches the map, the parameters and the
 * sinks here.
 */
#include "midi/ProcessorMidiInput.h"

#include "midi/DefaultChannelEventReceiver.h"
#include "params/AbstractPluginParameter.h"
#include "params/GenericParameterOwner.h"

#include <memory>

using params::AbstractPluginParameter;
using params::GenericParameterOwner;

namespace midi {

ProcessorMidiInput::ProcessorMidiInput(
    GenericParameterOwner& parameters, MidiProgramChangeSink* programChanges, MidiExtraTargetSink* extraTargets)
    : parameters_(parameters)
    , programChanges_(programChanges)
    , extraTargets_(extraTargets)
{
    // The receiver keeps a reference to *this. receivers_ is a member, so the receiver cannot
    // outlive this object.
    receivers_.setReceiver(
        AbstractMusicEventReceiver::kAnyChannel, std::make_unique<DefaultChannelEventReceiver>(*this));
}

ProcessorMidiInput::~ProcessorMidiInput() = default;

void ProcessorMidiInput::setParameterFromController(int index, float normalised)
{
    // Targets beyond the processor's parameters are ignored.
    if (AbstractPluginParameter* parameter = parameters_.parameter(index))
        parameter->setValue(parameter->denormalise(normalised), 0);
}

void ProcessorMidiInput::setExtraControllerTarget(int number, float normalised)
{
    // With no sink, extra targets are dropped.
    if (extraTargets_ != nullptr)
        extraTargets_->extraControllerTarget(number, normalised);
}

void ProcessorMidiInput::midiProgramChange(int bank, int program)
{
    // With no sink, program changes are dropped.
    if (programChanges_ != nullptr)
        programChanges_->programChangeReceived(bank, program);
}

} // namespace midi
