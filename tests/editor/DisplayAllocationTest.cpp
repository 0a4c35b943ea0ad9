// The display's frames allocate nothing once the first frame with a spectrum has been presented: the
// presenters, plotters, result curves and reverb curves reuse their storage. A replaced global
// operator new counts every allocation made while frames run.

#include "AllocationTrap.h"
#include "DisplayFixture.h"

#include <gtest/gtest.h>

TEST(DisplayFrames, NoAllocationAfterTheFirstFrames)
{
    for (AnalyzerMode mode : { AnalyzerMode::PrePost, AnalyzerMode::ReverbPost }) {
        displaytest::DisplayFixture f;
        ReverbDisplay& d = *f.display;
        f.plugin.analyzerMode.setValue(static_cast<float>(mode), 0);
        f.plugin.changes().notifyListeners(PluginListener::ParametersChanged, -1);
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
        allocation_trap::start();
        for (int i = 0; i < 300; ++i)
            frame(i);
        EXPECT_EQ(allocation_trap::stop(), 0) << "analyzer mode " << int(mode);
    }
}
