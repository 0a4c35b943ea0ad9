#pragma once
// CLAP events on their way to the host: parameter values and gestures raised by the editor (main
// thread) and by the processor (audio thread), drained into the host's output event list by
// `process` and `flush`. Producers never block; the pool grows only on threads that may allocate
// (see NodePoolQueue), and a full pool drops the event.

#include "host/clap/ClapAbi.h"
#include "support/NodePoolQueue.h"

#include <cstdint>

namespace host {

class OutputEventQueue
{
public:
    static constexpr uint32_t kInitialNodes = 1024;
    static constexpr uint32_t kMaxEventSize = 56;

    OutputEventQueue()
        : events_(kInitialNodes)
    {
    }

    // [any-thread] Queues a copy of `event` (at most 56 bytes). False when it was dropped.
    bool push(const clap_event_header_t& event);
    // [any-thread] CLAP_EVENT_PARAM_VALUE at time 0 for parameter `id`, all wildcards -1.
    bool pushParameterValue(clap_id id, double value);
    // [any-thread] CLAP_EVENT_PARAM_GESTURE_BEGIN or _END for parameter `id`.
    bool pushGesture(clap_id id, bool begin);

    // [audio-thread or flush] Hands every queued event to `out`, oldest first. An event the host
    // refuses is dropped. Without an output list the events stay queued.
    void drainTo(const clap_output_events_t* out);

    bool empty() const { return events_.empty(); }
    uint32_t droppedCount() const { return events_.droppedCount(); }

private:
    struct Event
    {
        alignas(8) unsigned char bytes[kMaxEventSize];
    };

    support::NodePoolQueue<Event> events_;
};

} // namespace host
