#pragma once
// The receivers of a MIDI decoder: slot 0 receives every channel, slot n + 1 receives channel n
// (0 ... 15). A raw-message listener sees every message before decoding, a system listener the
// system reset.

#include "midi/AbstractChannelEventReceiver.h"

#include <array>
#include <cstdint>
#include <memory>

namespace midi {

class MidiRawListener
{
public:
    virtual ~MidiRawListener() = default;
    virtual void rawMessage(uint8_t status, uint8_t data1, uint8_t data2) = 0;
};

class MidiSystemListener
{
public:
    virtual ~MidiSystemListener() = default;
    virtual void systemReset() = 0;
};

class AbstractMusicEventReceiver
{
public:
    static constexpr int kSlotCount = 17;
    static constexpr int kAnyChannel = 0;

    virtual ~AbstractMusicEventReceiver();

    // [main-thread, setup] The receiver of a slot (owned), or null.
    void setReceiver(int slot, std::unique_ptr<AbstractChannelEventReceiver> receiver);
    AbstractChannelEventReceiver* receiver(int slot) const
    {
        return slot >= 0 && slot < kSlotCount ? slots_[static_cast<size_t>(slot)].get() : nullptr;
    }

    // Not owned; may be null.
    MidiRawListener* rawListener = nullptr;
    MidiSystemListener* systemListener = nullptr;

private:
    std::array<std::unique_ptr<AbstractChannelEventReceiver>, kSlotCount> slots_;
};

} // namespace midi
