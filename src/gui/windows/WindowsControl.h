#pragma once
// The root of the editor's control tree and the owner of its native child window (class
// "QW_UIWindow"): turns window messages into the root's entry points, runs the idle tick (every 10 ms,
// every 100 ms while the editor is quiet) and the timers, follows the window across monitors, and switches to a
// full-screen window and back. The two subclasses paint: NativeWindowsControl in software through a back buffer,
// AcceleratedWindowsControl through OpenGL on a render thread.

#include "gui/RootControl.h"
#include "gui/windows/WindowsBitmap.h"

#include <atomic>
#include <memory>
#include <vector>

#include <windows.h>

namespace gui {

class WindowsInterface;
class WindowsTimer;

class WindowsControl : public RootControl
{
public:
    static constexpr UINT_PTR kIdleTimerId = 1;
    static constexpr UINT kIdleTickMs = 10;
    // After this many ticks without anything painted or dirty the tick slows to kQuietTickMs (posted
    // events then wait up to that long); input, painting and wakeIdleTick bring the 10 ms tick back.
    static constexpr int kQuietTicksBeforeSlowing = 50;
    static constexpr UINT kQuietTickMs = 100;
    static constexpr UINT kWakeMessage = WM_APP + 4;
    static constexpr UINT kTextChangedMessage = WM_APP + 2;
    static constexpr UINT kEditColoursMessage = WM_APP + 3;
    static constexpr wchar_t kClassName[] = L"QW_UIWindow";

    explicit WindowsControl(WindowsInterface& ui);
    ~WindowsControl() override;

    // [UI thread] Creates the child window at `rect` (device pixels) inside `parent` and starts the idle
    // tick. False when the window cannot be created.
    bool createWindow(HWND parent, const RECT& rect);
    // The current window (the full-screen one while full screen).
    HWND window() const { return window_; }
    // The child window inside the host (kept aside while full screen).
    HWND childWindow() const { return keptChild_ != nullptr ? keptChild_ : window_; }
    // [UI thread] Moves the child window into another host window.
    bool reparent(HWND parent);

    virtual void startTimer(WindowsTimer* timer);
    virtual void stopTimer(WindowsTimer* timer);
    virtual LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // [UI thread] Resizes the control and the window to a logical size; on the hardware path it returns
    // after a frame at the new size was drawn. While full screen the size is kept for the return to
    // the host's window and the tree goes on covering the screen.
    virtual void resizeTo(const Point& logicalSize);
    // [UI thread] Full screen on the nearest monitor and back.
    void setFullScreen(bool on);
    bool isFullScreen() const { return fullScreen_; }
    // The logical size of the editor in the host's window (kept aside while full screen).
    Point windowedSize() const { return fullScreen_ ? windowedSize_ : size(); }
    // Whether the window accepts files dropped from the shell.
    void acceptFiles(bool accept);

    // The editor lock with a per-thread count, so that modal loops can release it completely.
    void lockEditor();
    void unlockEditor();
    int releaseEditorLock() override;
    void reacquireEditorLock(int count) override;
    void releaseLockIfHeld() override;
    void setCapture(Control* control) override;
    void fullScreenEntered() override { }
    void fullScreenLeft() override { }

    WindowsInterface& windowsInterface() const { return windows_; }
    WindowsBitmap& backBuffer() { return backBuffer_; }
    int timerCount() const { return int(timers_.size()); }
    // The idle tick's period now (ms).
    UINT idleTickPeriod() const { return quiet_.load() ? kQuietTickMs : kIdleTickMs; }
    // [any thread] Brings the 10 ms tick back when it slowed down (through a message to the window).
    void wakeIdleTick();
    // Frames painted so far (software or OpenGL).
    int framesDrawn() const { return framesDrawn_.load(); }
    // Window class registrations alive in this process (for tests).
    static int classUsers();

protected:
    // Paints the dirty part of the tree into the back buffer; returns the painted device rectangle.
    IntRect paintBackBuffer();
    // Hooks of the subclasses around a change of window (full screen).
    virtual void beforeWindowChange() { }
    virtual bool afterWindowChange() { return true; }
    void resized() override;
    void attachWindow(HWND window);
    HWND createNativeWindow(HWND parent, DWORD style, const RECT& rect);
    void destroyNativeWindow(HWND window);
    void setWindowRectFrame(HWND window);
    void stopAllTimers();

    HWND window_ = nullptr;
    HWND keptChild_ = nullptr;
    std::atomic<int> framesDrawn_ { 0 };

private:
    static LRESULT CALLBACK staticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void idleTick();
    void startIdleTick(HWND window);
    void setQuiet(bool quiet);
    void trackMonitor();
    void storeInput(LPARAM lParam, WPARAM wParam, bool doubleClick);
    void handleWheel(UINT message, WPARAM wParam, LPARAM lParam);
    bool handleKey(UINT message, WPARAM wParam, LPARAM lParam);
    void handleDrop(WPARAM drop);

    WindowsInterface& windows_;
    WindowsBitmap backBuffer_;
    HMONITOR monitor_ = nullptr;
    RECT lastScreenRect_ {};
    float reportedFrame_[4] = { 0, 0, 0, 0 };
    int timerIdCounter_ = 1;
    std::vector<WindowsTimer*> timers_;
    Point pointer_;
    int flags_ = 0;
    DWORD lastVerticalWheel_ = 0;
    DWORD lastHorizontalWheel_ = 0;
    int wheelScrollLines_ = 3;
    bool fullScreen_ = false;
    Point windowedSize_;
    std::atomic<bool> quiet_ { false };
    std::atomic<HWND> wakeTarget_ { nullptr };
    int quietTicks_ = 0;
    int framesAtLastTick_ = 0;
    bool trackingMonitor_ = false;
    bool buttonDown_ = false;
    bool acceptFiles_ = false;
    std::atomic<DWORD> lockOwner_ { 0 };
    int lockDepth_ = 0;
};

} // namespace gui
