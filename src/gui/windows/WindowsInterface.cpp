/*
 * Builds the editor's window control and answers the user interface's queries about it. The
 * constructor fixes the backing scale first, then tries the accelerated control and falls back to
 * the software one. If both fail, `control_` is left null, so every query first checks for a null
 * control. `shutDown` stops the render thread and must come before the tree is torn down; the
 * destructor calls it itself before it detaches and frees the control.
 */
#include "gui/windows/WindowsInterface.h"

#include "gui/windows/AcceleratedWindowsControl.h"
#include "gui/windows/NativeWindowsControl.h"
#include "gui/windows/WindowsDisplay.h"
#include "gui/windows/WindowsPlatformDelegate.h"
#include "gui/windows/WindowsTimer.h"

#include <algorithm>

using support::AbstractProperty;

namespace gui {

// The holder is the first base, so it is built before `UserInterface` and `ownDelegate_.get()` is
// already valid in the initializer of the constructor below.
WindowsDelegateHolder::WindowsDelegateHolder()
    : ownDelegate_(std::make_unique<WindowsPlatformDelegate>())
{
}

WindowsDelegateHolder::~WindowsDelegateHolder() = default;

// Example: override 2.0 with host 1.5 gives 2.0; override 0 with host 1.5 gives 1.5; both 0 give
// the smallest monitor scale.
float WindowsInterface::initialScale(const Options& options)
{
    if (options.scaleOverride != 0.0f)
        return options.scaleOverride;
    if (options.hostScale != 0.0f)
        return options.hostScale;
    return windowsSmallestMonitorScale();
}

WindowsInterface::WindowsInterface(const Options& options, PlatformDelegate* delegate)
    : UserInterface(delegate != nullptr ? delegate : ownDelegate_.get())
    , options_(options)
{
    // The own delegate is always tied to this interface, even when the caller passed a delegate of
    // its own, because `windowsPlatform()` always returns it.
    ownDelegate_->setInterface(this);
    backing().parseOverrides(options.scaleOverrides);
    if (options.scaleOverride != 0.0f) {
        backing().setBackingScale(options.scaleOverride);
    } else if (options.hostScale != 0.0f) {
        // Only the host path stores `hostScale_`, so `scaleFixed()` is true under a host scale or
        // an override and false for a scale taken from the monitors.
        hostScale_ = backing().scaleFor(options.hostScale, false);
        backing().setBackingScale(hostScale_);
    } else {
        backing().setMonitorScale(initialScale(options), false);
    }
    if (options.graphicsAcceleration != 0) {
        auto accelerated = std::make_unique<AcceleratedWindowsControl>(*this, options.graphicsAcceleration);
        control_ = std::move(accelerated);
        // The root is set before the window is created and cleared before the control is freed on
        // failure, so the user interface never keeps a pointer to a destroyed control.
        setRootControl(control_.get());
        // Both the window and the OpenGL set-up must succeed; otherwise the accelerated control is
        // dropped and the software path below builds a new one.
        if (control_->createWindow(options.parent, options.rect)
            && static_cast<AcceleratedWindowsControl*>(control_.get())->setUpOpenGL()) {
            accelerated_ = true;
        } else {
            setRootControl(nullptr);
            control_.reset();
        }
    }
    // Reached when acceleration is 0 or the accelerated attempt failed; if this also fails,
    // `valid()` stays false.
    if (control_ == nullptr) {
        control_ = std::make_unique<NativeWindowsControl>(*this);
        setRootControl(control_.get());
        if (!control_->createWindow(options.parent, options.rect)) {
            setRootControl(nullptr);
            control_.reset();
        }
    }
}

WindowsInterface::~WindowsInterface()
{
    shutDown();
    setRootControl(nullptr);
    control_.reset();
}

void WindowsInterface::shutDown()
{
    // The cast relies on `accelerated_` being set only when `control_` was built as an
    // `AcceleratedWindowsControl`.
    if (accelerated_ && control_ != nullptr)
        static_cast<AcceleratedWindowsControl*>(control_.get())->stopRenderThread(2);
}

std::unique_ptr<Timer> WindowsInterface::createTimer()
{
    return std::make_unique<WindowsTimer>(*this);
}

void* WindowsInterface::nativeWindow() const
{
    return control_ != nullptr ? control_->window() : nullptr;
}

RootControl* WindowsInterface::rootControl() const
{
    return control_.get();
}

bool WindowsInterface::isWindowActive() const
{
    if (control_ == nullptr)
        return false;
    // Compares the top-level ancestor of the child window, even while full screen, with the active
    // window.
    return GetAncestor(control_->childWindow(), GA_ROOT) == GetActiveWindow();
}

int WindowsInterface::currentModifiers() const
{
    // One look at the whole keyboard (every GetKeyState is a trip to the window server under Wine).
    BYTE keys[256] {};
    if (!GetKeyboardState(keys))
        return 0;
    // The high bit of each entry marks the key as down; if the keyboard state cannot be read, no
    // modifiers are reported.
    auto down = [&keys](int key) { return (keys[key] & 0x80) != 0; };
    int flags = 0;
    if (down(VK_CONTROL))
        flags |= CtrlKey;
    if (down(VK_SHIFT))
        flags |= ShiftKey;
    if (down(VK_MENU))
        flags |= AltKey;
    if (down(VK_LWIN) || down(VK_RWIN))
        flags |= SystemKey;
    return flags;
}

bool WindowsInterface::pointerInWindow() const
{
    if (control_ == nullptr || control_->window() == nullptr)
        return false;
    POINT p {};
    RECT r {};
    // Cursor and window rectangle are both in screen coordinates; `window()` is the full-screen
    // window while full screen.
    return GetCursorPos(&p) && GetWindowRect(control_->window(), &r) && PtInRect(&r, p);
}

void WindowsInterface::propertyChanged(AbstractProperty* property)
{
    if (property == &acceptDroppedFiles && control_ != nullptr)
        control_->acceptFiles(acceptDroppedFiles);
}

void WindowsInterface::setHostScale(float scale)
{
    // `!(scale > 0)` also rejects NaN, so zero, negative and NaN scales are ignored, as is any
    // scale while an override is in force.
    if (options_.scaleOverride != 0.0f || !(scale > 0.0f))
        return;
    // The full-screen state is passed to the backing's mapping rule, so the same host scale can
    // map differently while full screen.
    hostScale_ = backing().scaleFor(scale, control_ != nullptr && control_->isFullScreen());
    backing().setBackingScale(hostScale_);
}

} // namespace gui
