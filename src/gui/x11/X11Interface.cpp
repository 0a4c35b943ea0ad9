/*
 * Sets up one editor's X11 context and drives it from the host's main thread. The constructor
 * opens a private display connection, checks the host's parent window under an error trap, picks
 * the backing scale and creates the X11Control. The scale is a forced override if one is given;
 * otherwise the host's scale, or else the Xft.dpi scale, is mapped through the backing's override
 * tables. setHostScale, applyScaleTable and rescale change the scale later while keeping the
 * windowed size. processEvents and tick feed X events to the control, run the idle tick under the
 * control's lock and then paint.
 */
#include "gui/x11/X11Interface.h"

#include "gui/x11/X11Control.h"
#include "gui/x11/X11ErrorTrap.h"
#include "gui/x11/X11PlatformDelegate.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using support::AbstractProperty;

namespace gui {

// Owns the editor's Display*, which is closed when the Connection is destroyed.
struct X11Interface::Connection
{
    Display* display = nullptr;
    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
};

namespace {

// The Xft.dpi resource of a display's resource string / 96, 0 when absent or unreadable.
float xftScale(Display* display)
{
    const char* resources = XResourceManagerString(display);
    if (resources == nullptr)
        return 0.0f;
    XrmInitialize();
    XrmDatabase db = XrmGetStringDatabase(resources);
    if (db == nullptr)
        return 0.0f;
    float scale = 0.0f;
    char* type = nullptr;
    XrmValue value {};
    // Example: an Xft.dpi of 144 gives 1.5 and 48 gives 0.5; values outside 24..960 give 0.
    if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
        const double dpi = std::strtod(value.addr, nullptr);
        if (dpi >= 24.0 && dpi <= 960.0)
            scale = float(dpi / 96.0);
    }
    XrmDestroyDatabase(db);
    return scale;
}

} // namespace

X11ServicesHolder::X11ServicesHolder() = default;
X11ServicesHolder::~X11ServicesHolder() = default;

// X11ServicesHolder is the first base, so services_ exists when it is filled here and handed to
// UserInterface.
X11Interface::X11Interface(const Options& options)
    : UserInterface((services_ = std::make_unique<X11PlatformDelegate>(*this)).get())
    , connection_(std::make_unique<Connection>())
{
    connection_->display = XOpenDisplay(nullptr);
    Display* d = connection_->display;
    if (d == nullptr || options.parentWindow == 0)
        return;
    {
        // The parent must exist: ask for its attributes under a trap.
        X11ErrorTrap trap(d);
        // An error for a window that does not exist goes to the trap. Either failure returns with
        // control_ null, so valid() is false.
        XWindowAttributes attributes {};
        if (!XGetWindowAttributes(d, Window(options.parentWindow), &attributes) || !trap.ok())
            return;
    }
    backing().parseOverrides(options.scaleOverrides);
    // The display scale is at least 1: an Xft.dpi of 48 (0.5) is raised to 1.
    displayScale_ = std::max(xftScale(d), 1.0f);
    scaleForced_ = options.scaleOverride > 0.0f;
    hostScale_ = std::max(options.hostScale, 0.0f);
    const float scale = scaleForced_ ? options.scaleOverride
                                     : backing().scaleFor(hostScale_ > 0.0f ? hostScale_ : displayScale_, false);
    backing().setBackingScale(scale);

    // Width and height below 1 count as 1. Adding 0.7 before the floor rounds fractions of .3 and
    // above up. Example: 333 × 1.5 = 499.5 becomes 500, while 400 × 1.25 stays 500.
    const int w = int(std::floor(float(std::max(options.width, 1)) * scale + 0.7f));
    const int h = int(std::floor(float(std::max(options.height, 1)) * scale + 0.7f));
    auto control = std::make_unique<X11Control>(*this, d, options.parentWindow, w, h, options.graphicsAcceleration);
    // A window id of 0 means the window was not created, and the control is dropped.
    if (control->window() == 0)
        return;
    control_ = std::move(control);
    setRootControl(control_.get());
    control_->acceptDrops(acceptDroppedFiles);
}

void X11Interface::propertyChanged(AbstractProperty* property)
{
    if (property == &acceptDroppedFiles && control_)
        control_->acceptDrops(acceptDroppedFiles);
}

X11Interface::~X11Interface()
{
    // Layers of the services leave the tree before it goes.
    services_->closeMessageBoxes();
    // The message boxes are closed first, then the control, then the connection the control draws
    // through.
    control_.reset();
    connection_.reset();
}

void* X11Interface::display() const
{
    return connection_->display;
}

int X11Interface::connectionFd() const
{
    return connection_->display != nullptr ? ConnectionNumber(connection_->display) : -1;
}

void* X11Interface::nativeWindow() const
{
    return control_ ? reinterpret_cast<void*>(control_->window()) : nullptr;
}

RootControl* X11Interface::rootControl() const
{
    return control_.get();
}

void X11Interface::processEvents(bool read)
{
    Display* d = connection_->display;
    if (d == nullptr || !control_)
        return;
    // QueuedAfterReading reads the socket when Xlib's queue is empty; QueuedAlready only counts
    // events already queued.
    while (XEventsQueued(d, read ? QueuedAfterReading : QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        control_->handleEvent(event);
    }
}

void X11Interface::tick(bool read)
{
    if (!control_)
        return;
    processEvents(read);
    // The idle tick runs under the control's UI lock; painting happens after the lock is released.
    control_->uiLock();
    idleTick();
    control_->uiUnlock();
    control_->paintDirty();
}

bool X11Interface::reparent(unsigned long parentWindow)
{
    return control_ && control_->reparent(parentWindow);
}

void X11Interface::setHostScale(float scale)
{
    // The test !(scale > 0) also rejects NaN. A forced scale ignores the host.
    if (!control_ || !(scale > 0.0f) || scaleForced_)
        return;
    hostScale_ = scale;
    rescale(backing().scaleFor(scale, control_->fullScreen()));
}

void X11Interface::applyScaleTable()
{
    if (!control_ || scaleForced_)
        return;
    const float scale = backing().scaleFor(hostScale_ > 0.0f ? hostScale_ : displayScale_, control_->fullScreen());
    // The window is rescaled only when the table now in force yields a different scale.
    if (scale != backingScale())
        rescale(scale);
}

void X11Interface::rescale(float scale)
{
    // The windowed size is read before the scale changes and then reapplied, so the editor keeps
    // it under the new scale.
    const Point size = control_->windowedSize();
    control_->uiLock();
    backing().setBackingScale(scale);
    control_->uiUnlock();
    control_->resizeTo(size.x, size.y);
}

void X11Interface::resize(int width, int height)
{
    if (control_)
        control_->resizeTo(float(width), float(height));
}

void X11Interface::setVisible(bool visible)
{
    if (control_)
        control_->setVisible(visible);
}

float X11Interface::displayScale()
{
    // Opens and closes a temporary connection of its own, so it works without an interface.
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return 0.0f;
    const float s = xftScale(d);
    XCloseDisplay(d);
    return s;
}

float X11Interface::defaultScale()
{
    const float s = displayScale();
    return s > 0.0f ? s : 1.0f;
}

} // namespace gui
