// The display's frames allocate nothing once the first frame with a spectrum has been presented and
// painted: the presenters, plotters, result curves and reverb curves reuse their storage, and so does
// painting through the software canvas (its scratch, the display's gradients). A replaced global
// operator new counts every allocation made while frames run.

#include "AllocationTrap.h"
#include "DisplayFixture.h"

#include "gui/Bitmap.h"
#include "gui/Canvas.h"
#include "params/ItemEnableState.h"

#include <gtest/gtest.h>

using namespace core;
using namespace editor;
using namespace params;

TEST(DisplayFrames, NoAllocationAfterTheFirstFrames)
{
    for (AnalyzerMode mode : { AnalyzerMode::PrePost, AnalyzerMode::ReverbPost }) {
        displaytest::DisplayFixture f(2.0f);
        ReverbDisplay& d = *f.display;
        // Both EQs in use, so that their curves, fills and handles are painted too.
        for (int b = 0; b < 3; ++b) {
            f.plugin.postEQ[b].state.setValue(static_cast<float>(ItemEnableState::Enabled), 0);
            f.plugin.postEQ[b].shape.setValue(static_cast<float>(b), 0);
            f.plugin.postEQ[b].frequency.setValue(6.0f + 2.5f * float(b), 0);
            f.plugin.postEQ[b].gain.setValue(b % 2 == 0 ? 4.0f : -5.0f, 0);
            f.plugin.decayEQ[b].state.setValue(static_cast<float>(ItemEnableState::Enabled), 0);
            f.plugin.decayEQ[b].shape.setValue(static_cast<float>(b), 0);
            f.plugin.decayEQ[b].frequency.setValue(6.5f + 2.5f * float(b), 0);
            f.plugin.decayEQ[b].rate.setValue(b % 2 == 0 ? 0.5f : -0.7f, 0);
        }
        f.plugin.analyzerMode.setValue(static_cast<float>(mode), 0);
        f.plugin.changes().notifyListeners(PluginListener::ParametersChanged, -1);
        gui::Bitmap target(&f.ui.backing());
        target.setLogicalSize(d.width(), d.height());
        gui::Canvas canvas(&target);
        canvas.setClip({ 0, 0, d.width(), d.height() });
        auto frame = [&](int i) {
            for (auto* s : { &f.pre, &f.post }) {
                std::vector<float>& v = s->values();
                for (size_t k = 0; k < v.size(); ++k)
                    v[k] = 0.1f + 0.05f * float((k + size_t(i)) % 7);
                s->publish();
            }
            d.advance(16.0f);
            target.fillRect({ 0, 0, d.width(), d.height() }, gui::Color(20, 27, 36));
            d.paintTree(canvas);
        };
        // Every reverb slot has started once (2 s of frames, each painted) before the trap is set; the
        // pointer rests on the plot, so the hover readout is painted too.
        f.hover({ d.width() * 0.5f, d.height() * 0.4f });
        for (int i = 0; i < 150; ++i)
            frame(i);
        allocation_trap::start();
        for (int i = 0; i < 300; ++i)
            frame(i);
        EXPECT_EQ(allocation_trap::stop(), 0) << "analyzer mode " << int(mode);
    }
}
