#pragma once
// The one animation clock of a user interface: ticks from a timer at `frameRate`, fires `tick`, then
// steps every registered animated object. Objects are keyed by the value they animate, so a new
// transition of a value replaces the running one, and a control's transitions end with the control.
// At rest (no animation registered, every object registered for per-frame calls resting) the clock's
// own timer stops and the ticks come from the user interface's idle tick instead, at most at
// `frameRate`: an idle editor keeps one slow timer. The first animation added, or an object that
// stops resting in a tick (audio arriving), starts the timer again.
//
// [UI thread] Safe to add, replace, remove and cancel from within animate, apply, finished and tick.

#include "gui/Component.h"
#include "support/NotifyEvent.h"
#include "support/Property.h"

#include <memory>
#include <vector>

namespace gui {

class Control;
class IdleTimer;
class Timer;

// Called once per tick while registered; `release` when the animator drops the object.
class AnimatedObject
{
public:
    virtual void animate() = 0;
    // An animation deletes itself here; an object that registered itself for per-frame calls does nothing.
    virtual void release() = 0;
    // True when the last step changed nothing and the next one only looks for news (an animation is
    // never resting while registered).
    virtual bool resting() const { return false; }

protected:
    ~AnimatedObject() = default;
};

class Animator : public support::PropertyOwner
{
public:
    // Clears the animator's references when the user interface goes first.
    class UIDeleteNotifier : public Component
    {
    public:
        UIDeleteNotifier(UserInterface& ui, Animator& animator)
            : Component(ui)
            , animator_(&animator)
        {
        }
        ~UIDeleteNotifier() override;
        void detach() { animator_ = nullptr; }

    private:
        Animator* animator_;
    };

    explicit Animator(UserInterface& ui);
    ~Animator() override;

    support::Property<bool> active { this, false };
    support::Property<int> frameRate { this, 10 };
    support::NotifyEvent tick;

    // The clock at construction and at the start of each tick (unsigned milliseconds; wraps).
    unsigned now() const { return now_; }
    // The clock's own timer (runs while active and not resting), and the idle tick's (at rest).
    Timer* timer() const { return timer_.get(); }
    Timer* restingTimer() const;
    bool resting() const { return resting_; }
    // Back to the clock's own timer (input reached an object that rests): the next tick decides again.
    void wake() { setResting(false); }

    // Registers an object (see Animator.cpp for keys and the cases without object).
    void add(AnimatedObject* object, Control* control, const void* key);
    void remove(AnimatedObject* object);
    void cancel(const void* key);
    void cancelAll(Control* control) { add(nullptr, control, nullptr); }
    std::size_t size() const;

    // [UI thread] One tick (the timer calls it).
    void onTick();

    void propertyChanged(support::AbstractProperty* property) override;

private:
    void setResting(bool resting);

    friend class UIDeleteNotifier;
    struct Entry
    {
        AnimatedObject* object;
        Control* control;
        const void* key;
    };

    UserInterface* ui_;
    std::unique_ptr<Timer> timer_;
    std::unique_ptr<IdleTimer> restingTimer_;
    UIDeleteNotifier* notifier_;
    unsigned now_;
    std::vector<Entry> entries_;
    std::vector<Entry> pending_;
    bool inTick_ = false;
    bool compact_ = false;
    bool resting_ = false;
};

} // namespace gui
