#pragma once
// A host-like top-level window for the editor window tests, a message pump, and a control that paints
// the golden test scene.

#include "GoldenImage.h"
#include "TestScene.h"
#include "gui/Canvas.h"
#include "gui/Control.h"
#include "gui/windows/WindowsBitmap.h"

#include <functional>
#include <memory>

#include <windows.h>

namespace wintest {

// A plain top-level window standing in for the host's window.
class HostWindow
{
public:
    HostWindow(int width = 900, int height = 700);
    ~HostWindow();
    HWND handle() const { return window_; }
    // Messages this window received (keys forwarded by the editor).
    static int keyDownsSeen;
    static WPARAM lastKey;

private:
    HWND window_ = nullptr;
};

// Runs the thread's messages for `ms` milliseconds.
void pump(unsigned ms);
// Runs the thread's messages until `done` holds or `maxMs` milliseconds have passed; says whether it held.
// For counts of timed events, which a busy machine delays.
bool pumpUntil(const std::function<bool()>& done, unsigned maxMs);

// Copies a window's client area with BitBlt from its device context.
golden::Image capture(HWND window, int width, int height);

// Paints the 240 x 160 golden scene.
class SceneControl : public gui::Control
{
public:
    explicit SceneControl(gui::UserInterface& ui);
    void paint(gui::Canvas& canvas) override;
    int paints = 0;

private:
    std::unique_ptr<scene::Assets> assets_;
};

} // namespace wintest
