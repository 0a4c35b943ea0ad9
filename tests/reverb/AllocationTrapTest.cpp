// The audio thread allocates nothing: every allocation made while the processor processes (blocks,
// parameter automation, sample-rate-independent work) is counted by a replaced global operator new.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/VeroProcessor.h"

namespace {
std::atomic<bool> trapping { false };
std::atomic<int> allocations { 0 };
} // namespace

// The replacements pair malloc with free; GCC cannot see that they belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    if (trapping.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

TEST(VeroProcessorRealTime, ProcessingAllocatesNothing)
{
    VeroProcessor p(1);
    p.setSampleRate(48000.0f);
    p.reset();
    const int block = 256;
    std::vector<float> inL(block), inR(block), outL(block), outR(block);
    for (int i = 0; i < block; ++i)
        inL[static_cast<size_t>(i)] = inR[static_cast<size_t>(i)] = (i % 37) * 0.01f - 0.18f;
    const float* in[2] = { inL.data(), inR.data() };
    float* out[2] = { outL.data(), outR.data() };
    // One block outside the trap: function-local statics and first-use work.
    p.processBlock(in, 2, out, 2, block, 0);
    trapping = true;
    for (int b = 0; b < 400; ++b) {
        if (b % 20 == 0) {
            // Automation of macro controls and EQ bands arrives as queued changes.
            p.space.setValue(static_cast<float>(b % 100) / 100.0f, 1);
            p.character.setValue(static_cast<float>(b % 60) / 60.0f, 1);
            p.decayEQ[b % 6].state.setValue(1.0f, 1);
            p.postEQ[b % 6].state.setValue(1.0f, 1);
            p.postEQ[b % 6].gain.setValue(3.0f, 1);
            p.predelay.setValue(0.4f, 1);
        }
        p.processBlock(in, 2, out, 2, block, 0);
    }
    trapping = false;
    EXPECT_EQ(allocations.load(), 0);
}
