/*
 * Runs the editor's root control in an X child window of the host. handleEvent takes each X event
 * under the editor lock, and dispatchEvent sends it to pointer, key, drop, selection or geometry
 * handling, which turn device pixels into logical units by the backing scale. Painting goes one of
 * two ways: into a back buffer wrapped by an XImage and put on the window by paintDirty, or to the
 * render thread, started only when a GLX visual was found. backingChanged rebuilds the buffer and
 * image after each size change, and full screen moves the child into a top-level window of its
 * own.
 */
#include "gui/x11/X11Control.h"

#include "gui/Canvas.h"
#include "gui/InputTypes.h"
#include "gui/WheelInput.h"
#include "gui/x11/X11DropTarget.h"
#include "gui/x11/X11ErrorTrap.h"
#include "gui/x11/X11Interface.h"
#include "gui/x11/X11PlatformDelegate.h"
#include "gui/x11/X11RenderThread.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

Display* dpy(void* d)
{
    return static_cast<Display*>(d);
}

// Lines a vertical notch scrolls (X has no system setting; the common desktop default).
constexpr int kScrollLines = 3;

// Maps navigation and editing keysyms, keypad forms included, to portable key codes; any other key
// gives 0 and is then tried as a character.
int keyCodeOf(KeySym sym)
{
    switch (sym) {
    case XK_Escape:
        return KeyEscape;
    case XK_End:
    case XK_KP_End:
        return KeyEnd;
    case XK_Home:
    case XK_KP_Home:
        return KeyHome;
    case XK_Left:
    case XK_KP_Left:
        return KeyLeft;
    case XK_Up:
    case XK_KP_Up:
        return KeyUp;
    case XK_Right:
    case XK_KP_Right:
        return KeyRight;
    case XK_Down:
    case XK_KP_Down:
        return KeyDown;
    case XK_Delete:
    case XK_KP_Delete:
        return KeyDelete;
    default:
        return 0;
    }
}

// The character a key types, 0 for none.
char32_t characterOf(KeySym sym, const char* text, int length)
{
    // Backspace, Return and Tab give their control codes 8, 13 and 9.
    if (sym == XK_BackSpace)
        return 8;
    if (sym == XK_Return || sym == XK_KP_Enter)
        return 13;
    if (sym == XK_Tab)
        return 9;
    // Latin-1 keysyms equal their code points.
    if (sym >= 0x20 && sym <= 0xFF)
        return char32_t(sym);
    // Unicode keysyms carry the code point under 0x01000000, so 0x010020AC gives 0x20AC.
    if ((sym & 0xFF000000) == 0x01000000)
        return char32_t(sym & 0x00FFFFFF);
    // Otherwise the single byte XLookupString produced is used, if it is printable.
    if (length == 1 && static_cast<unsigned char>(text[0]) >= 0x20)
        return char32_t(static_cast<unsigned char>(text[0]));
    return 0;
}

} // namespace

