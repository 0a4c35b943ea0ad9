#pragma once
// The rule around native modal loops (message boxes, file and folder dialogs, popup menus): the
// editor lock is released completely so the render thread keeps drawing and, for dialogs, every
// visible, enabled top-level window of this thread but the editor's own is disabled. The destructor
// enables the same windows again and takes the lock as many times as it was held.

#include <vector>

#include <windows.h>

namespace gui {

class WindowsControl;

class WindowsModalScope
{
public:
    WindowsModalScope(WindowsControl* control, bool disableWindows);
    ~WindowsModalScope();
    WindowsModalScope(const WindowsModalScope&) = delete;
    WindowsModalScope& operator=(const WindowsModalScope&) = delete;

    // The windows disabled for the loop.
    const std::vector<HWND>& disabled() const { return disabled_; }

private:
    WindowsControl* control_;
    int held_ = 0;
    std::vector<HWND> disabled_;
};

} // namespace gui
