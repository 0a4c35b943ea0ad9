#pragma once
// Coalesces change reports into one handler call per dispatch of its EventForwarderList. The
// handler's sender is the one sender that reported, or null when several did; the handler then
// re-reads whatever it needs.
//
// [single thread] A forwarder and its list belong to one thread (the main thread for the core and
// the editor, the audio thread for the processor's reverb). Reporting a change never allocates once
// the forwarder is in its list.

#include "support/NotifyEvent.h"

#include <memory>

namespace support {

class EventForwarderList;

class EventForwarder
{
public:
    explicit EventForwarder(std::unique_ptr<NotifyEvent::Handler> handler, EventForwarderList* list = nullptr);
    virtual ~EventForwarder();
    EventForwarder(const EventForwarder&) = delete;
    EventForwarder& operator=(const EventForwarder&) = delete;

    // Reports a change. The first report since the last delivery remembers the sender and queues the
    // forwarder in its list (which dispatches at once unless it is held or already dispatching); a
    // later report with another sender clears the remembered sender. Without a list the handler is
    // called at once.
    void changed(void* sender);

    bool isPending() const { return pending_; }
    void* sender() const { return sender_; }
    EventForwarderList* list() const { return list_; }
    NotifyEvent::Handler* handler() const { return handler_.get(); }
    void setHandler(std::unique_ptr<NotifyEvent::Handler> handler) { handler_ = std::move(handler); }

private:
    friend class EventForwarderList;

    std::unique_ptr<NotifyEvent::Handler> handler_;
    EventForwarderList* list_; // not owned
    void* sender_ = nullptr;
    bool pending_ = false;
};

} // namespace support
