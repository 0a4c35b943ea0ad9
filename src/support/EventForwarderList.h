#pragma once
// Owns a group of EventForwarders and delivers their coalesced changes: each pending forwarder's
// handler is called once, in the order in which the forwarders became pending. While the list is
// held, changes only collect; releasing the hold delivers them. A change reported during a delivery
// is appended and delivered in the same pass.
//
// Usage:
//   EventForwarderList list;
//   auto* f = list.create<ParameterChangeForwarder>(NotifyEvent::handler(this, &Me::recompute));
//   f->watch(parameterA); f->watch(parameterB);
//
// [single thread] Delivery does not allocate: the pending array is sized when forwarders are added.

#include "support/EventForwarder.h"

#include <memory>
#include <utility>
#include <vector>

namespace support {

class EventForwarderList
{
public:
    enum DispatchState
    {
        Idle = 0,
        HeldWithWork = 1,
        Dispatching = 2,
    };

    EventForwarderList() = default;
    ~EventForwarderList();
    EventForwarderList(const EventForwarderList&) = delete;
    EventForwarderList& operator=(const EventForwarderList&) = delete;

    // [setup] Makes a forwarder of type F (EventForwarder or a class derived from it, constructed
    // from a handler and the list) owned by this list.
    template <class F = EventForwarder> F* create(std::unique_ptr<NotifyEvent::Handler> handler)
    {
        auto forwarder = std::make_unique<F>(std::move(handler), this);
        F* result = forwarder.get();
        add(std::move(forwarder));
        return result;
    }

    // [setup] Takes ownership of a forwarder and makes it report to this list.
    EventForwarder* add(std::unique_ptr<EventForwarder> forwarder);

    // Destroys a forwarder of this list (after the delivery in progress, if any).
    void remove(EventForwarder* forwarder);

    // While held, changes collect without delivery; releasing delivers what collected.
    void hold();
    void release();

    DispatchState state() const { return state_; }
    std::size_t size() const { return forwarders_.size(); }

private:
    friend class EventForwarder;

    void enqueue(EventForwarder* forwarder);
    void dispatch();

    std::vector<std::unique_ptr<EventForwarder>> forwarders_;
    std::vector<EventForwarder*> pending_;
    std::size_t delivered_ = 0; // entries of pending_ already delivered in the running dispatch
    DispatchState state_ = Idle;
    bool held_ = false;
    std::vector<std::unique_ptr<EventForwarder>> removed_; // removed during a dispatch
};

} // namespace support
