/*
 * Coalesces change reports: without a list the handler runs at once; otherwise the first report
 * marks the forwarder pending and queues it once with its list, which delivers later.
 */
#include "support/EventForwarder.h"

#include "support/EventForwarderList.h"

namespace support {

EventForwarder::EventForwarder(std::unique_ptr<NotifyEvent::Handler> handler, EventForwarderList* list)
    : handler_(std::move(handler))
    , list_(list)
{
}

EventForwarder::~EventForwarder() = default;

void EventForwarder::changed(void* sender)
{
    if (pending_) {
        // Two different senders before delivery leave a null sender, so the handler must re-read
        // everything.
        if (sender != sender_)
            sender_ = nullptr;
        return;
    }
    sender_ = sender;
    if (list_ == nullptr) {
        if (handler_)
            handler_->invoke(sender);
        return;
    }
    pending_ = true;
    list_->enqueue(this);
}

} // namespace support
