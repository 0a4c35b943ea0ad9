#pragma once
// A lock-free multi-producer, single-consumer FIFO over a pool of 64-byte nodes.
//
// Every node holds a 32-bit link word and a payload of at most 56 bytes. Link words, the head and
// tail words of the queue and the head word of the free list each pack a 16-bit node index (0 means
// none) in the low half and a 16-bit change counter in the high half; every successful
// compare-and-swap and every rewrite of a link word increments the counter, so a stale reader whose
// node was recycled meanwhile fails its compare-and-swap instead of corrupting the list (ABA).
//
// The queue is a Michael-Scott list with one permanent dummy node at its head. The free list is a
// Treiber stack running through the same pool. Nodes live in fixed chunks of `ChunkNodes` whose
// pointers sit in an array sized for the largest pool, so growing the pool never moves a node and an
// index read by another thread stays valid.
//
// Growth: when the free list is empty, `push` grows the pool under the queue's own mutex to
// min(2 x size, maxNodes) nodes. Growth allocates, so it happens only on threads that may allocate:
// on a thread inside a `RealtimeThread::Scope` (the audio thread during process and flush) and in
// `tryPush` the event is dropped instead. A push into a full pool at its maximum size drops the event.
// The consumer side (`pop`, `drain`) never allocates, locks or waits.

#include "support/RealtimeThread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <type_traits>

