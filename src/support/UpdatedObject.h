#pragma once
// Deferred notifications: an object marks events as pending while it changes, and `update` fires
// each pending event once, later, with the sender given when it was marked.

#include "support/NotifyEvent.h"

#include <vector>

namespace support {

class UpdatedObject
{
public:
    // [owner's thread] Marks `event` pending with `sender` (the entry is created on first use).
    void defer(NotifyEvent& event, void* sender);

    // [owner's thread] Fires every pending event with its sender and clears its flag.
    void update();

    bool hasPending() const;

    // Drops the entry of an event that is going away.
    void forget(NotifyEvent& event);

private:
    struct Entry
    {
        NotifyEvent* event;
        void* sender;
        bool pending;
    };
    std::vector<Entry> entries_;
};

} // namespace support
