/*
 * Tests the cross-thread message queue. Posts may come from any thread, but handlers run only when
 * the owning thread calls the static AsyncEventQueue::pumpAll, which returns how many messages it
 * delivered. During delivery, the queue's message and argument fields hold the current message,
 * and its event fires with the queue as sender. IntervalTimer's millisecond counter is checked at
 * the end.
 */
#include "support/AsyncEventQueue.h"
#include "support/IntervalTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

using namespace support;

namespace {

using Delivered = std::vector<std::pair<int32_t, uint64_t>>;

// Installs the queue's primary handler, which records the (message, argument) pair read from the
// queue itself. The lambda holds references, so q and out must outlive every delivery.
void record(AsyncEventQueue& q, Delivered& out)
{
    q.event.setHandler(NotifyEvent::function([&q, &out](void* sender) {
        EXPECT_EQ(sender, &q);
        out.emplace_back(q.message, q.argument);
    }));
}

TEST(AsyncEventQueue, MessagesFromAnotherThreadArriveInPostingOrder)
{
    auto q = AsyncEventQueue::create();
    Delivered got;
    record(*q, got);
    std::thread poster([&] {
        EXPECT_TRUE(q->post(1, 3 * 256 + 7));
        // 0xFFFFFFFFFF + 5 needs 40 bits, so an argument narrowed to 32 bits would fail the
        // comparison below.
        EXPECT_TRUE(q->post(2, 0xFFFFFFFFFFull + 5)); // the full 64 bits travel
    });
    poster.join();
    EXPECT_TRUE(got.empty()); // nothing before the owner's loop runs
    EXPECT_EQ(AsyncEventQueue::pumpAll(), 2u);
    EXPECT_EQ(got, (Delivered { { 1, 3 * 256 + 7 }, { 2, 0xFFFFFFFFFFull + 5 } }));
    // A second pump finds nothing pending and returns 0.
    EXPECT_EQ(AsyncEventQueue::pumpAll(), 0u);
}

TEST(AsyncEventQueue, NegativeMessageNumbersSurvive)
{
    auto q = AsyncEventQueue::create();
    Delivered got;
    record(*q, got);
    q->post(-1025, 0);
    AsyncEventQueue::pumpAll();
    EXPECT_EQ(got, (Delivered { { -1025, 0 } }));
}

TEST(AsyncEventQueue, DestroyedQueueDeliversNothing)
{
    Delivered got;
    {
        auto q = AsyncEventQueue::create();
        record(*q, got);
        q->post(0, 1);
        q->post(0, 2);
    }
    auto other = AsyncEventQueue::create();
    // pumpAll runs while a different queue is alive and must not deliver the two messages of the
    // destroyed one.
    AsyncEventQueue::pumpAll();
    EXPECT_TRUE(got.empty());
}

TEST(AsyncEventQueue, CanBeCreatedAgainAfterTheLastOneWent)
{
    for (int round = 0; round < 3; ++round) {
        auto q = AsyncEventQueue::create();
        Delivered got;
        record(*q, got);
        ASSERT_TRUE(q->post(round, 0));
        AsyncEventQueue::pumpAll();
        EXPECT_EQ(got, (Delivered { { round, 0 } }));
    }
}

TEST(AsyncEventQueue, HandlerMayDestroyItsQueue)
{
    auto q = AsyncEventQueue::create();
    int calls = 0;
    q->event.setHandler(NotifyEvent::function([&](void*) {
        ++calls;
        // Resetting q destroys the queue inside its own handler. The second pending message is
        // then never delivered, so calls stays 1.
        q.reset();
    }));
    q->post(0, 0);
    q->post(0, 0);
    AsyncEventQueue::pumpAll();
    EXPECT_EQ(calls, 1);
}

TEST(AsyncEventQueue, WakeupIsCalledOnThePostingThread)
{
    auto q = AsyncEventQueue::create();
    std::atomic<int> wakes { 0 };
    // The callback receives the context pointer given here and runs once per post, on the posting
    // thread.
    q->setWakeup([](void* c) { static_cast<std::atomic<int>*>(c)->fetch_add(1); }, &wakes);
    std::thread poster([&] { q->post(5, 5); });
    poster.join();
    EXPECT_EQ(wakes.load(), 1);
    q->setWakeup(nullptr, nullptr);
    q->post(5, 6);
    EXPECT_EQ(wakes.load(), 1);
    // Drains both pending posts before q goes out of scope.
    AsyncEventQueue::pumpAll();
}

TEST(AsyncEventQueue, ManyPostersLoseNothingAndKeepEachPostersOrder)
{
    auto q = AsyncEventQueue::create();
    Delivered got;
    record(*q, got);
    constexpr int kThreads = 4, kEach = 200; // within the queue's capacity
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                EXPECT_TRUE(q->post(t, uint64_t(i)));
        });
    for (auto& p : posters)
        p.join();
    AsyncEventQueue::pumpAll();
    ASSERT_EQ(got.size(), size_t(kThreads * kEach));
    std::vector<uint64_t> next(kThreads, 0);
    // Only each poster's own sequence is checked: next[t] counts 0, 1, 2 and so on per thread,
    // while interleaving between threads may be anything.
    for (auto& [t, i] : got)
        EXPECT_EQ(i, next[size_t(t)]++);
}

TEST(IntervalTimer, MeasuresElapsedMilliseconds)
{
    auto timer = IntervalTimer::create();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    int32_t elapsed = timer->elapsedMs();
    // The 10 ms margin below 30 allows for coarse clock ticks, and 10000 only rejects absurd
    // readings.
    EXPECT_GE(elapsed, 20); // coarse clocks tick in 10-16 ms steps
    EXPECT_LT(elapsed, 10000);
    timer->restart();
    // restart sets the count back, so the new reading is smaller than the earlier one of at least
    // 20 ms.
    EXPECT_LT(timer->elapsedMs(), elapsed);
}

} // namespace
