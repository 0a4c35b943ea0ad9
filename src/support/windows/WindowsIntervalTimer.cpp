/*
 * Measures milliseconds since construction or the last restart, using timeGetTime.
 */
#include "support/windows/WindowsIntervalTimer.h"

#include <windows.h>

#include <mmsystem.h>

namespace support {

std::unique_ptr<IntervalTimer> IntervalTimer::create()
{
    return std::make_unique<WindowsIntervalTimer>();
}

WindowsIntervalTimer::WindowsIntervalTimer()
    : start_(timeGetTime())
{
}

int32_t WindowsIntervalTimer::elapsedMs()
{
    // Unsigned subtraction keeps the difference right across the clock's 32-bit wrap.
    return static_cast<int32_t>(timeGetTime() - start_);
}

uint32_t WindowsIntervalTimer::restart()
{
    start_ = timeGetTime();
    return start_;
}

} // namespace support
