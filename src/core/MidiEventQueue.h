#pragma once
// The MIDI of one host segment, in time order: filled by the adapter's event split and drained by
// the processor's block loop on the same audio thread. Fixed capacity; a full queue drops events.

#include <array>
#include <cstdint>

namespace core {

struct MidiEvent
{
    int32_t offset = 0; // sample position within the segment
    uint8_t data[3] = { 0, 0, 0 };
};

class MidiEventQueue
{
public:
    static constexpr int kCapacity = 1024;

    // [audio-thread] False when the queue is full (the event is dropped).
    bool push(int32_t offset, const uint8_t data[3])
    {
        if (count_ >= kCapacity)
            return false;
        MidiEvent& event = events_[static_cast<size_t>(count_++)];
        event.offset = offset;
        event.data[0] = data[0];
        event.data[1] = data[1];
        event.data[2] = data[2];
        return true;
    }

    int size() const { return count_; }
    bool hasNext() const { return read_ < count_; }
    const MidiEvent& next() const { return events_[static_cast<size_t>(read_)]; }
    void advance() { ++read_; }
    void clear() { count_ = read_ = 0; }

private:
    std::array<MidiEvent, kCapacity> events_ {};
    int count_ = 0;
    int read_ = 0;
};

} // namespace core
