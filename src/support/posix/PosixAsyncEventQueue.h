#pragma once
// The asynchronous event queue of systems without window message queues: a bounded lock-free ring
// that any thread posts into and that `AsyncEventQueue::pumpAll` drains on the owning thread.

#include "support/AsyncEventQueue.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

namespace support {

class PosixAsyncEventQueue : public AsyncEventQueue
{
public:
    static constexpr std::size_t kCapacity = 1024; // messages waiting at most; post fails beyond

    PosixAsyncEventQueue();
    ~PosixAsyncEventQueue() override;

    // [any-thread] Never blocks and never allocates.
    bool post(int32_t message, uint64_t argument) override;

    // [owning thread] Delivers the messages waiting now (at most kCapacity); returns how many.
    std::size_t drain();

    std::thread::id ownerThread() const { return owner_; }

private:
    struct Cell
    {
        std::atomic<std::size_t> sequence;
        int32_t message;
        uint64_t argument;
    };

    bool pop(int32_t& message, uint64_t& argument);

    std::unique_ptr<Cell[]> cells_;
    alignas(64) std::atomic<std::size_t> tail_ { 0 }; // next cell to write
    alignas(64) std::size_t head_ = 0; // next cell to read (owning thread only)
    std::thread::id owner_;
    bool* destroyedFlag_ = nullptr; // set while draining; tells drain that a handler deleted us
};

} // namespace support
