/*
 * Keeps a list of entries (object, control, key) and steps them on each tick. During a tick,
 * additions wait in pending_, and removals only null their entry and set compact_. After the loop,
 * the list is compacted and the pending entries are added. Of the two timers, at most one runs at
 * a time: only while active, chosen by resting_.
 */
#include "gui/Animator.h"

#include "gui/Timer.h"
#include "gui/UserInterface.h"

#include <algorithm>

using support::AbstractProperty;
using support::NotifyEvent;

namespace gui {

// unique_ptr::release gives up the timers without deleting them. Clearing notifier_ keeps the
// animator's destructor from touching this notifier.
Animator::UIDeleteNotifier::~UIDeleteNotifier()
{
    if (animator_ != nullptr) {
        // The user interface is going first: its timers go with it.
        animator_->timer_.release();
        animator_->restingTimer_.release();
        animator_->notifier_ = nullptr;
    }
}

Animator::Animator(UserInterface& ui)
    : ui_(&ui)
    , timer_(ui.createTimer())
    , restingTimer_(std::make_unique<IdleTimer>(ui))
    , now_(ui.nowMs())
{
    // Both start at 100 ms; propertyChanged later derives the interval from frameRate and decides
    // which one runs.
    for (Timer* t : { timer_.get(), static_cast<Timer*>(restingTimer_.get()) }) {
        t->interval = 100;
        t->deferStartInIdle = true;
        t->fired.setHandler(NotifyEvent::handler(this, &Animator::onTick));
    }
    notifier_ = new UIDeleteNotifier(ui, *this);
}

// Detaches the notifier first so its destructor leaves the animator alone. Entries, running and
// pending, are moved out before release, so any callback finds empty lists.
Animator::~Animator()
{
    if (notifier_ != nullptr) {
        notifier_->detach();
        delete notifier_;
    }
    timer_.reset();
    restingTimer_.reset();
    std::vector<Entry> all;
    all.swap(entries_);
    all.insert(all.end(), pending_.begin(), pending_.end());
    pending_.clear();
    for (const Entry& e : all)
        if (e.object != nullptr)
            e.object->release();
}

Timer* Animator::restingTimer() const
{
    return restingTimer_.get();
}

void Animator::propertyChanged(AbstractProperty*)
{
    if (!timer_ || !restingTimer_)
        return;
    // frameRate 10 gives 100 ms; a non-positive rate gives 0.
    const int interval = frameRate > 0 ? 1000 / frameRate.value() : 0;
    timer_->interval = interval;
    restingTimer_->interval = interval;
    timer_->running = active.value() && !resting_;
    restingTimer_->running = active.value() && resting_;
}

void Animator::setResting(bool resting)
{
    if (resting == resting_)
        return;
    resting_ = resting;
    propertyChanged(nullptr);
}

std::size_t Animator::size() const
{
    return std::size_t(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.object != nullptr; }));
}

// A key replaces the entry holding the same key and releases the old object, unless it is the same
// object. With no object, cancelAll drops every entry of the control, and cancel drops only the
// key's entry.
void Animator::add(AnimatedObject* object, Control* control, const void* key)
{
    // Deferred so the vector that onTick is iterating is not changed; key replacement happens when
    // the pending entry is added.
    if (inTick_) {
        pending_.push_back({ object, control, key });
        return;
    }
    if (key != nullptr) {
        const auto it = std::find_if(entries_.begin(), entries_.end(), [key](const Entry& e) { return e.key == key; });
        if (it != entries_.end()) {
            AnimatedObject* old = it->object;
            entries_.erase(it);
            if (old != nullptr && old != object)
                old->release();
        }
    }
    if (object == nullptr) {
        if (control == nullptr)
            return;
        // stable_partition keeps the surviving entries in their order.
        const auto cut = std::stable_partition(
            entries_.begin(), entries_.end(), [control](const Entry& e) { return e.control != control; });
        // Copied out and erased before any release, so releases see a consistent list.
        std::vector<Entry> dropped(cut, entries_.end());
        entries_.erase(cut, entries_.end());
        for (const Entry& e : dropped)
            if (e.object != nullptr)
                e.object->release();
        return;
    }
    entries_.push_back({ object, control, key });
    // A new animation runs on the clock's own timer from its first step.
    if (!object->resting())
        setResting(false);
}

// Releases the object only when it was registered. Outside a tick it is erased at once. Inside a
// tick its entry is nulled, so onTick's indices stay valid, or its pending entry is erased.
void Animator::remove(AnimatedObject* object)
{
    if (object == nullptr)
        return;
    if (!inTick_) {
        const auto before = entries_.size();
        entries_.erase(
            std::remove_if(entries_.begin(), entries_.end(), [object](const Entry& e) { return e.object == object; }),
            entries_.end());
        if (entries_.size() != before)
            object->release();
        return;
    }
    const auto it
        = std::find_if(entries_.begin(), entries_.end(), [object](const Entry& e) { return e.object == object; });
    if (it != entries_.end()) {
        it->object = nullptr;
        it->key = nullptr;
        compact_ = true;
        object->release();
        return;
    }
    const auto p
        = std::find_if(pending_.begin(), pending_.end(), [object](const Entry& e) { return e.object == object; });
    if (p != pending_.end()) {
        pending_.erase(p);
        object->release();
    }
}

// Outside a tick this reuses add with no object or control, which only drops the key's entry.
void Animator::cancel(const void* key)
{
    if (key == nullptr)
        return;
    if (!inTick_) {
        add(nullptr, nullptr, key);
        return;
    }
    const auto it = std::find_if(entries_.begin(), entries_.end(), [key](const Entry& e) { return e.key == key; });
    if (it != entries_.end()) {
        AnimatedObject* o = it->object;
        it->object = nullptr;
        it->key = nullptr;
        compact_ = true;
        if (o != nullptr)
            o->release();
    }
    // Pending entries under the key are dropped and released as well.
    std::vector<Entry> dropped;
    for (auto p = pending_.begin(); p != pending_.end();)
        if (p->key == key) {
            dropped.push_back(*p);
            p = pending_.erase(p);
        } else {
            ++p;
        }
    for (const Entry& e : dropped)
        if (e.object != nullptr)
            e.object->release();
}

void Animator::onTick()
{
    now_ = ui_->nowMs();
    inTick_ = true;
    tick.fire(this);
    // Both bounds are checked, so entries are stepped only up to the count at the start of the
    // tick.
    const std::size_t end = entries_.size();
    for (std::size_t i = 0; i < end && i < entries_.size(); ++i)
        if (AnimatedObject* o = entries_[i].object)
            o->animate();
    inTick_ = false;
    if (compact_) {
        entries_.erase(
            std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.object == nullptr; }),
            entries_.end());
        compact_ = false;
    }
    std::vector<Entry> pending;
    pending.swap(pending_);
    for (const Entry& e : pending)
        add(e.object, e.control, e.key);
    // Rests when every remaining object rests; an empty list also rests, since all_of is true on
    // an empty range.
    setResting(std::all_of(
        entries_.begin(), entries_.end(), [](const Entry& e) { return e.object == nullptr || e.object->resting(); }));
}

} // namespace gui
