/*
 * Copies outgoing CLAP events into fixed slots of kMaxEventSize bytes held in events_, and builds
 * parameter value and gesture events stamped at time 0. drainTo later hands every queued slot to
 * the host's output list. A push returns false when the event's size is out of range or events_
 * refuses the copy.
 */
#include "host/clap/OutputEventQueue.h"

#include <cstring>

namespace host {

bool OutputEventQueue::push(const clap_event_header_t& event)
{
    if (event.size < sizeof(clap_event_header_t) || event.size > kMaxEventSize)
        return false;
    Event copy;
    std::memcpy(copy.bytes, &event, event.size);
    // The unused tail of the slot is zeroed so no stale bytes travel with a shorter event.
    if (event.size < kMaxEventSize)
        std::memset(copy.bytes + event.size, 0, kMaxEventSize - event.size);
    return events_.push(copy);
}

bool OutputEventQueue::pushParameterValue(clap_id id, double value)
{
    clap_event_param_value_t event {};
    event.header.size = sizeof(event);
    event.header.time = 0;
    event.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
    event.header.type = CLAP_EVENT_PARAM_VALUE;
    event.header.flags = 0;
    event.param_id = id;
    event.cookie = nullptr;
    // -1 for note id, port, channel and key marks the value as global, not tied to any note.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    return push(event.header);
}

bool OutputEventQueue::pushGesture(clap_id id, bool begin)
{
    clap_event_param_gesture_t event {};
    event.header.size = sizeof(event);
    event.header.time = 0;
    event.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
    event.header.type = begin ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END;
    event.header.flags = 0;
    event.param_id = id;
    return push(event.header);
}

void OutputEventQueue::drainTo(const clap_output_events_t* out)
{
    if (!out || !out->try_push)
        return;
    events_.drain(
        [out](const Event& event) { out->try_push(out, reinterpret_cast<const clap_event_header_t*>(event.bytes)); });
}

} // namespace host
