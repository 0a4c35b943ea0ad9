#include "support/EventForwarderList.h"

#include <algorithm>

namespace support {

EventForwarderList::~EventForwarderList() = default;

EventForwarder* EventForwarderList::add(std::unique_ptr<EventForwarder> forwarder)
{
    if (!forwarder)
        return nullptr;
    forwarder->list_ = this;
    forwarders_.push_back(std::move(forwarder));
    // A forwarder is at most once among the undelivered entries, so this capacity (with the
    // compaction in enqueue) keeps delivery free of allocation.
    if (pending_.capacity() < forwarders_.size() * 2)
        pending_.reserve(forwarders_.size() * 2);
    return forwarders_.back().get();
}

void EventForwarderList::remove(EventForwarder* forwarder)
{
    auto it = std::find_if(forwarders_.begin(), forwarders_.end(),
        [&](const std::unique_ptr<EventForwarder>& f) { return f.get() == forwarder; });
    if (it == forwarders_.end())
        return;
    // Drop its undelivered entry; delivered entries are never touched again.
    for (std::size_t i = delivered_; i < pending_.size(); ++i) {
        if (pending_[i] == forwarder) {
            pending_.erase(pending_.begin() + std::ptrdiff_t(i));
            break;
        }
    }
    forwarder->pending_ = false;
    std::unique_ptr<EventForwarder> owned = std::move(*it);
    forwarders_.erase(it);
    if (state_ == Dispatching)
        removed_.push_back(std::move(owned)); // its handler may be running
}

void EventForwarderList::hold()
{
    held_ = true;
}

void EventForwarderList::release()
{
    held_ = false;
    if (state_ == HeldWithWork)
        dispatch();
}

void EventForwarderList::enqueue(EventForwarder* forwarder)
{
    if (pending_.size() == pending_.capacity() && delivered_ > 0) {
        pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(delivered_));
        delivered_ = 0;
    }
    pending_.push_back(forwarder);
    if (held_) {
        if (state_ != Dispatching)
            state_ = HeldWithWork;
    } else if (state_ != Dispatching) {
        dispatch();
    }
}

void EventForwarderList::dispatch()
{
    state_ = Dispatching;
    delivered_ = 0;
    while (delivered_ < pending_.size()) {
        EventForwarder* f = pending_[delivered_++];
        // The flag is cleared before the call so that a change made by the handler itself is queued
        // again rather than lost.
        f->pending_ = false;
        if (f->handler_)
            f->handler_->invoke(f->sender_);
    }
    pending_.clear();
    delivered_ = 0;
    state_ = Idle;
    removed_.clear();
}

} // namespace support
