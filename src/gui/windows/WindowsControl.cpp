/*
 * Hosts the editor's control tree in native Win32 windows. It registers one shared window class,
 * subclasses each window so that messages reach windowProc under the editor lock, turns mouse,
 * wheel, key, drop and clipboard messages into tree input, and owns the back buffer that
 * subclasses paint into. Timers, the idle tick and the window's user data all hang on window_. For
 * that reason setFullScreen, which swaps window_ between the host's child and a popup, moves them
 * across and brackets the swap with beforeWindowChange and afterWindowChange. The idle tick
 * follows the monitor's scale and slows after a run of idle ticks; input or a posted wake message
 * speeds it up again.
 */
#include "gui/windows/WindowsControl.h"

#include "gui/Canvas.h"
#include "gui/InputTypes.h"
#include "gui/windows/WindowsDisplay.h"
#include "gui/windows/WindowsInput.h"
#include "gui/windows/WindowsInterface.h"
#include "gui/windows/WindowsTimer.h"
#include "support/windows/WindowsModule.h"
#include "support/windows/WindowsText.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include <shellapi.h>
#include <windowsx.h>

using support::currentModule;
using support::fromWide;

namespace gui {

namespace {

// The window class is registered with the first window of the process and unregistered with the last.
std::mutex classMutex;
// The number of windows made through createNativeWindow and not yet destroyed; read and written
// only under classMutex.
int classCount = 0;

HINSTANCE moduleHandle()
{
    HMODULE module = currentModule();
    // With no known module, the executable's handle names the instance for registration and
    // creation.
    return module != nullptr ? module : GetModuleHandleW(nullptr);
}

bool acquireClass()
{
    std::lock_guard<std::mutex> lock(classMutex);
    // Registration happens only at a count of zero; a class already registered under the name is
    // accepted, and the count still rises.
    if (classCount == 0) {
        WNDCLASSEXW wc {};
        wc.cbSize = sizeof(wc);
        // CS_OWNDC gives each window a private DC that keeps its settings between uses; CS_DBLCLKS
        // is what makes the system send WM_LBUTTONDBLCLK.
        wc.style = CS_OWNDC | CS_DBLCLKS;
        wc.lpfnWndProc = DefWindowProcW; // every window is subclassed right after creation
        wc.hInstance = moduleHandle();
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
        // With no brush, and WM_ERASEBKGND answered with 1, the system never fills the window
        // before the back buffer is copied.
        wc.hbrBackground = HBRUSH(GetStockObject(NULL_BRUSH));
        wc.lpszClassName = WindowsControl::kClassName;
        if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return false;
    }
    ++classCount;
    return true;
}

void releaseClass()
{
    std::lock_guard<std::mutex> lock(classMutex);
    // The positive check stops an unmatched release from driving the count below zero.
    if (classCount > 0 && --classCount == 0)
        UnregisterClassW(WindowsControl::kClassName, moduleHandle());
}

bool keyDown(int virtualKey)
{
    // The high bit of GetKeyState is set while the key is down.
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

bool windowsKeyDown()
{
    return keyDown(VK_LWIN) || keyDown(VK_RWIN);
}

} // namespace

WindowsControl::WindowsControl(WindowsInterface& ui)
    : RootControl(ui)
    , windows_(ui)
    , backBuffer_(&ui.backing())
{
}

WindowsControl::~WindowsControl()
{
    // Timers are killed while window_ is still set, because stopTimer only calls KillTimer with a
    // window. Clearing wakeTarget_ stops wakeIdleTick from posting to a dying window.
    stopAllTimers();
    wakeTarget_ = nullptr;
    if (window_ != nullptr)
        KillTimer(window_, kIdleTimerId);
    HWND current = window_;
    HWND kept = keptChild_;
    // The fields are cleared before destruction, so nothing reached through this object during
    // DestroyWindow sees the old handles.
    window_ = keptChild_ = nullptr;
    if (current != nullptr)
        destroyNativeWindow(current);
    if (kept != nullptr)
        destroyNativeWindow(kept);
}

int WindowsControl::classUsers()
{
    std::lock_guard<std::mutex> lock(classMutex);
    return classCount;
}

HWND WindowsControl::createNativeWindow(HWND parent, DWORD style, const RECT& rect)
{
    // Each window holds one class reference; a failed creation returns it here, and
    // destroyNativeWindow returns it otherwise.
    if (!acquireClass())
        return nullptr;
    HWND window = CreateWindowExW(0, kClassName, L"", style, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, parent, nullptr, moduleHandle(), nullptr);
    if (window == nullptr)
        releaseClass();
    return window;
}

void WindowsControl::destroyNativeWindow(HWND window)
{
    RemoveClipboardFormatListener(window);
    // User data and procedure are reset before DestroyWindow, so the messages sent during
    // destruction go to DefWindowProcW and not to this object.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    SetWindowLongPtrW(window, GWLP_WNDPROC, LONG_PTR(&DefWindowProcW));
    DestroyWindow(window);
    releaseClass();
}

bool WindowsControl::createWindow(HWND parent, const RECT& rect)
{
    if (parent == nullptr || !IsWindow(parent))
        return false;
    window_ = createNativeWindow(parent, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect);
    if (window_ == nullptr)
        return false;
    // Logical size is device size over the backing scale: 800 pixels at scale 2 gives 400.
    backBuffer_.setLogicalSize(float(rect.right - rect.left) / windows_.backingScale(),
        float(rect.bottom - rect.top) / windows_.backingScale());
    attachWindow(window_);
    startIdleTick(window_);
    return true;
}

bool WindowsControl::reparent(HWND parent)
{
    HWND child = childWindow();
    if (child == nullptr || parent == nullptr || !IsWindow(parent))
        return false;
    // SetParent returns the previous parent, or null on failure, so an unchanged parent is
    // answered without calling it.
    if (GetParent(child) == parent)
        return true;
    return SetParent(child, parent) != nullptr;
}

void WindowsControl::attachWindow(HWND window)
{
    // User data is set before the procedure, so staticWindowProc finds the object from the first
    // subclassed message.
    SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(this));
    SetWindowLongPtrW(window, GWLP_WNDPROC, LONG_PTR(&staticWindowProc));
    UINT routing = 0;
    // When the routing setting cannot be read or differs from 2, a WM_APP is posted, and
    // windowProc answers it by taking focus.
    if (!SystemParametersInfoW(0x201C /* SPI_GETMOUSEWHEELROUTING */, 0, &routing, 0) || routing != 2)
        PostMessageW(window, WM_APP, 0, 0);
    UINT lines = 3;
    // If the query fails, wheelScrollLines_ keeps its earlier value.
    if (SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0))
        wheelScrollLines_ = int(lines);
    AddClipboardFormatListener(window);
    // Stored by acceptFiles, so a window made later (the full-screen popup) gets the same setting.
    if (acceptFiles_)
        DragAcceptFiles(window, TRUE);
    setWindowRectFrame(window);
}

