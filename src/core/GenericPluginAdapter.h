#pragma once
// The two interfaces through which the halves of an instance talk to their host adapter: the core
// (main thread) calls `GenericPluginAdapter`, the processor (audio thread) calls `ProcessorAdapter`.
// The host format's adapter implements both.

#include <cstdint>

namespace core {

// [main-thread] What the core asks of its host adapter. Declared as GenericPlugin::Adapter.
class GenericPluginAdapter
{
public:
    // What `parametersChanged` is told in place of a parameter index when several changed: the
    // processor copies every parameter, and with the last two first resets its environment (the
    // core's markAllChanged) or applies its special change (markSpecialChanged).
    enum Several : int
    {
        SeveralParameters = -1,
        AllParametersReset = -2,
        SpecialChange = -3,
    };

    // A parameter of the core changed; same as `publishParameterValue`.
    virtual void parameterValueChanged(int index, float value) = 0;
    // The global MIDI controller map changed: copy it into the processor.
    virtual void controllerMapChanged() = 0;
    virtual void endParameterGesture(int index) = 0;
    // The core's latency changed; the host must restart the plug-in.
    virtual void latencyChanged() = 0;
    // A three-byte MIDI message for the processor's MIDI receivers.
    virtual void sendMidiToProcessor(const uint8_t message[3]) = 0;
    // Parameter `index` changed without the host knowing (index < 0: several, a `Several` mode).
    virtual void parametersChanged(int index) = 0;
    // kind 0: a preset was loaded. Every kind marks the host's project dirty.
    virtual void stateChanged(int kind) = 0;
    // Exchange meter requests and measurements between core and processor.
    virtual void transferMeasurements() = 0;
    virtual void forwardToProcessor(int a, int b) = 0;
    virtual void beginParameterGesture(int index) = 0;
    virtual ~GenericPluginAdapter() = default;
    // Sets the core's and the processor's parameter and tells the host.
    virtual void publishParameterValue(int index, float value) = 0;
};

// [audio-thread] What the processor asks of its host adapter. Declared as
// GenericPluginProcessor::ProcessorAdapter.
class GenericProcessorAdapter
{
public:
    virtual ~GenericProcessorAdapter() = default;
    // A MIDI program change; loads a preset on the main thread when the setting allows it.
    virtual void programChangeReceived(int bank, int program) = 0;
    // A notification for the core's listeners, delivered on the main thread.
    virtual void postToCore(int code, int a, int b) = 0;
    // The processor changed its own parameter (MIDI learn): publish it to core and host.
    virtual void processorParameterChanged(int index) = 0;
};

} // namespace core
