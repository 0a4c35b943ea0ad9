/*
 * Wraps a CRITICAL_SECTION held inside the object: initialised in the constructor, deleted in the
 * destructor, with enter and leave mapped directly onto the Win32 calls.
 */
#pragma once
// A Win32 critical section (recursive by nature).

#include "support/CriticalSection.h"

#include <windows.h>

namespace support {

class WindowsCriticalSection : public CriticalSection
{
public:
    WindowsCriticalSection() { InitializeCriticalSection(&section_); }
    ~WindowsCriticalSection() override { DeleteCriticalSection(&section_); }
    void enter() override { EnterCriticalSection(&section_); }
    void leave() override { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

} // namespace support