void WindowsControl::setWindowRectFrame(HWND window)
{
    RECT r {};
    if (!GetWindowRect(window, &r))
        return;
    // Both corners are mapped from screen to parent-client coordinates.
    if (HWND parent = GetParent(window))
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    // The full-screen popup is made one pixel taller than the monitor, and that pixel is taken off
    // here.
    if (fullScreen_)
        r.bottom -= 1;
    const float s = windows_.backingScale();
    // Left and top stay in parent pixels, while width and height become logical units: (100, 50,
    // 900, 650) at scale 2 gives (100, 50, 500, 350).
    const float f[4] = { float(r.left), float(r.top), float(r.left) + float(r.right - r.left) / s,
        float(r.top) + float(r.bottom - r.top) / s };
    bool moved = false;
    // setFrame is called only when some edge moved by more than kTolerance, so repeated position
    // messages with the same geometry do nothing.
    for (int i = 0; i < 4; ++i)
        moved = moved || std::abs(f[i] - reportedFrame_[i]) > kTolerance;
    if (!moved)
        return;
    std::copy(f, f + 4, reportedFrame_);
    setFrame({ f[0], f[1], f[2], f[3] });
}

void WindowsControl::resized()
{
    RootControl::resized();
    backBuffer_.setLogicalSize(width(), height());
}

