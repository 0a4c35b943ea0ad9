/*
 * Replaces the global operator new and delete: each new counts itself while gTrapping is set and
 * raises gLargest, and each delete hands the block to free, since new takes it from malloc.
 * start() zeroes the count before setting the flag, and stop() clears the flag before reading the
 * count.
 */
#include "AllocationTrap.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> gTrapping { false };
std::atomic<int> gAllocations { 0 };
std::atomic<std::size_t> gLargest { 0 };
} // namespace

namespace allocation_trap {

void start()
{
    gAllocations.store(0);
    gTrapping.store(true);
}

int stop()
{
    gTrapping.store(false);
    return gAllocations.load();
}

void resetLargest()
{
    gLargest.store(0);
}

std::size_t largest()
{
    return gLargest.load();
}

} // namespace allocation_trap

// The replacements pair malloc with free; GCC cannot see that they belong together.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    if (gTrapping.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t largest = gLargest.load(std::memory_order_relaxed);
    // A failed exchange reloads largest with the current value, so a larger size stored
    // concurrently ends the loop instead of being overwritten.
    while (size > largest && !gLargest.compare_exchange_weak(largest, size, std::memory_order_relaxed)) { }
    // A zero-byte request still takes one byte, so a successful new never returns null.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
