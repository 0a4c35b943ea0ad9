#pragma once
// Carries numbered messages from any thread to the thread that owns the queue. Each delivered
// message fires `event` with the queue as sender; its handlers read `message` and `argument` while
// they run (the next delivery overwrites them).
//
// Delivery runs on the owning thread in posting order:
//   - Windows: through a hidden message window, by the thread's message loop;
//   - Linux: from `AsyncEventQueue::pumpAll()`, which the plug-in adapter calls on the main thread
//     (CLAP on_main_thread after host->request_callback, or a host timer). `setWakeup` installs the
//     function that `post` calls to ask the host for that callback.
//
// Message numbers: the instance core posts 1 (MIDI program change, argument = bank * 256 + program),
// 2 (parameters changed on another thread wait for delivery) and 3 (a listener notification, code and
// argument packed); the preset cache posts 0.

#include "support/NotifyEvent.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace support {

class AsyncEventQueue
{
public:
    using WakeFunction = void (*)(void* context);

    virtual ~AsyncEventQueue();

    // [any-thread] Queues a message and returns at once; false when the system refused it (no
    // window, or the queue is full), in which case it is never delivered.
    virtual bool post(int32_t message, uint64_t argument) = 0;

    // [main-thread] Makes the queue of this system on the calling thread, which must be the thread
    // that delivers (on Windows one that runs a message loop).
    static std::unique_ptr<AsyncEventQueue> create();

    // [main-thread] Delivers what was posted to every queue of the process that is due, and returns
    // the number of messages delivered. On Windows it dispatches the queue windows' messages, which
    // a message loop would do as well.
    static std::size_t pumpAll();

    // [main-thread] Installs (or with null removes) the function that `post` calls, on the posting
    // thread, after queuing a message. It must be thread-safe and quick (CLAP: request_callback).
    void setWakeup(WakeFunction wake, void* context);

    NotifyEvent event; // fired once per delivered message, sender = this queue
    uint64_t argument = 0; // of the message being delivered
    int32_t message = 0; // of the message being delivered

protected:
    AsyncEventQueue() = default;

    // [owning thread] Stores the message and fires `event`.
    void deliver(int32_t message, uint64_t argument);

    // [any-thread] Calls the wake-up function, if any.
    void wake();

private:
    std::atomic<WakeFunction> wake_ { nullptr };
    std::atomic<void*> wakeContext_ { nullptr };
};

} // namespace support