void WindowsControl::resizeTo(const Point& logicalSize)
{
    // Each side is clamped to at least one logical unit.
    const Point size { std::max(1.0f, logicalSize.x), std::max(1.0f, logicalSize.y) };
    // While in full screen, the host's size is kept in windowedSize_ and applied by
    // setFullScreen(false).
    if (fullScreen_) {
        // The size waits for the return to the host's window; the tree keeps covering the screen,
        // measured again in case the scale changed.
        windowedSize_ = size;
        if (window_ != nullptr)
            setWindowRectFrame(window_);
        return;
    }
    const Rect f = frame;
    setFrame({ f.left, f.top, f.left + size.x, f.top + size.y });
    backBuffer_.setLogicalSize(size.x, size.y);
    if (window_ == nullptr)
        return;
    const IDeviceBacking& grid = windows_.backing();
    WINDOWPLACEMENT placement {};
    placement.length = sizeof(placement);
    if (GetWindowPlacement(window_, &placement)) {
        // The normal-position rectangle is resized in device pixels (400 logical at scale 2 is
        // 800). SW_SHOWNA keeps a visible window shown without activating it.
        placement.rcNormalPosition.right = placement.rcNormalPosition.left + grid.toDevice(size.x);
        placement.rcNormalPosition.bottom = placement.rcNormalPosition.top + grid.toDevice(size.y);
        placement.showCmd = IsWindowVisible(window_) ? SW_SHOWNA : SW_HIDE;
        SetWindowPlacement(window_, &placement);
    }
    // The frame set above is recorded, so the WM_WINDOWPOSCHANGED that this placement causes finds
    // nothing moved and does not call setFrame again.
    const Rect now = frame;
    reportedFrame_[0] = now.left;
    reportedFrame_[1] = now.top;
    reportedFrame_[2] = now.right;
    reportedFrame_[3] = now.bottom;
}

void WindowsControl::acceptFiles(bool accept)
{
    acceptFiles_ = accept;
    if (window_ != nullptr)
        DragAcceptFiles(window_, accept ? TRUE : FALSE);
}

void WindowsControl::lockEditor()
{
    // Owner and depth are written only after lock() returns. The depth counts nested calls by the
    // owning thread, so releaseEditorLock can undo all of them.
    lock();
    const DWORD me = GetCurrentThreadId();
    if (lockOwner_.load() == me) {
        ++lockDepth_;
    } else {
        lockOwner_ = me;
        lockDepth_ = 1;
    }
}

void WindowsControl::unlockEditor()
{
    // The count drops only for the owning thread, and the owner is cleared at zero; unlock() is
    // called either way.
    if (lockOwner_.load() == GetCurrentThreadId() && lockDepth_ > 0 && --lockDepth_ == 0)
        lockOwner_ = 0;
    unlock();
}

// Returns the number of levels dropped, or 0 when another thread holds the lock. Held two deep, it
// returns 2, and reacquireEditorLock(2) restores the lock.
int WindowsControl::releaseEditorLock()
{
    if (lockOwner_.load() != GetCurrentThreadId())
        return 0;
    int count = 0;
    while (lockDepth_ > 0) {
        unlockEditor();
        ++count;
    }
    return count;
}

void WindowsControl::reacquireEditorLock(int count)
{
    for (int i = 0; i < count; ++i)
        lockEditor();
}

