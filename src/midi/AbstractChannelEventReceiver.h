#pragma once
// Receives the decoded messages of one MIDI channel (or of every channel) and passes each call on to
// its listeners. Values arrive scaled: velocities and pressures 0 ... 1, pitch bend -0.5 ... +0.5.
//
// [audio-thread] Every call runs on the audio thread; listeners are added while the processor is
// built and never during processing.

#include <vector>

namespace midi {

// An observer of decoded channel messages; every operation does nothing unless overridden.
class MidiChannelListener
{
public:
    virtual ~MidiChannelListener() = default;
    virtual void channelPressure(float pressure) { }
    virtual void polyPressure(int key, float pressure) { }
    virtual void controlChange(int controller, int value, float normalised) { }
    // Controller 1 (the modulation wheel) also arrives here.
    virtual void modulation(float normalised) { }
    virtual void noteOff(int key, float velocity) { }
    virtual void noteOn(int key, float velocity) { }
    virtual void pitchBend(float bend) { }
    virtual void programChange(int bank, int program) { }
};

class AbstractChannelEventReceiver
{
public:
    virtual ~AbstractChannelEventReceiver();
    virtual void reserved() { }
    virtual void channelPressure(float pressure);
    virtual void polyPressure(int key, float pressure);
    virtual void controlChange(int controller, int value, float normalised);
    virtual void noteOff(int key, float velocity);
    virtual void noteOn(int key, float velocity);
    virtual void pitchBend(float bend);
    virtual void programChange(int bank, int program);

    // [main-thread, setup] Listeners are not owned.
    void addListener(MidiChannelListener* listener);
    void removeListener(MidiChannelListener* listener);

private:
    std::vector<MidiChannelListener*> listeners_;
};

} // namespace midi
