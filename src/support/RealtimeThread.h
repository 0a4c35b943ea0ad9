#pragma once
// Marks the calling thread as running a real-time callback (the host's process or flush call).
// Code that may allocate or lock on demand asks `RealtimeThread::isCurrent()` first and takes its
// non-blocking path instead; the node-pool queues use it to drop an event rather than grow.

namespace support {

class RealtimeThread
{
public:
    // [any-thread] True between the construction and destruction of a `Scope` on this thread.
    static bool isCurrent() { return depth() > 0; }

    // [any-thread] Marks the current thread as real-time for its lifetime; scopes nest.
    class Scope
    {
    public:
        Scope() { ++depth(); }
        ~Scope() { --depth(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

private:
    static int& depth()
    {
        static thread_local int value = 0;
        return value;
    }
};

} // namespace support