void WindowsControl::releaseLockIfHeld()
{
    // Drops a single level, and only for the owner.
    if (lockOwner_.load() == GetCurrentThreadId() && lockDepth_ > 0)
        unlockEditor();
}

void WindowsControl::setCapture(Control* control)
{
    RootControl::setCapture(control);
    if (window_ == nullptr)
        return;
    if (control != nullptr)
        SetCapture(window_);
    else if (GetCapture() == window_ && !buttonDown_)
        ReleaseCapture();
}

void WindowsControl::startTimer(WindowsTimer* timer)
{
    // A timer that is already started, or that has no window, is left as it is and is not added to
    // timers_.
    if (timer->started() || window_ == nullptr)
        return;
    // An id is assigned once and kept, so a restarted timer reuses it; it is never 0.
    if (timer->id() == 0)
        timer->setId(++timerIdCounter_);
    timers_.push_back(timer);
    // Intervals below 1 ms become 1 ms.
    SetTimer(window_, UINT_PTR(timer->id()), UINT(std::max(1, timer->interval.value())), nullptr);
    timer->setStarted(true);
}

void WindowsControl::stopTimer(WindowsTimer* timer)
{
    if (!timer->started())
        return;
    if (window_ != nullptr)
        KillTimer(window_, UINT_PTR(timer->id()));
    timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
    timer->setStarted(false);
}

void WindowsControl::stopAllTimers()
{
    // Each stopTimer on a started timer erases it from timers_, so the loop ends.
    while (!timers_.empty())
        stopTimer(timers_.back());
}

IntRect WindowsControl::paintBackBuffer()
{
    // The dirty area is cleared before painting, so anything invalidated during paintTree remains
    // dirty for the next pass.
    const Rect dirty = dirtyRect().intersect(bounds());
    clearDirty();
    if (dirty.isEmpty() || backBuffer_.pixels() == nullptr)
        return {};
    // The device clip confines painting to the dirty pixels and is then widened again to the whole
    // buffer. The painted device area is returned, or an empty one when nothing was painted.
    const IntRect device = windows_.backing().toDevice(dirty).intersect(backBuffer_.pixelBounds());
    backBuffer_.setDeviceClip(device);
    Canvas canvas(&backBuffer_);
    canvas.setClip(dirty);
    paintTree(canvas);
    backBuffer_.setDeviceClip(backBuffer_.pixelBounds());
    return device;
}

void WindowsControl::storeInput(LPARAM lParam, WPARAM wParam, bool doubleClick)
{
    const float s = windows_.backingScale();
    // GET_X_LPARAM keeps the sign of client coordinates; dividing by the scale gives logical
    // units.
    pointer_ = { float(GET_X_LPARAM(lParam)) / s, float(GET_Y_LPARAM(lParam)) / s };
    flags_
        = windowsModifierFlags(unsigned(GET_KEYSTATE_WPARAM(wParam)), keyDown(VK_MENU), windowsKeyDown(), doubleClick);
}

void WindowsControl::handleWheel(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool horizontal = message == WM_MOUSEHWHEEL;
    DWORD& last = horizontal ? lastHorizontalWheel_ : lastVerticalWheel_;
    const DWORD now = GetTickCount();
    // The first event counts as 500 ms since the last; the unsigned difference survives tick wrap.
    const unsigned since = last == 0 ? 500u : unsigned(now - last);
    last = now;
    POINT p { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    // Wheel messages carry screen coordinates, unlike the other mouse messages.
    ScreenToClient(window_, &p);
    const float s = windows_.backingScale();
    const int flags
        = windowsModifierFlags(unsigned(GET_KEYSTATE_WPARAM(wParam)), keyDown(VK_MENU), windowsKeyDown(), false);
    const WheelInput w = windowsWheel(GET_WHEEL_DELTA_WPARAM(wParam), horizontal, since, flags, wheelScrollLines_);
    wheelInput({ float(p.x) / s, float(p.y) / s }, w.flags, w.step, w.scroll);
}

bool WindowsControl::handleKey(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN) {
        // A key-down is consumed here only when it maps to a code and key() accepts it.
        if (const int code = windowsKeyCode(unsigned(wParam)); code != 0 && key(code, 0))
            return true;
    }
    // Any key message ends a capture that no pressed button needs.
    if (!buttonDown_ && GetCapture() == window_)
        ReleaseCapture();
    // Escape is swallowed both down and up, but only the key-down leaves full screen.
    if (fullScreen_ && wParam == VK_ESCAPE) {
        if (message == WM_KEYDOWN)
            setFullScreen(false);
        return true;
    }
    // Keys the editor does not use go to the host's top-level window.
    HWND top = GetAncestor(childWindow(), GA_ROOT);
    if (top != nullptr && top != window_ && top != childWindow())
        PostMessageW(top, message, wParam, lParam);
    return true;
}

