#include "support/UpdatedObject.h"

#include <algorithm>

namespace support {

void UpdatedObject::defer(NotifyEvent& event, void* sender)
{
    for (Entry& e : entries_) {
        if (e.event == &event) {
            e.sender = sender;
            e.pending = true;
            return;
        }
    }
    entries_.push_back(Entry { &event, sender, true });
}

void UpdatedObject::update()
{
    // One pass by index: a handler may defer further events, which can grow the array. An event
    // re-deferred by a handler waits for the next update unless its entry comes later in the pass.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].pending)
            continue;
        entries_[i].pending = false;
        NotifyEvent* event = entries_[i].event;
        void* sender = entries_[i].sender;
        event->fire(sender);
    }
}

bool UpdatedObject::hasPending() const
{
    return std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.pending; });
}

void UpdatedObject::forget(NotifyEvent& event)
{
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.event == &event; }),
        entries_.end());
}

} // namespace support
