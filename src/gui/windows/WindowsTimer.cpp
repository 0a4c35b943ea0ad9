/*
 * Drives a portable timer with the editor window's native timers. Changes to running or interval,
 * made on any thread, end in apply(), which runs on the window's thread and stops and restarts the
 * native timer through the window control.
 */
#include "gui/windows/WindowsTimer.h"

#include "gui/windows/WindowsControl.h"
#include "gui/windows/WindowsInterface.h"

#include <windows.h>

using support::AbstractProperty;

namespace gui {

WindowsTimer::WindowsTimer(WindowsInterface& ui)
    : Timer(ui)
    , windows_(ui)
{
    interval = 1000;
}

WindowsTimer::~WindowsTimer()
{
    // Without a window control there is no native timer to stop.
    if (started_)
        if (WindowsControl* control = windows_.windowControl())
            control->stopTimer(this);
}

void WindowsTimer::propertyChanged(AbstractProperty* property)
{
    if (property == &running || property == &interval)
        apply();
}

void WindowsTimer::componentNotification(int code)
{
    if (code == kApplyLater)
        apply();
}

void WindowsTimer::apply()
{
    WindowsControl* control = windows_.windowControl();
    if (control == nullptr)
        return;
    // Native timers belong to the window's thread: a change made elsewhere is posted there.
    if (control->window() != nullptr && GetWindowThreadProcessId(control->window(), nullptr) != GetCurrentThreadId()) {
        windows_.postEvent(this, kApplyLater);
        return;
    }
    // Stopping before starting again lets a new interval take effect; a timer that is not running,
    // or has an interval below 1, stays stopped.
    if (started_)
        control->stopTimer(this);
    if (running && interval >= 1)
        control->startTimer(this);
}

} // namespace gui