void WindowsControl::handleDrop(WPARAM handle)
{
    HDROP drop = HDROP(handle);
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    // Only the first dropped file is used. Its length excludes the terminator and must be under
    // 32768 characters.
    if (length > 0 && length < 32768) {
        std::wstring path(length + 1, L'\0');
        const UINT got = DragQueryFileW(drop, 0, path.data(), length + 1);
        POINT p {};
        DragQueryPoint(drop, &p);
        const float s = windows_.backingScale();
        if (got > 0)
            windows_.fileDropped(fromWide({ path.data(), got }), { float(p.x) / s, float(p.y) / s });
    }
    // The drop handle is released on every path.
    DragFinish(drop);
}

void WindowsControl::idleTick()
{
    trackMonitor();
    windows_.idleTick();
    // A quiet editor (nothing painted, nothing waiting to be) ticks ten times a second.
    const int frames = framesDrawn_.load();
    // A frame drawn since the last tick, or anything dirty, restarts the count. Otherwise
    // kQuietTicksBeforeSlowing ticks in a row switch to the quiet rate.
    if (frames != framesAtLastTick_ || !dirtyRect().isEmpty())
        quietTicks_ = 0;
    else if (!quiet_.load() && ++quietTicks_ >= kQuietTicksBeforeSlowing)
        setQuiet(true);
    framesAtLastTick_ = frames;
}

void WindowsControl::startIdleTick(HWND window)
{
    // Each new window starts at the fast rate and becomes the target of wake messages.
    quiet_ = false;
    quietTicks_ = 0;
    wakeTarget_ = window;
    SetTimer(window, kIdleTimerId, kIdleTickMs, nullptr);
}

void WindowsControl::setQuiet(bool quiet)
{
    quietTicks_ = 0;
    // exchange gives the old state, so a repeat call changes nothing. Without a window only the
    // flag changes. SetTimer with an existing id replaces its interval.
    if (quiet_.exchange(quiet) == quiet || window_ == nullptr)
        return;
    SetTimer(window_, kIdleTimerId, quiet ? kQuietTickMs : kIdleTickMs, nullptr);
}

void WindowsControl::wakeIdleTick()
{
    // Reads only atomics and posts rather than sends, so another thread can call it; windowProc
    // then leaves quiet mode on kWakeMessage.
    if (!quiet_.load())
        return;
    if (HWND target = wakeTarget_.load())
        PostMessageW(target, kWakeMessage, 0, 0);
}

void WindowsControl::trackMonitor()
{
    // The flag blocks re-entry from messages sent while the scale changes, and nothing is measured
    // during an interactive move or size.
    if (trackingMonitor_ || window_ == nullptr)
        return;
    GUITHREADINFO info {};
    info.cbSize = sizeof(info);
    if (GetGUIThreadInfo(GetCurrentThreadId(), &info) && (info.flags & GUI_INMOVESIZE) != 0)
        return;
    RECT r {};
    if (!GetWindowRect(window_, &r) || EqualRect(&r, &lastScreenRect_))
        return;
    trackingMonitor_ = true;
    lastScreenRect_ = r;
    HMONITOR monitor = MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST);
    if (monitor != monitor_) {
        monitor_ = monitor;
        if (!windows_.scaleFixed()) {
            windows_.backing().setMonitorScale(windowsMonitorScale(monitor), fullScreen_);
            // The rectangle is read again after the scale change, so a change that it makes to the
            // window is not taken for a new move.
            GetWindowRect(window_, &lastScreenRect_);
        }
    }
    trackingMonitor_ = false;
}

