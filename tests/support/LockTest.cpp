/*
 * Tests that CriticalSection is recursive and that ScopedLock on a LockedObject serialises
 * threads, even when the same thread locks it twice.
 */
#include "support/CriticalSection.h"
#include "support/LockedObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace support;

namespace {

struct Counter : LockedObject
{
    long value = 0;
};

TEST(CriticalSection, IsRecursive)
{
    auto cs = CriticalSection::create();
    cs->lock();
    cs->lock(); // the holder may take it again
    cs->unlock();
    std::atomic<bool> taken { false };
    std::thread other([&] {
        // Still held once: the other thread must wait until the last unlock.
        cs->lock();
        taken = true;
        cs->unlock();
    });
    // The 20 ms sleep gives the other thread time to try. taken must still be false, because one
    // of the two locks is still held.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken);
    cs->unlock();
    other.join();
    EXPECT_TRUE(taken);
}

TEST(LockedObject, SerialisesThreads)
{
    Counter counter;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                ScopedLock guard(counter);
                // The nested guard on the same object must not deadlock. Four threads of 10000
                // increments must total 40000, with none lost.
                ScopedLock again(counter);
                ++counter.value;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(counter.value, 40000);
}

} // namespace
