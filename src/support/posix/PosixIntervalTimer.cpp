/*
 * Measures elapsed milliseconds against a start mark taken from the monotonic clock.
 */
#include "support/posix/PosixIntervalTimer.h"

#include <time.h>

namespace support {

std::unique_ptr<IntervalTimer> IntervalTimer::create()
{
    return std::make_unique<PosixIntervalTimer>();
}

uint32_t PosixIntervalTimer::now()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The 64-bit millisecond count is cut to 32 bits, so it wraps about every 49.7 days.
    return static_cast<uint32_t>(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

PosixIntervalTimer::PosixIntervalTimer()
    : start_(now())
{
}

int32_t PosixIntervalTimer::elapsedMs()
{
    // Unsigned subtraction survives a wrap: start 4294967290 and now 10 give 16.
    return static_cast<int32_t>(now() - start_);
}

uint32_t PosixIntervalTimer::restart()
{
    start_ = now();
    return start_;
}

} // namespace support