void WindowsControl::setFullScreen(bool on)
{
    if (on == fullScreen_ || window_ == nullptr)
        return;
    if (on) {
        // The calling thread holds no editor-lock level while the window changes; the same depth
        // is restored afterwards.
        const int held = releaseEditorLock();
        beforeWindowChange();
        HWND child = window_;
        MONITORINFO info {};
        info.cbSize = sizeof(info);
        RECT r {};
        if (GetMonitorInfoW(MonitorFromWindow(child, MONITOR_DEFAULTTONEAREST), &info))
            r = info.rcMonitor;
        // The popup is one pixel taller than the monitor; setWindowRectFrame removes that pixel
        // from the reported frame.
        r.bottom += 1;
        // The full-screen window is owned by the host's top-level window.
        HWND popup = createNativeWindow(nullptr, WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, r);
        // GWLP_HWNDPARENT on a popup sets its owner, here the root window of the host's child.
        if (popup != nullptr && GetAncestor(child, GA_ROOT) != nullptr)
            SetWindowLongPtrW(popup, GWLP_HWNDPARENT, LONG_PTR(GetAncestor(child, GA_ROOT)));
        // On failure nothing has been swapped, so the change is closed and the lock restored
        // before returning.
        if (popup == nullptr) {
            afterWindowChange();
            reacquireEditorLock(held);
            return;
        }
        // System timers belong to a window, so each is killed on the old window and set again on
        // the new one with the same id.
        KillTimer(child, kIdleTimerId);
        for (WindowsTimer* t : timers_)
            KillTimer(child, UINT_PTR(t->id()));
        keptChild_ = child;
        window_ = popup;
        // The windowed size is remembered for the return; resizeTo updates it while in full
        // screen.
        windowedSize_ = size();
        fullScreen_ = true;
        attachWindow(popup);
        startIdleTick(popup);
        for (WindowsTimer* t : timers_)
            SetTimer(popup, UINT_PTR(t->id()), UINT(std::max(1, t->interval.value())), nullptr);
        afterWindowChange();
        reacquireEditorLock(held);
        invalidateAll();
        fullScreenEntered();
    } else {
        beforeWindowChange();
        HWND popup = window_;
        // window_ points back at the child before attachWindow, so the child is attached again and
        // its frame is re-reported.
        window_ = keptChild_;
        keptChild_ = nullptr;
        fullScreen_ = false;
        KillTimer(popup, kIdleTimerId);
        for (WindowsTimer* t : timers_)
            KillTimer(popup, UINT_PTR(t->id()));
        attachWindow(window_);
        startIdleTick(window_);
        for (WindowsTimer* t : timers_)
            SetTimer(window_, UINT_PTR(t->id()), UINT(std::max(1, t->interval.value())), nullptr);
        afterWindowChange();
        // A size or scale that the host gave meanwhile takes effect now.
        resizeTo(windowedSize_);
        invalidateAll();
        // UpdateWindow forces an immediate WM_PAINT, so the child shows the tree before the popup
        // is destroyed.
        InvalidateRect(window_, nullptr, FALSE);
        UpdateWindow(window_);
        destroyNativeWindow(popup);
        SetFocus(window_);
        fullScreenLeft();
    }
}

LRESULT CALLBACK WindowsControl::staticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Windows that are not yet attached, or are already detached, carry no object and get default
    // handling.
    auto* self = reinterpret_cast<WindowsControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    // Every attached message is handled under the editor lock, nested if the thread already holds
    // it.
    self->lockEditor();
    const LRESULT result = self->windowProc(window, message, wParam, lParam);
    self->unlockEditor();
    return result;
}

