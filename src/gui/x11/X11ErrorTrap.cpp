/*
 * Installs a process-wide X error handler for one scope, recording the last error code instead of
 * letting Xlib's default handler exit. Each constructor and destructor calls XSync, so errors from
 * earlier calls are not caught and those made inside arrive before the previous handler returns.
 * ok() syncs again and reports whether any error arrived.
 */
#include "gui/x11/X11ErrorTrap.h"

#include <X11/Xlib.h>

#include <atomic>

namespace gui {

namespace {

// The trap's error; X delivers errors to one process-wide handler.
std::atomic<int> gTrappedError { 0 };
std::atomic<int> gTrapDepth { 0 };

int trapHandler(Display*, XErrorEvent* event)
{
    gTrappedError.store(event->error_code);
    return 0;
}

} // namespace

X11ErrorTrap::X11ErrorTrap(Display* display)
    : display_(display)
{
    XSync(display_, False);
    ++gTrapDepth;
    gTrappedError.store(0);
    previous_ = reinterpret_cast<void*>(XSetErrorHandler(trapHandler));
}

X11ErrorTrap::~X11ErrorTrap()
{
    XSync(display_, False);
    XSetErrorHandler(reinterpret_cast<int (*)(Display*, XErrorEvent*)>(previous_));
    --gTrapDepth;
}

bool X11ErrorTrap::ok()
{
    XSync(display_, False);
    return gTrappedError.load() == 0;
}

int X11ErrorTrap::errorCode() const
{
    return gTrappedError.load();
}

} // namespace gui
