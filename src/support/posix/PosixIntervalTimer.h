#pragma once
// The stopwatch on the monotonic clock, counted in milliseconds modulo 2^32.

#include "support/IntervalTimer.h"

namespace support {

class PosixIntervalTimer : public IntervalTimer
{
public:
    PosixIntervalTimer();
    int32_t elapsedMs() override;
    uint32_t restart() override;

    static uint32_t now();

private:
    uint32_t start_;
};

} // namespace support
