#pragma once
// A user interface with the fake platform, a hand-driven clock, a 400 x 300 root and the gallery art,
// and helpers that drive the root's real entry points as a window does.

#include "ControlTestSupport.h"
#include "FakePlatform.h"
#include "GalleryArt.h"

#include "gui/Animator.h"
#include "gui/RootControl.h"
#include "gui/ValueControlListener.h"

namespace testui {

struct ControlsFixture
{
    explicit ControlsFixture(float scale = 1.0f)
        : ui(&platform)
        , root(ui)
        , art((ui.backing().setBackingScale(scale), ui))
    {
        root.setFrame({ 0, 0, 400, 300 });
    }

    // A move to `to` after `ms` milliseconds of the hand-driven clock (no idle ticks).
    void moveAfter(gui::Point to, unsigned ms, int flags = 0)
    {
        ui.now += ms;
        root.move(to, flags | gui::LeftButtonHeld);
    }
    void press(gui::Point p, int flags = 0) { root.press(gui::LeftButton, p, flags); }
    void release(gui::Point p, int flags = 0) { root.release(gui::LeftButton, p, flags); }
    void click(gui::Point p, int flags = 0)
    {
        press(p, flags);
        release(p, flags);
    }
    // One wheel notch (or scroll) at a point; the gesture ends after 500 ms of idle ticks.
    void wheel(gui::Point p, float step, float scroll, int flags = 0)
    {
        root.wheelInput(p, flags, { 0, step }, { 0, scroll });
    }
    void endWheel() { ui.advance(600); }

    FakePlatform platform;
    ManualUserInterface ui;
    gui::RootControl root;
    gallery::Art art;
};

// Records what a value control reports to its listener.
struct RecordingListener : gui::ValueControlListener
{
    int extraRoom(gui::ValueControl&, int) override { return room; }
    void beginBatch() override { ++batches; }
    void changed(gui::ValueControl&, int phase, int delta) override
    {
        ++phases[phase];
        lastDelta = delta;
    }
    void endBatch() override { ++batchEnds; }
    int room = 0;
    int batches = 0;
    int batchEnds = 0;
    int phases[3] = { 0, 0, 0 };
    int lastDelta = 0;
};

} // namespace testui