LRESULT WindowsControl::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Mouse, keyboard, drop and wake messages count as activity and end quiet mode.
    const bool input = (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
        || (message >= WM_KEYFIRST && message <= WM_KEYLAST) || message == WM_DROPFILES || message == kWakeMessage;
    if (input && quiet_.load())
        setQuiet(false);
    switch (message) {
    case WM_MOUSEMOVE:
        storeInput(lParam, wParam, false);
        move(pointer_, flags_);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(window);
        storeInput(lParam, wParam, false);
        buttonDown_ = true;
        press(LeftButton, pointer_, flags_);
        return 0;
    case WM_LBUTTONDBLCLK:
        storeInput(lParam, wParam, true);
        buttonDown_ = true;
        press(LeftButton, pointer_, flags_);
        return 0;
    case WM_LBUTTONUP:
        storeInput(lParam, wParam, false);
        buttonDown_ = false;
        release(LeftButton, pointer_, flags_);
        if (capturedControl() == nullptr && GetCapture() == window)
            ReleaseCapture();
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        // A right double-click is delivered as a plain right press.
        storeInput(lParam, wParam, false);
        press(RightButton, pointer_, flags_);
        return 0;
    case WM_RBUTTONUP:
        storeInput(lParam, wParam, false);
        release(RightButton, pointer_, flags_);
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        handleWheel(message, wParam, lParam);
        return 0;
    case WM_CANCELMODE:
        if (buttonDown_) {
            Control* target = eventTarget();
            // A cancelled left press still gets its release, at (-1, -1) with no flags, and the
            // capture is dropped.
            target->dispatchRelease(LeftButton, { -1.0f, -1.0f }, 0);
            setCapture(nullptr);
            ReleaseCapture();
            buttonDown_ = false;
        }
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        handleKey(message, wParam, lParam);
        return 0;
    case WM_CHAR:
        if (key(KeyCharacter, char32_t(wParam)))
            return 0;
        break;
    case WM_TIMER:
        if (wParam == kIdleTimerId) {
            idleTick();
        } else {
            // The loop runs over a copy, because fire may start or stop timers and change timers_.
            for (WindowsTimer* t : std::vector<WindowsTimer*>(timers_))
                if (UINT_PTR(t->id()) == wParam) {
                    t->fire();
                    break;
                }
        }
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == EN_UPDATE && lParam != 0) {
            // An edit's EN_UPDATE is forwarded to the edit itself as kTextChangedMessage.
            SendMessageW(HWND(lParam), kTextChangedMessage, 0, 0);
            return 0;
        }
        break;
    case WM_CTLCOLOREDIT:
        if (lParam != 0)
            if (const LRESULT brush = SendMessageW(HWND(lParam), kEditColoursMessage, wParam, 0))
                return brush;
        break;
    case WM_DROPFILES:
        handleDrop(wParam);
        return 0;
    case WM_CLIPBOARDUPDATE:
        windows_.clipboardChanged.fire(&windows_);
        return 0;
    case WM_APP:
        SetFocus(window);
        return 0;
    case kWakeMessage:
        return 0;
    case WM_SETCURSOR:
        // The class cursor is set again, and 1 stops further cursor processing.
        SetCursor(HCURSOR(GetClassLongPtrW(window, GCLP_HCURSOR)));
        return 1;
    case WM_ERASEBKGND:
        return 1;
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        // Only size changes re-report the frame; a pure move is ignored here.
        if ((pos->flags & SWP_NOSIZE) == 0)
            setWindowRectFrame(window);
        return 0;
    }
    case WM_NCPAINT:
        trackMonitor();
        break;
    case WM_CLOSE:
        // Closing the full-screen popup only returns to the host's window.
        if (fullScreen_) {
            setFullScreen(false);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace gui
