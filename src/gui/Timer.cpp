/*
 * Implements the portable timer. It registers with the user interface for its lifetime and fires
 * from the idle tick once its interval has elapsed.
 */
#include "gui/Timer.h"

#include "gui/UserInterface.h"

using support::AbstractProperty;

namespace gui {

IdleTimer::IdleTimer(UserInterface& ui)
    : Timer(ui)
{
    ui.registerIdleTimer(this);
}

IdleTimer::~IdleTimer()
{
    userInterface().unregisterIdleTimer(this);
}

void IdleTimer::propertyChanged(AbstractProperty* property)
{
    if (property == &running || property == &interval)
        started_ = userInterface().nowMs();
}

void IdleTimer::tick(unsigned nowMs)
{
    if (!running || interval < 1)
        return;
    // Unsigned subtraction keeps the elapsed time right across a wrap of the clock.
    if (nowMs - started_ >= unsigned(interval.value())) {
        started_ = nowMs;
        fired.fire(this);
    }
}

} // namespace gui
