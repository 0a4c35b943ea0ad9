/*
 * Forwards each decoded channel call to each listener, in the order they were added. Subclasses
 * override a call, do their own work, then call the base so forwarding continues.
 */
#include "midi/AbstractChannelEventReceiver.h"

#include <algorithm>

namespace midi {

AbstractChannelEventReceiver::~AbstractChannelEventReceiver() = default;

void AbstractChannelEventReceiver::addListener(MidiChannelListener* listener)
{
    // Nulls and duplicates are refused, so each listener receives exactly one call per message.
    if (listener != nullptr && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void AbstractChannelEventReceiver::removeListener(MidiChannelListener* listener)
{
    // std::erase removes every match, and removing a listener that is not present does nothing.
    std::erase(listeners_, listener);
}

void AbstractChannelEventReceiver::channelPressure(float pressure)
{
    for (MidiChannelListener* l : listeners_)
        l->channelPressure(pressure);
}

void AbstractChannelEventReceiver::polyPressure(int key, float pressure)
{
    for (MidiChannelListener* l : listeners_)
        l->polyPressure(key, pressure);
}

void AbstractChannelEventReceiver::controlChange(int controller, int value, float normalised)
{
    for (MidiChannelListener* l : listeners_) {
        l->controlChange(controller, value, normalised);
        // Listeners get controller 1 twice, first as controlChange and then as modulation, with
        // the same normalised value.
        if (controller == 1)
            l->modulation(normalised);
    }
}

void AbstractChannelEventReceiver::noteOff(int key, float velocity)
{
    for (MidiChannelListener* l : listeners_)
        l->noteOff(key, velocity);
}

void AbstractChannelEventReceiver::noteOn(int key, float velocity)
{
    for (MidiChannelListener* l : listeners_)
        l->noteOn(key, velocity);
}

void AbstractChannelEventReceiver::pitchBend(float bend)
{
    for (MidiChannelListener* l : listeners_)
        l->pitchBend(bend);
}

void AbstractChannelEventReceiver::programChange(int bank, int program)
{
    for (MidiChannelListener* l : listeners_)
        l->programChange(bank, program);
}

} // namespace midi
