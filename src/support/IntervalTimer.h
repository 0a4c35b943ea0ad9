#pragma once
// A millisecond stopwatch on the system's millisecond clock.

#include <cstdint>
#include <memory>

namespace support {

class IntervalTimer
{
public:
    virtual ~IntervalTimer() = default;
    // Milliseconds since construction or the last restart: the signed 32-bit difference of the two
    // clock counts, correct across the clock's wrap-around for spans below about 24 days.
    virtual int32_t elapsedMs() = 0;
    // Takes the current clock count as the new start and returns it.
    virtual uint32_t restart() = 0;

    // The stopwatch of this system, started.
    static std::unique_ptr<IntervalTimer> create();
};

} // namespace support
