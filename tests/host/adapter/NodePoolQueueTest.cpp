// The node-pool queue: capacity, growth, dropping, and FIFO order under many producers and one consumer.

#include "support/NodePoolQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace support;

namespace {
struct Item
{
    uint32_t producer = 0;
    uint32_t sequence = 0;
    uint64_t check = 0; // producer * 2^32 + sequence, to catch torn payloads
    double filler[4] = {};
};
static_assert(sizeof(Item) <= 56);

Item makeItem(uint32_t producer, uint32_t sequence)
{
    return Item { producer, sequence, (uint64_t(producer) << 32) | sequence, {} };
}

// Pops until `expected` items arrived, checking order per producer and payload integrity.
void consume(NodePoolQueue<Item>& queue, uint32_t producers, uint64_t expected, std::vector<uint32_t>& nextSequence,
    std::atomic<bool>& failed)
{
    nextSequence.assign(producers, 0);
    uint64_t received = 0;
    Item item;
    while (received < expected && !failed.load()) {
        if (!queue.pop(item)) {
            std::this_thread::yield();
            continue;
        }
        if (item.producer >= producers || item.check != ((uint64_t(item.producer) << 32) | item.sequence)
            || item.sequence != nextSequence[item.producer]) {
            failed = true;
            return;
        }
        ++nextSequence[item.producer];
        ++received;
    }
}
} // namespace

TEST(NodePoolQueue, FillsToItsMaximumThenDropsAndRecoversAfterDraining)
{
    NodePoolQueue<Item> queue(1024);
    EXPECT_EQ(queue.capacity(), 1024u);
    uint32_t accepted = 0;
    while (queue.push(makeItem(0, accepted)))
        ++accepted;
    // Slot 0 means "none" and one node is the permanent dummy.
    EXPECT_EQ(accepted, 65534u);
    EXPECT_EQ(queue.capacity(), 65536u);
    EXPECT_EQ(queue.droppedCount(), 1u);
    EXPECT_FALSE(queue.push(makeItem(0, accepted)));

    uint32_t expected = 0;
    bool inOrder = true;
    EXPECT_EQ(queue.drain([&](const Item& item) { inOrder = inOrder && item.sequence == expected++; }), 65534u);
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(queue.empty());
    EXPECT_TRUE(queue.push(makeItem(0, 7)));
    Item item;
    ASSERT_TRUE(queue.pop(item));
    EXPECT_EQ(item.sequence, 7u);
    EXPECT_FALSE(queue.pop(item));
}

TEST(NodePoolQueue, GrowsByDoublingUpToItsLimit)
{
    NodePoolQueue<Item> queue(1024, 4096);
    uint32_t pushed = 0;
    std::vector<uint32_t> sizes { queue.capacity() };
    while (queue.push(makeItem(0, pushed))) {
        ++pushed;
        if (queue.capacity() != sizes.back())
            sizes.push_back(queue.capacity());
    }
    EXPECT_EQ(sizes, (std::vector<uint32_t> { 1024, 2048, 4096 }));
    EXPECT_EQ(pushed, 4094u);
}

TEST(NodePoolQueue, NeverGrowsForTryPushOrOnARealtimeThread)
{
    NodePoolQueue<Item> queue(1024);
    uint32_t accepted = 0;
    while (queue.tryPush(makeItem(0, accepted)))
        ++accepted;
    EXPECT_EQ(accepted, 1022u);
    {
        RealtimeThread::Scope realtime;
        EXPECT_FALSE(queue.push(makeItem(0, accepted)));
    }
    EXPECT_EQ(queue.capacity(), 1024u);
    EXPECT_EQ(queue.droppedCount(), 2u);
    EXPECT_TRUE(queue.push(makeItem(0, accepted))); // an ordinary thread may grow
    EXPECT_EQ(queue.capacity(), 2048u);
}

TEST(NodePoolQueue, ManyProducersOneConsumerWhileThePoolGrows)
{
    // Producers start on the smallest pool and force it to grow concurrently while the consumer
    // recycles nodes; the total stays below the maximum, so nothing may be lost.
    constexpr uint32_t producers = 4;
    constexpr uint32_t perProducer = 16000;
    NodePoolQueue<Item> queue(1024);
    std::atomic<bool> failed { false };
    std::atomic<bool> go { false };
    std::vector<std::thread> threads;
    for (uint32_t p = 0; p < producers; ++p)
        threads.emplace_back([&, p] {
            while (!go.load())
                std::this_thread::yield();
            for (uint32_t s = 0; s < perProducer; ++s)
                if (!queue.push(makeItem(p, s)))
                    failed = true;
        });
    std::vector<uint32_t> nextSequence;
    go = true;
    consume(queue, producers, uint64_t(producers) * perProducer, nextSequence, failed);
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(failed.load());
    EXPECT_EQ(nextSequence, std::vector<uint32_t>(producers, perProducer));
    EXPECT_EQ(queue.droppedCount(), 0u);
    EXPECT_TRUE(queue.empty());
}

TEST(NodePoolQueue, RecyclesASmallFixedPoolWithoutLossOrDuplicates)
{
    // A pool that cannot grow, kept nearly full: nodes are recycled constantly, which is where a
    // missing change counter would let a stale compare-and-swap corrupt the lists.
    constexpr uint32_t producers = 4;
    constexpr uint32_t perProducer = 50000;
    NodePoolQueue<Item> queue(1024, 1024);
    std::atomic<bool> failed { false };
    std::vector<std::thread> threads;
    for (uint32_t p = 0; p < producers; ++p)
        threads.emplace_back([&, p] {
            for (uint32_t s = 0; s < perProducer && !failed.load();) {
                if (queue.tryPush(makeItem(p, s)))
                    ++s; // a dropped item is retried, so the consumer expects every sequence number
                else
                    std::this_thread::yield();
            }
        });
    std::vector<uint32_t> nextSequence;
    consume(queue, producers, uint64_t(producers) * perProducer, nextSequence, failed);
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(failed.load());
    EXPECT_EQ(nextSequence, std::vector<uint32_t>(producers, perProducer));
    EXPECT_EQ(queue.capacity(), 1024u);
    EXPECT_TRUE(queue.empty());
}
