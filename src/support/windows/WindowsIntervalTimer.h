#pragma once
// The stopwatch on the multimedia millisecond clock (timeGetTime).

#include "support/IntervalTimer.h"

namespace support {

class WindowsIntervalTimer : public IntervalTimer
{
public:
    WindowsIntervalTimer();
    int32_t elapsedMs() override;
    uint32_t restart() override;

private:
    uint32_t start_;
};

} // namespace support
