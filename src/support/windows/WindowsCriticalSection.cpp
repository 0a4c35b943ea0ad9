/*
 * Makes CriticalSection create the Win32 critical section on Windows.
 */
#include "support/windows/WindowsCriticalSection.h"

namespace support {

std::unique_ptr<CriticalSection> CriticalSection::create()
{
    return std::make_unique<WindowsCriticalSection>();
}

} // namespace support
