#pragma once
// A timer of the user interface: fires `fired` each interval while running. Created through
// UserInterface::createTimer; the platform supplies the implementation (the portable one is driven by
// the user interface's idle tick).

#include "gui/Component.h"
#include "support/NotifyEvent.h"
#include "support/Property.h"

namespace gui {

class Timer : public Component
{
public:
    explicit Timer(UserInterface& ui)
        : Component(ui)
    {
    }

    support::Property<bool> running { this, false };
    support::Property<int> interval { this, 100 }; // milliseconds; at least 1 to run
    // A start requested during the idle tick waits until the end of that tick.
    support::Property<bool> deferStartInIdle { this, false };
    support::NotifyEvent fired;

    void start() { running = true; }
    void stop() { running = false; }
};

// The portable timer: checked by the user interface's idle tick against its clock.
class IdleTimer : public Timer
{
public:
    explicit IdleTimer(UserInterface& ui);
    ~IdleTimer() override;
    void propertyChanged(support::AbstractProperty* property) override;
    // [UI thread] Fires when an interval has passed since the start or the last firing.
    void tick(unsigned nowMs);

private:
    unsigned started_ = 0;
};

} // namespace gui
