/*
 * Tests drive the display only through the root's press, move, release and wheel entry points, and
 * the helpers below wrap those into clicks, drags and wheel notches. The fixture builds the
 * platform, the hand-advanced user interface and the root, then makes the display against the
 * plugin and both fake spectra and hangs it under the root. The undo history is initialised after
 * the display exists, so tests count undo steps from there.
 */
#pragma once
// A reverb display in an 850 x 400 root with the toolkit's fake platform, a hand-driven clock and a
// real core whose host adapter records gestures, and a spectrum source the test fills.

#include "ControlTestSupport.h"
#include "CoreTestSupport.h"
#include "FakePlatform.h"

#include "analysis/SpectrumSource.h"
#include "core/VeroPlugin.h"
#include "editor/ReverbDisplay.h"
#include "gui/RootControl.h"

#include <cmath>
#include <memory>
#include <vector>

namespace displaytest {

// A spectrum a test writes: N/2 + 1 linear magnitudes; each `publish` counts as a new frame.
class FakeSpectrum : public analysis::SpectrumSource
{
public:
    // Holds size / 2 + 1 bins, e.g. 1025 for the default 2048, all zero at first.
    explicit FakeSpectrum(int size = 2048)
        : data_(static_cast<size_t>(size / 2 + 1), 0.0f)
    {
    }
    int lock() override { return ++locks_; }
    void unlock() override { --locks_; }
    const float* data() const override { return data_.data(); }
    int length() const override { return static_cast<int>(data_.size()); }
    // Edits through values() count as a new frame only once publish bumps this counter.
    uint32_t updateCount() const override { return updates_; }

    std::vector<float>& values() { return data_; }
    void publish() { ++updates_; }
    // A single partial of `amplitude` at bin `bin`.
    void tone(int bin, float amplitude)
    {
        // Clears every bin first so an earlier tone does not linger; bin is not range-checked and
        // must be below length().
        std::fill(data_.begin(), data_.end(), 0.0f);
        data_[static_cast<size_t>(bin)] = amplitude;
        publish();
    }

private:
    std::vector<float> data_;
    uint32_t updates_ = 0;
    int locks_ = 0;
};

struct DisplayFixture
{
    explicit DisplayFixture(float scale = 1.0f, gui::Rect frame = { 0, 0, 850, 400 })
        : ui(&platform)
        , root(ui)
    {
        ui.backing().setBackingScale(scale);
        plugin.setAdapter(&adapter);
        root.setFrame(frame);
        display = std::make_unique<editor::ReverbDisplay>(ui, plugin, &pre, &post);
        display->setFrame({ 0, 0, frame.width(), frame.height() });
        display->parent = &root;
        plugin.state().undoHistory().initialise();
    }
    // Clears the display's parent link before destroying it, while the root member is still alive.
    ~DisplayFixture()
    {
        display->parent = nullptr;
        display.reset();
    }

    void press(gui::Point p, int flags = 0) { root.press(gui::LeftButton, p, flags); }
    // Always adds LeftButtonHeld, so this stands for a drag step; hover moves with no button held.
    void move(gui::Point p, int flags = 0) { root.move(p, flags | gui::LeftButtonHeld); }
    void hover(gui::Point p, int flags = 0) { root.move(p, flags); }
    void release(gui::Point p, int flags = 0) { root.release(gui::LeftButton, p, flags); }
    void doubleClick(gui::Point p, int flags = 0)
    {
        press(p, flags);
        release(p, flags);
        // The second press carries DoubleClickFlag, as a window reports the second click of a
        // pair.
        press(p, flags | gui::DoubleClickFlag);
        release(p, flags | gui::DoubleClickFlag);
    }
    void rightClick(gui::Point p)
    {
        root.press(gui::RightButton, p, 0);
        root.release(gui::RightButton, p, 0);
    }
    void click(gui::Point p, int flags = 0)
    {
        press(p, flags);
        release(p, flags);
    }
    void drag(gui::Point from, gui::Point to, int flags = 0)
    {
        press(from, flags);
        // Eight evenly spaced moves end exactly on `to`, e.g. from x 300 to 400 they land at
        // 312.5, 325 and so on up to 400, then the release happens there.
        const int steps = 8;
        for (int i = 1; i <= steps; ++i)
            move({ from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps }, flags);
        release(to, flags);
    }
    void wheel(gui::Point p, float step, int flags = 0)
    {
        // The second delta is ten times the step; 600 ms then pass on the clock before tests check
        // that the wheel gesture has closed.
        root.wheelInput(p, flags, { 0, step }, { 0, 10.0f * step });
        ui.advance(600);
    }

    // Declared in the order the constructor needs, since members are built in declaration order:
    // platform before ui, ui before root.
    testui::FakePlatform platform;
    testui::ManualUserInterface ui;
    gui::RootControl root;
    core::VeroPlugin plugin;
    RecordingAdapter adapter;
    FakeSpectrum pre;
    FakeSpectrum post;
    std::unique_ptr<editor::ReverbDisplay> display;
};

} // namespace displaytest
