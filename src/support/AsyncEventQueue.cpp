#include "support/AsyncEventQueue.h"

namespace support {

AsyncEventQueue::~AsyncEventQueue() = default;

void AsyncEventQueue::setWakeup(WakeFunction wake, void* context)
{
    // Clear the function first so that a racing post never pairs the new context with the old one.
    wake_.store(nullptr, std::memory_order_release);
    wakeContext_.store(context, std::memory_order_release);
    wake_.store(wake, std::memory_order_release);
}

void AsyncEventQueue::wake()
{
    WakeFunction f = wake_.load(std::memory_order_acquire);
    if (f != nullptr)
        f(wakeContext_.load(std::memory_order_acquire));
}

void AsyncEventQueue::deliver(int32_t msg, uint64_t arg)
{
    message = msg;
    argument = arg;
    event.fire(this);
}

} // namespace support
