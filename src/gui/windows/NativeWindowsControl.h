#pragma once
// Software drawing: WM_PAINT paints the tree into the back buffer and copies it to the window.

#include "gui/windows/WindowsControl.h"

namespace gui {

class NativeWindowsControl : public WindowsControl
{
public:
    explicit NativeWindowsControl(WindowsInterface& ui);
    ~NativeWindowsControl() override;

    void startTimer(WindowsTimer* timer) override;
    void stopTimer(WindowsTimer* timer) override;
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void invalidateInParent(const Rect& rect) override;

private:
    void paint(HWND window);

    DWORD lastTimerMessage_ = 0;
    WindowsTimer* priorityTimer_ = nullptr;
};

} // namespace gui
