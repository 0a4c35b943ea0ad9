#include "support/posix/PosixAsyncEventQueue.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace support {

namespace {

// The live queues of the process, for pumpAll. Changed and read on the threads that own queues.
// The table exists while any queue does: created with the first queue and freed with the last, so a
// queue may outlive static destruction, and an unloaded library leaves nothing behind.
// The mutex is constant-initialised and has nothing to destroy, so it serves at any time.
constinit std::mutex registryMutex;
std::vector<PosixAsyncEventQueue*>* liveQueues = nullptr;

bool isLive(PosixAsyncEventQueue* q)
{
    return liveQueues != nullptr && std::find(liveQueues->begin(), liveQueues->end(), q) != liveQueues->end();
}

} // namespace

std::unique_ptr<AsyncEventQueue> AsyncEventQueue::create()
{
    return std::make_unique<PosixAsyncEventQueue>();
}

std::size_t AsyncEventQueue::pumpAll()
{
    std::vector<PosixAsyncEventQueue*> mine;
    {
        std::lock_guard<std::mutex> guard(registryMutex);
        if (liveQueues != nullptr)
            for (PosixAsyncEventQueue* q : *liveQueues)
                if (q->ownerThread() == std::this_thread::get_id())
                    mine.push_back(q);
    }
    std::size_t delivered = 0;
    for (PosixAsyncEventQueue* q : mine) {
        {
            // A handler of an earlier queue may have destroyed this one.
            std::lock_guard<std::mutex> guard(registryMutex);
            if (!isLive(q))
                continue;
        }
        delivered += q->drain();
    }
    return delivered;
}

PosixAsyncEventQueue::PosixAsyncEventQueue()
    : cells_(new Cell[kCapacity])
    , owner_(std::this_thread::get_id())
{
    for (std::size_t i = 0; i < kCapacity; ++i)
        cells_[i].sequence.store(i, std::memory_order_relaxed);
    std::lock_guard<std::mutex> guard(registryMutex);
    if (liveQueues == nullptr)
        liveQueues = new std::vector<PosixAsyncEventQueue*>();
    liveQueues->push_back(this);
}

PosixAsyncEventQueue::~PosixAsyncEventQueue()
{
    if (destroyedFlag_ != nullptr)
        *destroyedFlag_ = true;
    std::lock_guard<std::mutex> guard(registryMutex);
    if (liveQueues == nullptr)
        return;
    liveQueues->erase(std::remove(liveQueues->begin(), liveQueues->end(), this), liveQueues->end());
    if (liveQueues->empty()) {
        delete liveQueues;
        liveQueues = nullptr;
    }
}

// Bounded multi-producer ring (sequence numbers per cell): a producer claims a cell by advancing the
// tail when the cell's sequence equals the position, fills it and publishes position + 1; the
// consumer reads a cell whose sequence is position + 1 and frees it for the next lap.
bool PosixAsyncEventQueue::post(int32_t message, uint64_t argument)
{
    std::size_t pos = tail_.load(std::memory_order_relaxed);
    for (;;) {
        Cell& cell = cells_[pos % kCapacity];
        std::size_t seq = cell.sequence.load(std::memory_order_acquire);
        auto diff = static_cast<std::ptrdiff_t>(seq) - static_cast<std::ptrdiff_t>(pos);
        if (diff == 0) {
            if (tail_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                cell.message = message;
                cell.argument = argument;
                cell.sequence.store(pos + 1, std::memory_order_release);
                wake();
                return true;
            }
        } else if (diff < 0) {
            return false; // full
        } else {
            pos = tail_.load(std::memory_order_relaxed);
        }
    }
}

bool PosixAsyncEventQueue::pop(int32_t& message, uint64_t& argument)
{
    Cell& cell = cells_[head_ % kCapacity];
    std::size_t seq = cell.sequence.load(std::memory_order_acquire);
    if (seq != head_ + 1)
        return false;
    message = cell.message;
    argument = cell.argument;
    cell.sequence.store(head_ + kCapacity, std::memory_order_release);
    ++head_;
    return true;
}

std::size_t PosixAsyncEventQueue::drain()
{
    if (destroyedFlag_ != nullptr)
        return 0; // already draining further up the stack
    bool destroyed = false;
    destroyedFlag_ = &destroyed;
    std::size_t delivered = 0;
    int32_t message = 0;
    uint64_t argument = 0;
    // Bounded so that a handler that posts to its own queue cannot keep the pump busy for ever.
    while (delivered < kCapacity && pop(message, argument)) {
        deliver(message, argument);
        ++delivered;
        if (destroyed)
            return delivered;
    }
    destroyedFlag_ = nullptr;
    return delivered;
}

} // namespace support
