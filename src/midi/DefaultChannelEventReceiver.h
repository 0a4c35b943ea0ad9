#pragma once
// The processor's channel receiver: applies the controller map to parameters, hands program
// changes to the host adapter and passes every message on to the listeners.

#include "midi/AbstractChannelEventReceiver.h"

namespace midi {

class MidiProcessorTarget;

class DefaultChannelEventReceiver : public AbstractChannelEventReceiver
{
public:
    // Targets at or above this value address the processor's extra controller targets.
    static constexpr int kExtraTargetBase = 0x100000;

    explicit DefaultChannelEventReceiver(MidiProcessorTarget& processor)
        : processor_(processor)
    {
    }

    void controlChange(int controller, int value, float normalised) override;
    void noteOff(int key, float velocity) override;
    void noteOn(int key, float velocity) override;
    void programChange(int bank, int program) override;

private:
    MidiProcessorTarget& processor_;
};

} // namespace midi
