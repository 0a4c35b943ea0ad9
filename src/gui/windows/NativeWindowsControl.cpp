/*
 * Software drawing on a Windows child window. Tree invalidations are also passed to the system as
 * device rectangles, and WM_PAINT paints the dirty part of the tree into the back buffer and then
 * copies the buffer to the window. A started timer flagged deferStartInIdle becomes the priority
 * timer, and paint fires it itself when no WM_TIMER has arrived for two of its intervals, because
 * a steady stream of paints can hold WM_TIMER back.
 */
#include "gui/windows/NativeWindowsControl.h"

#include "gui/windows/WindowsInterface.h"
#include "gui/windows/WindowsTimer.h"

#include <cmath>

namespace gui {

NativeWindowsControl::NativeWindowsControl(WindowsInterface& ui)
    : WindowsControl(ui)
{
}

NativeWindowsControl::~NativeWindowsControl() = default;

void NativeWindowsControl::startTimer(WindowsTimer* timer)
{
    WindowsControl::startTimer(timer);
    // Checked after the base call, which leaves the timer unstarted when there is no window; a
    // later such timer replaces an earlier one.
    if (timer->started() && timer->deferStartInIdle)
        priorityTimer_ = timer;
}

void NativeWindowsControl::stopTimer(WindowsTimer* timer)
{
    WindowsControl::stopTimer(timer);
    if (priorityTimer_ == timer)
        priorityTimer_ = nullptr;
}

void NativeWindowsControl::invalidateInParent(const Rect& rect)
{
    WindowsControl::invalidateInParent(rect);
    // The same area, in device pixels, is invalidated in the window so that the system sends
    // WM_PAINT; FALSE skips the background erase.
    if (window_ == nullptr || rect.isEmpty())
        return;
    const IntRect d = windowsInterface().backing().toDevice(rect);
    const RECT r { d.left, d.top, d.right, d.bottom };
    InvalidateRect(window_, &r, FALSE);
}

void NativeWindowsControl::paint(HWND window)
{
    // Painting floods must not starve animations.
    if (priorityTimer_ != nullptr) {
        const DWORD now = GetTickCount();
        const DWORD interval = DWORD(std::max(1, priorityTimer_->interval.value()));
        // Unsigned subtraction survives tick wrap. With an interval of 16 ms and the last WM_TIMER
        // 40 ms ago (over 32), the timer fires and the stamp becomes now - 16, so the next forced
        // fire needs only 17 more ms.
        if (now - lastTimerMessage_ > 2 * interval) {
            lastTimerMessage_ = now - interval;
            priorityTimer_->fire();
        }
    }
    PAINTSTRUCT ps {};
    HDC dc = BeginPaint(window, &ps);
    if (dc == nullptr)
        return;
    // The system's invalid area joins the tree's own (a window uncovered by another, for example).
    const float s = windowsInterface().backingScale();
    // The base call avoids invalidating the window again. Rounding outward covers every device
    // pixel: rcPaint 3..11 at scale 2 gives 1..6.
    WindowsControl::invalidateInParent({ std::floor(float(ps.rcPaint.left) / s), std::floor(float(ps.rcPaint.top) / s),
        std::ceil(float(ps.rcPaint.right) / s), std::ceil(float(ps.rcPaint.bottom) / s) });
    // An empty result means nothing was dirty; only frames that drew count, and idleTick compares
    // this count.
    if (!paintBackBuffer().isEmpty())
        ++framesDrawn_;
    backBuffer().copyTo(dc, 0, 0);
    EndPaint(window, &ps);
}

LRESULT NativeWindowsControl::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_PRINTCLIENT:
        backBuffer().copyTo(HDC(wParam), 0, 0);
        return 1;
    case WM_TIMER:
        lastTimerMessage_ = GetTickCount();
        break;
    default:
        break;
    }
    return WindowsControl::windowProc(window, message, wParam, lParam);
}

} // namespace gui
