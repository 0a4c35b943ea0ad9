// The display's frames allocate nothing once the first frame with a spectrum has been presented: the
// presenters, plotters, result curves and reverb curves reuse their storage. A replaced global
// operator new counts every allocation made while frames run.

#include "DisplayFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> trapping { false };
std::atomic<int> allocations { 0 };
} // namespace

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

TEST(DisplayFrames, NoAllocationAfterTheFirstFrames)
{
    for (AnalyzerMode mode : { AnalyzerMode::PrePost, AnalyzerMode::ReverbPost }) {
        displaytest::DisplayFixture f;
        ReverbDisplay& d = *f.display;
        f.plugin.analyzerMode.setValue(static_cast<float>(mode), 0);
        f.plugin.notifyListeners(GenericPlugin::ParametersChanged, -1);
        auto frame = [&](int i) {
            for (auto* s : { &f.pre, &f.post }) {
                std::vector<float>& v = s->values();
                for (size_t k = 0; k < v.size(); ++k)
                    v[k] = 0.1f + 0.05f * float((k + size_t(i)) % 7);
                s->publish();
            }
            d.advance(16.0f);
        };
        // Every reverb slot has started once (2 s of frames) before the trap is set.
        for (int i = 0; i < 150; ++i)
            frame(i);
        allocations = 0;
        trapping = true;
        for (int i = 0; i < 300; ++i)
            frame(i);
        trapping = false;
        EXPECT_EQ(allocations.load(), 0) << "analyzer mode " << int(mode);
    }
}
