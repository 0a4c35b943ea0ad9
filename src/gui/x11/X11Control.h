#pragma once
// The root of the control tree on Linux and the owner of the X child window: X events become the
// root entry points, the dirty rectangle is painted into a back buffer and put on the window
// (software), or handed to the GLX render thread (hardware). Full screen through the window
// manager's full-screen state; dropped files through XDND.

#include "gui/Bitmap.h"
#include "gui/RootControl.h"

#include <atomic>
#include <memory>

typedef union _XEvent XEvent; // NOLINT(bugprone-reserved-identifier): Xlib's own tag

namespace gui {

class X11DropTarget;
class X11Interface;
class X11RenderThread;

class X11Control : public RootControl
{
public:
    // Creates the child window of `parent` at a device size. window() is 0 when that failed.
    // `acceleration` is the "GraphicsAcceleration" setting: 0 draws in software.
    X11Control(
        X11Interface& ui, void* display, unsigned long parent, int deviceWidth, int deviceHeight, int acceleration);
    ~X11Control() override;

    unsigned long window() const { return window_; }
    bool accelerated() const { return renderThread_ != nullptr; }

    // [main thread] One X event of this window.
    void handleEvent(XEvent& event);
    // [main thread] Paints the dirty rectangle in software and puts it on the window; on the
    // hardware path wakes the render thread. Does nothing while hidden.
    void paintDirty();
    // Resizes window, back buffer and tree to a logical size; on the hardware path returns after
    // the render thread drew a frame at the new size. While full screen the size is kept for the
    // return to the host's window and the tree goes on covering the screen.
    void resizeTo(float width, float height);
    bool reparent(unsigned long parent);
    void setVisible(bool visible);
    bool visibleOnScreen() const { return mapped_; }

    // Whether files may be dropped onto the window (XDND); drops reach the user interface's listeners.
    void acceptDrops(bool accept);

    void setFullScreen(bool fullScreen);
    bool fullScreen() const { return fullScreen_; }
    // The logical size of the editor in the host's window (kept aside while full screen).
    Point windowedSize() const { return fullScreen_ ? windowedSize_ : size(); }

    // The main thread's hold of the editor lock (counted, so that waits can let it go).
    void uiLock() { reacquireEditorLock(1); }
    void uiUnlock() { releaseLockIfHeld(); }

    // Frames put on the window since creation (software and hardware).
    int framesDrawn() const;

private:
    void dispatchEvent(XEvent& event);
    int flagsFrom(unsigned state) const;
    void pointerEvent(XEvent& event);
    void keyEvent(XEvent& event);
    void backingChanged();
    void putImage(int x, int y, int width, int height);

    X11Interface& x11_;
    void* display_;
    unsigned long window_ = 0;
    unsigned long parent_ = 0;
    unsigned long colormap_ = 0;
    unsigned long fullScreenWindow_ = 0;
    void* visual_ = nullptr;
    void* gc_ = nullptr;
    void* image_ = nullptr; // XImage over the back buffer
    std::unique_ptr<Bitmap> backBuffer_;
    std::unique_ptr<X11RenderThread> renderThread_;
    std::unique_ptr<X11DropTarget> drop_;
    std::atomic<bool> mapped_ { false }; // read by the render thread
    bool fullScreen_ = false;
    bool leftDown_ = false;
    Point pointer_;
    Point windowedSize_;
    unsigned long lastPressTime_ = 0;
    unsigned long lastVerticalWheel_ = 0; // server times of the last wheel notches
    unsigned long lastHorizontalWheel_ = 0;
    Point lastPressPoint_;
    int frames_ = 0;
};

} // namespace gui
