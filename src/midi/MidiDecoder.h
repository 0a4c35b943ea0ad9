#pragma once
// Turns three-byte MIDI messages into typed calls on the channel receivers of an
// AbstractMusicEventReceiver. Channel messages are decoded twice: for slot 0 (every channel) and for
// the slot of their channel. Bank select (controllers 0 and 32) is kept per slot.

#include <array>
#include <cstddef>
#include <cstdint>

namespace midi {

class AbstractMusicEventReceiver;
class AbstractChannelEventReceiver;

class MidiDecoder
{
public:
    // `receiver` is not owned.
    explicit MidiDecoder(AbstractMusicEventReceiver& receiver)
        : receiver_(receiver)
    {
    }

    // [audio-thread]
    void decode(uint8_t status, uint8_t data1, uint8_t data2);

    // The 14-bit bank of a slot (0 any channel, 1 ... 16 channels).
    int32_t bank(int slot) const { return banks_[static_cast<size_t>(slot)]; }

private:
    void decodeFor(int slot, AbstractChannelEventReceiver& channel, uint8_t status, uint8_t data1, uint8_t data2);

    AbstractMusicEventReceiver& receiver_;
    std::array<int32_t, 17> banks_ {};
};

} // namespace midi
