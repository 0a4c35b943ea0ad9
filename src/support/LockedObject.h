#pragma once
// Base of objects that are locked as a whole (the preset cache, the GUI root): it owns one
// critical section, and lock/unlock enter and leave it.

#include "support/CriticalSection.h"

#include <memory>

namespace support {

class LockedObject : public ILock
{
public:
    LockedObject()
        : section_(CriticalSection::create())
    {
    }
    void lock() override { section_->enter(); }
    void unlock() override { section_->leave(); }
    ~LockedObject() override = default;

private:
    std::unique_ptr<CriticalSection> section_;
};

} // namespace support
