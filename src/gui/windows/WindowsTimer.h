#pragma once
// A timer run by the editor window's native timers (WM_TIMER with an id of its own).

#include "gui/Timer.h"

namespace gui {

class WindowsInterface;

class WindowsTimer : public Timer
{
public:
    static constexpr int kApplyLater = 1;

    explicit WindowsTimer(WindowsInterface& ui);
    ~WindowsTimer() override;

    void propertyChanged(support::AbstractProperty* property) override;
    // A change made on another thread arrives here on the UI thread.
    void componentNotification(int code) override;

    // [UI thread] Called by the window control: the timer's handler, then its listeners.
    void fire() { fired.fire(this); }
    int id() const { return id_; }
    void setId(int id) { id_ = id; }
    bool started() const { return started_; }
    void setStarted(bool started) { started_ = started; }

private:
    void apply();

    WindowsInterface& windows_;
    int id_ = 0; // taken on the first start, then kept for the timer's life
    bool started_ = false;
};

} // namespace gui
