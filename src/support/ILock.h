#pragma once
// A recursive lock: the thread that holds it may take it again; it is free again after as many
// unlock calls as lock calls.

namespace support {

class ILock
{
public:
    virtual void lock() = 0;
    virtual void unlock() = 0;
    virtual ~ILock() = default;
};

// Holds a lock for the lifetime of a scope.
class ScopedLock
{
public:
    explicit ScopedLock(ILock& lock)
        : lock_(lock)
    {
        lock_.lock();
    }
    ~ScopedLock() { lock_.unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    ILock& lock_;
};

} // namespace support
