#pragma once
// A user interface with a hand-driven clock and modifier keys, and a root of 200 x 200.

#include "gui/RootControl.h"
#include "gui/UserInterface.h"

#include <memory>

namespace testui {

class ManualUserInterface : public gui::UserInterface
{
public:
    explicit ManualUserInterface(gui::UserInterface::PlatformDelegate* platform = nullptr)
        : UserInterface(platform)
    {
    }
    unsigned nowMs() const override { return now; }
    int currentModifiers() const override { return modifiers; }
    bool pointerInWindow() const override { return inside; }

    // Advances the clock in idle ticks of 10 ms.
    void advance(unsigned ms)
    {
        for (unsigned t = 0; t < ms; t += 10) {
            now += 10;
            idleTick();
        }
    }

    unsigned now = 1000;
    int modifiers = 0;
    bool inside = true;
};

struct Fixture
{
    Fixture()
        : root(ui)
    {
        root.setFrame({ 0, 0, 200, 200 });
    }

    std::unique_ptr<gui::Control> child(gui::Control& parent, gui::Rect frame)
    {
        auto c = std::make_unique<gui::Control>(ui);
        c->setFrame(frame);
        c->parent = &parent;
        return c;
    }
    void click(gui::Point p, int flags = 0)
    {
        root.press(gui::LeftButton, p, flags);
        root.release(gui::LeftButton, p, flags);
    }

    ManualUserInterface ui;
    gui::RootControl root;
};

// Counts the firings of an event.
struct Count
{
    explicit Count(support::NotifyEvent& e)
    {
        e.addHandler(support::NotifyEvent::function([this] { ++n; }));
    }
    int n = 0;
};

} // namespace testui
