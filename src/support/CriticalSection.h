#pragma once
// A recursive lock on a system critical section (Windows) or a recursive mutex (POSIX).

#include "support/ILock.h"

#include <memory>

namespace support {

class CriticalSection : public ILock
{
public:
    void lock() override { enter(); }
    void unlock() override { leave(); }
    ~CriticalSection() override = default;
    virtual void enter() = 0;
    virtual void leave() = 0;

    // A new section of this system.
    static std::unique_ptr<CriticalSection> create();
};

} // namespace support
