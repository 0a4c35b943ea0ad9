/*
 * Implements the user interface context. idleTick is the heartbeat: it replays modifier changes,
 * clears stale hover, delivers posted events and ticks idle timers. Posted events cross threads
 * under postedMutex_ and are delivered from a swapped-out batch, which unregisterComponent can
 * null out so destroyed targets are skipped. Listener lists are copied before each broadcast, so
 * listeners may add or remove themselves while being told.
 */
#include "gui/UserInterface.h"

#include "gui/Component.h"
#include "gui/RootControl.h"
#include "gui/Timer.h"
#include "support/IntervalTimer.h"

#include <algorithm>

using support::IntervalTimer;
using support::NotifyEvent;

namespace gui {

UserInterface::UserInterface(PlatformDelegate* delegate)
    : delegate_(delegate)
    , clock_(IntervalTimer::create())
{
    backing_.addListener(this);
    // An IdleTimer, so the help delay only advances through idleTick.
    helpTimer_ = std::make_unique<IdleTimer>(*this);
    helpTimer_->interval = int(kHelpDelayMs);
    helpTimer_->fired.setHandler(NotifyEvent::handler(this, &UserInterface::onHelpTimer));
}

UserInterface::~UserInterface()
{
    // Destroyed first so its destructor can unregister from idleTimers_ while this object is
    // whole.
    helpTimer_.reset();
    backing_.removeListener(this);
}

std::unique_ptr<Timer> UserInterface::createTimer()
{
    return std::make_unique<IdleTimer>(*this);
}

std::string UserInterface::modifierName(int flag) const
{
    switch (flag) {
    case ShiftKey:
        return "Shift";
    case AltKey:
        return "Alt";
    case CtrlKey:
        return "Ctrl";
    default:
        return "";
    }
}

unsigned UserInterface::nowMs() const
{
    // Truncated to unsigned, so it wraps; callers compare by unsigned difference.
    return unsigned(clock_->elapsedMs());
}

void UserInterface::removeListener(Listener* l)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

void UserInterface::removeDropListener(DropListener* l)
{
    dropListeners_.erase(std::remove(dropListeners_.begin(), dropListeners_.end(), l), dropListeners_.end());
}

void UserInterface::fileDropped(const std::string& path, const Point& point)
{
    // Iterates a copy, so a listener may remove itself during the call.
    for (DropListener* l : std::vector<DropListener*>(dropListeners_))
        l->fileDropped(path, point);
}

void UserInterface::showHelpText(const std::string& text)
{
    if (text.empty()) {
        // Withdrawing a shown hint sets recentlyDisplayed_, so a new hint in the same pointer
        // event appears with no delay.
        helpText_.clear();
        helpTimer_->stop();
        if (helpDisplayed_) {
            helpDisplayed_ = false;
            recentlyDisplayed_ = true;
            for (Listener* l : std::vector<Listener*>(listeners_))
                l->helpTextChanged("");
        }
        return;
    }
    helpText_ = text;
    if (helpDisplayed_ || recentlyDisplayed_) {
        // A hint is up (or was up a moment ago in the same pointer movement): follow the pointer at once.
        helpTimer_->stop();
        helpDisplayed_ = true;
        recentlyDisplayed_ = false;
        for (Listener* l : std::vector<Listener*>(listeners_))
            l->helpTextChanged(text);
        return;
    }
    // Stopping first makes start a real change of `running`, so the delay counts from now.
    helpTimer_->stop();
    helpTimer_->start();
}

void UserInterface::onHelpTimer()
{
    helpTimer_->stop();
    // The hint may have been withdrawn before the delay ran out.
    if (helpText_.empty())
        return;
    helpDisplayed_ = true;
    for (Listener* l : std::vector<Listener*>(listeners_))
        l->helpTextChanged(helpText_);
}

void UserInterface::postEvent(Component* target, int code)
{
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back({ target, code });
}

void UserInterface::runPostedEvents()
{
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        // Swapping keeps the lock short; events posted by handlers land in the emptied posted_ and
        // wait for the next tick.
        running_.swap(posted_);
    }
    // Entries of components destroyed meanwhile are nulled by unregisterComponent.
    for (std::size_t i = 0; i < running_.size(); ++i)
        if (Component* target = running_[i].target)
            target->componentNotification(running_[i].code);
    running_.clear();
}

void UserInterface::idleTick()
{
    inIdle_ = true;
    if (RootControl* root = root_) {
        // A modifier change without pointer motion is replayed as a move at the last pointer
        // position, carrying the old non-modifier flags and the new modifier bits.
        const int mods = currentModifiers() & KeyModifierMask;
        if (mods != lastModifiers_) {
            lastModifiers_ = mods;
            root->move(root->lastPointer(), (root->lastFlags() & ~KeyModifierMask) | mods);
        }
        // Asking where the pointer is costs a round trip to the window system: only with something hovered.
        if (root->capturedControl() == nullptr && root->hoveredChild() != nullptr && !pointerInWindow())
            root->clearHover();
    }
    runPostedEvents();
    // One clock reading serves every timer in this tick.
    const unsigned now = nowMs();
    for (std::size_t i = 0; i < idleTimers_.size(); ++i)
        idleTimers_[i]->tick(now);
    // Cleared before `idle` fires, so idle listeners run outside the tick.
    inIdle_ = false;
    idle.fire(this);
}

void UserInterface::backingScaleChanged(float)
{
    if (root_ != nullptr)
        root_->scaleChanged();
}

void UserInterface::registerComponent(Component* c)
{
    components_.push_back(c);
}

void UserInterface::unregisterComponent(Component* c)
{
    components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
    // Nulls entries in running_ too, so a component destroyed by an earlier handler in the same
    // batch is skipped.
    std::lock_guard<std::mutex> lock(postedMutex_);
    for (Posted& p : posted_)
        if (p.target == c)
            p.target = nullptr;
    for (Posted& p : running_)
        if (p.target == c)
            p.target = nullptr;
}

void UserInterface::registerIdleTimer(IdleTimer* t)
{
    idleTimers_.push_back(t);
}

void UserInterface::unregisterIdleTimer(IdleTimer* t)
{
    idleTimers_.erase(std::remove(idleTimers_.begin(), idleTimers_.end(), t), idleTimers_.end());
}

} // namespace gui