X11Control::X11Control(
    X11Interface& ui, void* display, unsigned long parent, int deviceWidth, int deviceHeight, int acceleration)
    : RootControl(ui)
    , x11_(ui)
    , display_(display)
    , parent_(parent)
{
    Display* d = dpy(display_);
    const int screen = DefaultScreen(d);
    const bool accelerated = acceleration != 0;
    // The hardware path needs a GLX visual; the software path any 24-bit true-colour one.
    XVisualInfo info {};
    bool found = false;
    // Hardware drawing uses the visual the render thread chooses. If there is none, or no
    // acceleration was asked for, the 24-bit TrueColor visual is taken instead; found then stays
    // false, so no render thread starts.
    if (accelerated) {
        if (const unsigned long id = X11RenderThread::chooseVisual(d)) {
            XVisualInfo pattern {};
            pattern.visualid = id;
            int count = 0;
            if (XVisualInfo* list = XGetVisualInfo(d, VisualIDMask, &pattern, &count)) {
                info = list[0];
                found = true;
                XFree(list);
            }
        }
    }
    // With neither visual the constructor returns and window_ stays 0, which window() reports.
    if (!found && !XMatchVisualInfo(d, screen, 24, TrueColor, &info))
        return;
    // X windows cannot be zero-sized, so each side is at least 1.
    deviceWidth = std::max(deviceWidth, 1);
    deviceHeight = std::max(deviceHeight, 1);
    {
        // The trap catches errors from XCreateWindow; on failure the colormap just made is freed
        // and window_ stays 0.
        X11ErrorTrap trap(d);
        XSetWindowAttributes attributes {};
        attributes.colormap = XCreateColormap(d, RootWindow(d, screen), info.visual, AllocNone);
        attributes.border_pixel = 0;
        // With no background pixmap, the server does not clear exposed areas before they are
        // painted.
        attributes.background_pixmap = None;
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask
            | KeyReleaseMask | EnterWindowMask | LeaveWindowMask | StructureNotifyMask | FocusChangeMask;
        const Window w = XCreateWindow(d, Window(parent), 0, 0, unsigned(deviceWidth), unsigned(deviceHeight), 0, 24,
            InputOutput, info.visual, CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
        if (!trap.ok()) {
            XFreeColormap(d, attributes.colormap);
            return;
        }
        colormap_ = attributes.colormap;
        window_ = w;
    }
    gc_ = XCreateGC(d, Window(window_), 0, nullptr);
    visual_ = info.visual;
    // Drop positions arrive in device pixels and are divided by the scale before they reach the
    // user interface.
    drop_ = std::make_unique<X11DropTarget>(display_, window_, [this](const std::string& path, int x, int y) {
        const float s = userInterface().backingScale();
        userInterface().fileDropped(path, { float(x) / s, float(y) / s });
    });

    const float scale = ui.backingScale();
    // The frame is logical: 300 device pixels at scale 1.5 make 200 units. backingChanged then
    // builds the back buffer for it.
    setFrame({ 0, 0, float(deviceWidth) / scale, float(deviceHeight) / scale });
    backingChanged();
    if (found)
        renderThread_ = X11RenderThread::start(*this, window_, acceleration);
    XMapWindow(d, Window(window_));
    mapped_ = true;
    XFlush(d);
}

X11Control::~X11Control()
{
    // The render thread goes first, while the window it draws into still exists.
    renderThread_.reset();
    Display* d = dpy(display_);
    if (image_ != nullptr) {
        auto* image = static_cast<XImage*>(image_);
        image->data = nullptr; // the back buffer owns the pixels
        XDestroyImage(image);
    }
    if (gc_ != nullptr)
        XFreeGC(d, static_cast<GC>(gc_));
    if (window_ != 0) {
        X11ErrorTrap trap(d); // the host may have destroyed its window (and ours with it) already
        XDestroyWindow(d, Window(window_));
        if (fullScreenWindow_ != 0)
            XDestroyWindow(d, Window(fullScreenWindow_));
        XFreeColormap(d, Colormap(colormap_));
    }
    XFlush(d);
}

void X11Control::backingChanged()
{
    const float scale = userInterface().backingScale();
    // Device size rounds up fractions of 0.3 or more: width 100.4 at scale 1.5 is 150.6 + 0.7 =
    // 151.3, so 151 pixels, and never less than 1.
    const int w = std::max(1, int(std::floor(width() * scale + 0.7f)));
    const int h = std::max(1, int(std::floor(height() * scale + 0.7f)));
    if (image_ != nullptr) {
        auto* image = static_cast<XImage*>(image_);
        // Clearing data keeps XDestroyImage from freeing pixels that belong to the old back
        // buffer.
        image->data = nullptr;
        XDestroyImage(image);
        image_ = nullptr;
    }
    backBuffer_ = std::make_unique<Bitmap>(&userInterface().backing(), w, h);
    backBuffer_->clear();
    // The image shares the back buffer's pixels at 32 bits each, with rowStride x 4 bytes per
    // line, so painting into the buffer needs no copy before XPutImage.
    image_ = XCreateImage(dpy(display_), static_cast<Visual*>(visual_), 24, ZPixmap, 0,
        reinterpret_cast<char*>(backBuffer_->pixels()), unsigned(w), unsigned(h), 32, backBuffer_->rowStride() * 4);
    // The new buffer starts cleared, so the whole tree must be painted again.
    invalidateAll();
}

// Turns the modifier and button bits of an X event's state into portable input flags; Mod1 counts
// as Alt and Mod4 as the system key.
int X11Control::flagsFrom(unsigned state) const
{
    int flags = 0;
    if (state & ShiftMask)
        flags |= ShiftKey;
    if (state & ControlMask)
        flags |= CtrlKey;
    if (state & Mod1Mask)
        flags |= AltKey;
    if (state & Mod4Mask)
        flags |= SystemKey;
    if (state & Button1Mask)
        flags |= LeftButtonHeld;
    if (state & Button3Mask)
        flags |= RightButtonHeld;
    if (state & Button2Mask)
        flags |= MiddleButtonHeld;
    return flags;
}

void X11Control::handleEvent(XEvent& event)
{
    // The editor lock is held for the whole dispatch of one event.
    uiLock();
    dispatchEvent(event);
    uiUnlock();
}

void X11Control::dispatchEvent(XEvent& event)
{
    switch (event.type) {
    case Expose: {
        const float s = userInterface().backingScale();
        const XExposeEvent& e = event.xexpose;
        // The exposed device rectangle becomes logical: at scale 2, an expose at x 10 with width
        // 20 invalidates 5 to 15.
        invalidate({ float(e.x) / s, float(e.y) / s, float(e.x + e.width) / s, float(e.y + e.height) / s });
        break;
    }
    case MapNotify:
        // Map and unmap events of other windows are ignored; mapped_ gates software painting and
        // is also read by the render thread.
        if (event.xmap.window == Window(window_)) {
            mapped_ = true;
            invalidateAll();
        }
        break;
    case UnmapNotify:
        if (event.xunmap.window == Window(window_))
            mapped_ = false;
        break;
    case ConfigureNotify: {
        if (event.xconfigure.window != Window(window_))
            break;
        const float s = userInterface().backingScale();
        const float w = float(event.xconfigure.width) / s;
        const float h = float(event.xconfigure.height) / s;
        // Only a change beyond kTolerance rebuilds the back buffer, so notices that only move the
        // window, or repeat its size, do nothing.
        if (std::fabs(w - width()) > kTolerance || std::fabs(h - height()) > kTolerance) {
            setSize({ w, h });
            backingChanged();
        }
        break;
    }
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
        pointerEvent(event);
        break;
    case KeyPress:
        keyEvent(event);
        break;
    case ClientMessage:
    case SelectionNotify:
        // Client messages and selection notices carry the XDND exchange to the drop target.
        if (drop_)
            drop_->handleEvent(event);
        break;
    case SelectionRequest:
    case SelectionClear:
        // Requests for, and loss of, a selection this program owns go to the interface's services.
        x11_.services().handleSelectionEvent(event);
        break;
    case EnterNotify:
        x11_.pointerInside_ = true;
        break;
    case LeaveNotify:
        x11_.pointerInside_ = false;
        break;
    default:
        break;
    }
}

void X11Control::pointerEvent(XEvent& event)
{
    const float s = userInterface().backingScale();
    int x = 0, y = 0;
    unsigned state = 0;
    if (event.type == MotionNotify) {
        x = event.xmotion.x;
        y = event.xmotion.y;
        state = event.xmotion.state;
    } else {
        x = event.xbutton.x;
        y = event.xbutton.y;
        state = event.xbutton.state;
    }
    // Positions become logical by the scale. The flags are stored on the interface as the current
    // modifiers before the tree sees the event.
    const Point point { float(x) / s, float(y) / s };
    int flags = flagsFrom(state);
    x11_.modifiers_ = flags;
    pointer_ = point;

    uiLock();
    if (event.type == MotionNotify) {
        move(point, flags);
    } else {
        const unsigned button = event.xbutton.button;
        const bool press = event.type == ButtonPress;
        // Buttons 4 and 5 are the vertical wheel and 6 and 7 the horizontal one. Only presses
        // count: 4 and 7 give +1 notch, 5 and 6 give -1.
        if (button == Button4 || button == Button5 || button == 6 || button == 7) {
            if (press) {
                const float notches = (button == Button4 || button == 7) ? 1.0f : -1.0f;
                WheelInput w = wheelFromNotches(notches, button >= 6, flags, kScrollLines);
                // Paced by the time since the last notch, as on Windows.
                unsigned long& last = button >= 6 ? lastHorizontalWheel_ : lastVerticalWheel_;
                const unsigned long now = event.xbutton.time;
                // The first notch in a direction has no earlier time, so it is paced as if 500 ms
                // had passed.
                paceWheelStep(w, last == 0 ? 500u : unsigned(now - last));
                last = now;
                wheelInput(point, w.flags, w.step, w.scroll);
            }
        } else if (button == Button1 || button == Button3) {
            const int which = button == Button1 ? LeftButton : RightButton;
            if (press) {
                if (which == LeftButton) {
                    // A left press takes the input focus for the child window; the trap absorbs
                    // the error if focus cannot be set.
                    X11ErrorTrap trap(dpy(display_));
                    XSetInputFocus(dpy(display_), Window(window_), RevertToParent, event.xbutton.time);
                    // The event's state holds the buttons as they were before the event, so the
                    // pressed button's held flag is added here and cleared on release.
                    flags |= LeftButtonHeld;
                    const unsigned long time = event.xbutton.time;
                    const float distance = float(userInterface().platform().doubleClickDistance()) / s;
                    // Example with a 500 ms limit: a press at 1000 and another at 1300 within the
                    // distance sets DoubleClickFlag. lastPressTime_ then drops to 0, so a third
                    // press at 1500 (1500 - 0 > 500) starts a new pair rather than another double
                    // click.
                    if (time - lastPressTime_ <= unsigned(userInterface().platform().doubleClickTimeMs())
                        && std::fabs(point.x - lastPressPoint_.x) <= distance
                        && std::fabs(point.y - lastPressPoint_.y) <= distance) {
                        flags |= DoubleClickFlag;
                        lastPressTime_ = 0;
                    } else {
                        lastPressTime_ = time;
                    }
                    lastPressPoint_ = point;
                } else {
                    flags |= RightButtonHeld;
                }
                RootControl::press(which, point, flags);
            } else {
                flags &= ~(which == LeftButton ? LeftButtonHeld : RightButtonHeld);
                release(which, point, flags);
            }
        }
    }
    // The interface is told the pointer event is over while the lock is still held.
    x11_.endOfPointerEvent();
    uiUnlock();
}

void X11Control::keyEvent(XEvent& event)
{
    char text[16] = {};
    KeySym sym = NoSymbol;
    // The length passed is one byte short of the buffer, so the text stays terminated.
    const int length = XLookupString(&event.xkey, text, sizeof text - 1, &sym, nullptr);
    x11_.modifiers_ = flagsFrom(event.xkey.state) & KeyModifierMask;
    // Escape while full screen only leaves full screen; the tree never sees it.
    if (sym == XK_Escape && fullScreen_) {
        setFullScreen(false);
        return;
    }
    bool handled = false;
    uiLock();
    // Navigation keys go first, whatever the modifiers. Ctrl without Alt types control characters,
    // and plain keys type characters. Any key with Alt yields nothing here, counts as unhandled
    // and is forwarded.
    if (const int code = keyCodeOf(sym); code != 0) {
        handled = key(code, 0);
    } else if ((event.xkey.state & (ControlMask | Mod1Mask)) == ControlMask) {
        // Ctrl with a letter types its control character (Ctrl+C is 3, Ctrl+V 22), as on Windows.
        const KeySym lower = sym >= 'A' && sym <= 'Z' ? sym + 32 : sym;
        if (lower >= 'a' && lower <= 'z')
            handled = key(KeyCharacter, char32_t(lower - 'a' + 1));
    } else if ((event.xkey.state & (ControlMask | Mod1Mask)) == 0) {
        if (const char32_t c = characterOf(sym, text, length); c != 0)
            handled = key(KeyCharacter, c);
    }
    uiUnlock();
    // Forwarding happens after the lock is let go, and only when there is a parent window to
    // receive it.
    if (!handled && parent_ != 0) {
        // Keys the editor does not use go to the host's window.
        X11ErrorTrap trap(dpy(display_));
        XEvent forwarded = event;
        forwarded.xkey.window = Window(parent_);
        // With propagation on, the server passes the copy up the parent's ancestors if the parent
        // itself does not select key presses.
        XSendEvent(dpy(display_), Window(parent_), True, KeyPressMask, &forwarded);
    }
}

int X11Control::framesDrawn() const
{
    // Hardware frames are counted by the render thread, software frames by frames_.
    return renderThread_ ? renderThread_->framesDrawn() : frames_;
}

void X11Control::paintDirty()
{
    if (window_ == 0)
        return;
    if (renderThread_) {
        // The render thread paints on its own pace; it only needs waking when it fell asleep.
        uiLock();
        // The lock is let go before the wake, so the woken thread can take it to draw.
        const bool dirty = !dirtyRect().isEmpty();
        uiUnlock();
        if (dirty)
            renderThread_->wake();
        return;
    }
    uiLock();
    const Rect dirty = dirtyRect();
    if (dirty.isEmpty() || !mapped_) {
        uiUnlock();
        return;
    }
    // Dirty is cleared under the lock before painting, so anything invalidated later is painted on
    // the next call.
    clearDirty();
    const IntRect full { 0, 0, backBuffer_->pixelWidth(), backBuffer_->pixelHeight() };
    // The logical dirty rectangle becomes device pixels clipped to the buffer; if nothing is left
    // there, nothing is painted or put.
    const IntRect device = userInterface().backing().toDevice(dirty).intersect(full);
    if (!device.isEmpty()) {
        Canvas canvas(backBuffer_.get());
        canvas.setClip(dirty.intersect(bounds()));
        paintTree(canvas);
    }
    uiUnlock();
    // The put and the frame count happen outside the editor lock.
    if (!device.isEmpty()) {
        putImage(device.left, device.top, device.width(), device.height());
        ++frames_;
    }
}

void X11Control::putImage(int x, int y, int width, int height)
{
    Display* d = dpy(display_);
    // Source and destination share coordinates because the image covers the whole window at device
    // size.
    XPutImage(d, Window(window_), static_cast<GC>(gc_), static_cast<XImage*>(image_), x, y, x, y, unsigned(width),
        unsigned(height));
    XFlush(d);
}

void X11Control::resizeTo(float logicalWidth, float logicalHeight)
{
    if (window_ == 0)
        return;
    const float s = userInterface().backingScale();
    if (fullScreen_) {
        // The size is the windowed editor's, for when full screen ends; the tree keeps covering the
        // screen (at the scale in force).
        windowedSize_ = { logicalWidth, logicalHeight };
        Display* d = dpy(display_);
        // While full screen the tree covers the screen: 1920 device pixels at scale 1.5 make 1280
        // units.
        logicalWidth = float(DisplayWidth(d, DefaultScreen(d))) / s;
        logicalHeight = float(DisplayHeight(d, DefaultScreen(d))) / s;
    }
    const int w = std::max(1, int(std::floor(logicalWidth * s + 0.7f)));
    const int h = std::max(1, int(std::floor(logicalHeight * s + 0.7f)));
    // The full-screen child already has the screen's size, so only the windowed child is resized.
    if (!fullScreen_)
        XResizeWindow(dpy(display_), Window(window_), unsigned(w), unsigned(h));
    // XSync waits until the server has handled the resize before the tree and back buffer change.
    XSync(dpy(display_), False);
    uiLock();
    setSize({ logicalWidth, logicalHeight });
    backingChanged();
    // The frame to wait for is read under the same lock as the size change.
    const int frame = renderThread_ ? renderThread_->nextFrame() : 0;
    uiUnlock();
    if (renderThread_ && mapped_) {
        // One frame at the new size before returning; the editor lock is let go meanwhile.
        const int held = releaseEditorLock();
        renderThread_->wake();
        renderThread_->waitForFrame(frame);
        reacquireEditorLock(held);
    }
}

bool X11Control::reparent(unsigned long parent)
{
    if (window_ == 0)
        return false;
    // A bad parent raises an X error, caught by the trap, which leaves parent_ unchanged and
    // returns false.
    X11ErrorTrap trap(dpy(display_));
    XReparentWindow(dpy(display_), Window(window_), Window(parent), 0, 0);
    if (!trap.ok())
        return false;
    parent_ = parent;
    // A window that was shown is mapped again under its new parent.
    if (mapped_)
        XMapWindow(dpy(display_), Window(window_));
    return true;
}

void X11Control::setVisible(bool visible)
{
    if (window_ == 0)
        return;
    if (visible)
        XMapWindow(dpy(display_), Window(window_));
    else
        XUnmapWindow(dpy(display_), Window(window_));
    // Hiding stops software painting through mapped_; showing repaints everything, since the
    // window's contents were not kept.
    mapped_ = visible;
    if (visible)
        invalidateAll();
    XFlush(dpy(display_));
}

void X11Control::acceptDrops(bool accept)
{
    // The full-screen window is passed along, 0 while windowed.
    if (drop_)
        drop_->setAccepting(accept, fullScreenWindow_);
}

void X11Control::setFullScreen(bool on)
{
    if (window_ == 0 || on == fullScreen_)
        return;
    Display* d = dpy(display_);
    const int screen = DefaultScreen(d);
    if (on) {
        // A top-level window in the window manager's full-screen state takes the child.
        const int sw = DisplayWidth(d, screen);
        const int sh = DisplayHeight(d, screen);
        XSetWindowAttributes attributes {};
        attributes.background_pixel = BlackPixel(d, screen);
        const Window top = XCreateWindow(d, RootWindow(d, screen), 0, 0, unsigned(sw), unsigned(sh), 0, CopyFromParent,
            InputOutput, CopyFromParent, CWBackPixel, &attributes);
        const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
        const Atom full = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
        // The window manager's state property is set before mapping, so the window maps straight
        // into full screen.
        XChangeProperty(d, top, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&full), 1);
        XMapRaised(d, top);
        fullScreenWindow_ = top;
        // A drop target that accepts drops follows the child onto the top-level window.
        if (drop_ && drop_->accepting())
            drop_->setAccepting(true, top);
        XReparentWindow(d, Window(window_), top, 0, 0);
        fullScreen_ = true;
        const float s = userInterface().backingScale();
        // The windowed size is saved before setSize replaces it; leaving full screen resizes back
        // to it.
        windowedSize_ = size();
        XResizeWindow(d, Window(window_), unsigned(sw), unsigned(sh));
        uiLock();
        // For example, a 1920 x 1080 screen at scale 2 gives the tree 960 x 540 units.
        setSize({ float(sw) / s, float(sh) / s });
        backingChanged();
        uiUnlock();
        fullScreenEntered();
    } else {
        // The child leaves the top-level window before that window is destroyed; destroying it
        // first would destroy the child with it.
        XReparentWindow(d, Window(window_), Window(parent_), 0, 0);
        XDestroyWindow(d, Window(fullScreenWindow_));
        fullScreenWindow_ = 0;
        if (drop_ && drop_->accepting())
            drop_->setAccepting(true);
        // fullScreen_ is cleared before resizeTo, which would otherwise save the size again and
        // keep covering the screen.
        fullScreen_ = false;
        resizeTo(windowedSize_.x, windowedSize_.y);
        fullScreenLeft();
    }
    // Focus goes to the child in both directions, under a trap in case the server refuses it.
    X11ErrorTrap trap(d);
    XSetInputFocus(d, Window(window_), RevertToParent, CurrentTime);
    XFlush(d);
}

} // namespace gui