namespace support {

template <typename Payload> class NodePoolQueue
{
    static_assert(std::is_trivially_copyable_v<Payload>, "payloads are copied as bytes");
    static_assert(sizeof(Payload) <= 56 && alignof(Payload) <= 8, "a payload fills at most 56 bytes of a node");

public:
    static constexpr uint32_t ChunkNodes = 1024; // nodes per chunk (64 KiB)
    static constexpr uint32_t MaximumNodes = 65536; // 16-bit node indexes

    // [main-thread] `initialNodes` and `maxNodes` are rounded up to whole chunks, maxNodes at most 65536.
    // Node index 0 stands for "none", so the pool's slot 0 is never used and one further node is the
    // permanent dummy: a pool of n nodes holds n - 2 queued payloads.
    explicit NodePoolQueue(uint32_t initialNodes, uint32_t maxNodes = MaximumNodes)
        : maxNodes_(roundToChunks(maxNodes < MaximumNodes ? maxNodes : MaximumNodes))
    {
        uint32_t initial = roundToChunks(initialNodes);
        if (initial > maxNodes_)
            initial = maxNodes_;
        for (auto& chunk : chunks_)
            chunk.store(nullptr, std::memory_order_relaxed);
        std::lock_guard<std::mutex> lock(growLock_);
        growTo(initial);
        const uint32_t dummy = popFree();
        node(dummy).link.store(0, std::memory_order_relaxed);
        head_.store(dummy, std::memory_order_relaxed);
        tail_.store(dummy, std::memory_order_relaxed);
    }

    // [main-thread] No producer or consumer may be running.
    ~NodePoolQueue()
    {
        for (auto& chunk : chunks_)
            delete[] chunk.load(std::memory_order_relaxed);
    }

    NodePoolQueue(const NodePoolQueue&) = delete;
    NodePoolQueue& operator=(const NodePoolQueue&) = delete;

    // [any-thread] Appends a copy of `payload`. Grows the pool when it has no free node, unless the
    // calling thread is real-time. Returns false when the payload was dropped.
    bool push(const Payload& payload) { return pushImpl(payload, !RealtimeThread::isCurrent()); }

    // [any-thread] Appends a copy of `payload` without ever allocating or locking; drops it (false)
    // when the pool has no free node.
    bool tryPush(const Payload& payload) { return pushImpl(payload, false); }

    // [consumer] Removes the oldest payload into `out`; false when the queue is empty.
    bool pop(Payload& out)
    {
        for (;;) {
            const uint32_t head = head_.load(std::memory_order_relaxed); // only the consumer writes it
            const uint32_t tail = tail_.load(std::memory_order_acquire);
            const uint32_t next = node(indexOf(head)).link.load(std::memory_order_acquire);
            if (indexOf(next) == 0)
                return false;
            if (indexOf(head) == indexOf(tail)) {
                // A producer linked a node but has not swung the tail yet: help it, so the tail never
                // points at the node that is about to be freed.
                uint32_t expected = tail;
                tail_.compare_exchange_strong(expected, pack(indexOf(next), counterOf(tail) + 1),
                    std::memory_order_acq_rel, std::memory_order_acquire);
                continue;
            }
            out = node(indexOf(next)).payload;
            head_.store(pack(indexOf(next), counterOf(head) + 1), std::memory_order_release);
            pushFree(indexOf(head), indexOf(head));
            return true;
        }
    }

    // [consumer] Pops every queued payload, oldest first, into `sink(const Payload&)`. Returns the count.
    template <typename Sink> size_t drain(Sink&& sink)
    {
        size_t count = 0;
        Payload payload;
        while (pop(payload)) {
            sink(static_cast<const Payload&>(payload));
            ++count;
        }
        return count;
    }

    // [consumer] True when nothing is queued (a concurrent push may change that at once).
    bool empty() const
    {
        const uint32_t head = head_.load(std::memory_order_acquire);
        return indexOf(node(indexOf(head)).link.load(std::memory_order_acquire)) == 0;
    }

    // [any-thread] The current pool size in nodes (slot 0 included).
    uint32_t capacity() const { return size_.load(std::memory_order_acquire); }

    // [any-thread] The number of payloads dropped since construction.
    uint32_t droppedCount() const { return dropped_.load(std::memory_order_relaxed); }

private:
    struct alignas(64) Node
    {
        std::atomic<uint32_t> link { 0 };
        Payload payload;
    };
    static_assert(sizeof(Node) == 64, "nodes are 64 bytes");

    static constexpr uint32_t ChunkCount = MaximumNodes / ChunkNodes;

    static constexpr uint32_t pack(uint32_t index, uint32_t counter) { return (index & 0xffffu) | (counter << 16); }
    static constexpr uint32_t indexOf(uint32_t word) { return word & 0xffffu; }
    static constexpr uint32_t counterOf(uint32_t word) { return word >> 16; }

    static uint32_t roundToChunks(uint32_t nodes)
    {
        const uint32_t chunks = (nodes + ChunkNodes - 1) / ChunkNodes;
        return (chunks < 1 ? 1 : chunks) * ChunkNodes;
    }

    // Indexes are only handed between threads through release/acquire operations that follow the
    // store of their chunk pointer, so the chunk is always there when its index is read.
    Node& node(uint32_t index) const
    {
        return chunks_[index / ChunkNodes].load(std::memory_order_acquire)[index % ChunkNodes];
    }

    bool pushImpl(const Payload& payload, bool mayGrow)
    {
        uint32_t index = popFree();
        if (index == 0 && mayGrow)
            index = growAndPop();
        if (index == 0) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        Node& fresh = node(index);
        fresh.payload = payload;
        const uint32_t oldLink = fresh.link.load(std::memory_order_relaxed);
        fresh.link.store(pack(0, counterOf(oldLink) + 1), std::memory_order_relaxed);

        for (;;) {
            uint32_t tail = tail_.load(std::memory_order_acquire);
            Node& last = node(indexOf(tail));
            uint32_t next = last.link.load(std::memory_order_acquire);
            if (tail != tail_.load(std::memory_order_acquire))
                continue;
            if (indexOf(next) == 0) {
                if (last.link.compare_exchange_weak(
                        next, pack(index, counterOf(next) + 1), std::memory_order_acq_rel, std::memory_order_acquire)) {
                    tail_.compare_exchange_strong(
                        tail, pack(index, counterOf(tail) + 1), std::memory_order_acq_rel, std::memory_order_acquire);
                    return true;
                }
            } else {
                tail_.compare_exchange_weak(tail, pack(indexOf(next), counterOf(tail) + 1), std::memory_order_acq_rel,
                    std::memory_order_acquire);
            }
        }
    }

    // [any-thread] Takes a node off the free list; 0 when it is empty.
    uint32_t popFree()
    {
        uint32_t top = freeHead_.load(std::memory_order_acquire);
        for (;;) {
            if (indexOf(top) == 0)
                return 0;
            const uint32_t next = node(indexOf(top)).link.load(std::memory_order_acquire);
            if (freeHead_.compare_exchange_weak(
                    top, pack(indexOf(next), counterOf(top) + 1), std::memory_order_acq_rel, std::memory_order_acquire))
                return indexOf(top);
        }
    }

    // [any-thread] Puts the linked run first..last (already chained through their link words) on
    // the free list.
    void pushFree(uint32_t first, uint32_t last)
    {
        Node& lastNode = node(last);
        uint32_t top = freeHead_.load(std::memory_order_acquire);
        for (;;) {
            const uint32_t oldLink = lastNode.link.load(std::memory_order_relaxed);
            lastNode.link.store(pack(indexOf(top), counterOf(oldLink) + 1), std::memory_order_release);
            if (freeHead_.compare_exchange_weak(
                    top, pack(first, counterOf(top) + 1), std::memory_order_acq_rel, std::memory_order_acquire))
                return;
        }
    }

    // [producer that may allocate] Grows the pool unless another producer did so meanwhile, then
    // takes a node. 0 when the pool is at its maximum and still has no free node.
    uint32_t growAndPop()
    {
        std::lock_guard<std::mutex> lock(growLock_);
        if (uint32_t index = popFree())
            return index;
        const uint32_t size = size_.load(std::memory_order_relaxed);
        if (size >= maxNodes_)
            return 0;
        growTo(size * 2 < maxNodes_ ? size * 2 : maxNodes_);
        return popFree();
    }

    // Called with growLock_ held. Adds the chunks from the current size up to `newSize` and puts
    // their nodes on the free list (slot 0 excluded).
    void growTo(uint32_t newSize)
    {
        const uint32_t oldSize = size_.load(std::memory_order_relaxed);
        for (uint32_t chunk = oldSize / ChunkNodes; chunk < newSize / ChunkNodes; ++chunk)
            chunks_[chunk].store(new Node[ChunkNodes], std::memory_order_release);
        const uint32_t first = oldSize == 0 ? 1 : oldSize;
        for (uint32_t index = first; index + 1 < newSize; ++index)
            node(index).link.store(pack(index + 1, 0), std::memory_order_relaxed);
        size_.store(newSize, std::memory_order_release);
        pushFree(first, newSize - 1);
    }

    const uint32_t maxNodes_;
    std::atomic<Node*> chunks_[ChunkCount];
    std::mutex growLock_; // serialises growth only
    std::atomic<uint32_t> size_ { 0 }; // pool size in nodes
    std::atomic<uint32_t> dropped_ { 0 };
    alignas(64) std::atomic<uint32_t> head_ { 0 }; // written by the consumer only
    alignas(64) std::atomic<uint32_t> tail_ { 0 }; // producers, and the consumer helping
    alignas(64) std::atomic<uint32_t> freeHead_ { 0 };
};

} // namespace support
