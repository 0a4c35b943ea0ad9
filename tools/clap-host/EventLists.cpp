/*
 * Builds the event lists a CLAP plug-in reads and writes during process and flush. Each list keeps
 * whole events in a vector of EventStorage unions and exposes itself through a C record whose ctx
 * points back at the list object, so the static callbacks can recover the list from the record
 * alone. Input events are appended by typed helpers or copied raw, then optionally stable-sorted
 * by time. Output events arrive through tryPush, which copies each accepted event and counts the
 * rest as refused.
 */
#include "EventLists.h"

#include <algorithm>
#include <cstring>

namespace tinyhost {

namespace {

// Every core event shares this header shape. Flags stay zero and the space is always the core
// space, so only size, type and time vary from event to event.
clap_event_header_t header(uint32_t size, uint16_t type, uint32_t time)
{
    clap_event_header_t h {};
    h.size = size;
    h.time = time;
    h.space_id = CLAP_CORE_EVENT_SPACE_ID;
    h.type = type;
    h.flags = 0;
    return h;
}

} // namespace

InputEventList::InputEventList()
    : InputEventList(0)
{
}

InputEventList::InputEventList(std::size_t capacity)
{
    events_.reserve(capacity);
    // sizeOf and get find the list only through ctx. With copying deleted, ctx keeps pointing at
    // this object.
    record_.ctx = this;
    record_.size = sizeOf;
    record_.get = get;
}

uint32_t InputEventList::sizeOf(const clap_input_events* list)
{
    return uint32_t(static_cast<const InputEventList*>(list->ctx)->events_.size());
}

const clap_event_header_t* InputEventList::get(const clap_input_events* list, uint32_t index)
{
    const auto* self = static_cast<const InputEventList*>(list->ctx);
    // An index past the end answers null instead of reading out of range.
    return index < self->events_.size() ? &self->events_[index].header : nullptr;
}

void InputEventList::addParamValue(uint32_t time, clap_id id, double value)
{
    EventStorage e {};
    e.paramValue.header = header(sizeof(clap_event_param_value_t), CLAP_EVENT_PARAM_VALUE, time);
    e.paramValue.param_id = id;
    e.paramValue.cookie = nullptr;
    // A value of -1 in note_id, port_index, channel and key leaves the value global rather than
    // tied to one note, port, channel or key.
    e.paramValue.note_id = -1;
    e.paramValue.port_index = -1;
    e.paramValue.channel = -1;
    e.paramValue.key = -1;
    e.paramValue.value = value;
    events_.push_back(e);
}

void InputEventList::addParamMod(uint32_t time, clap_id id, double amount)
{
    EventStorage e {};
    e.paramMod.header = header(sizeof(clap_event_param_mod_t), CLAP_EVENT_PARAM_MOD, time);
    e.paramMod.param_id = id;
    e.paramMod.note_id = -1;
    e.paramMod.port_index = -1;
    e.paramMod.channel = -1;
    e.paramMod.key = -1;
    e.paramMod.amount = amount;
    events_.push_back(e);
}

void InputEventList::addGesture(uint32_t time, clap_id id, bool begin)
{
    EventStorage e {};
    e.paramGesture.header = header(sizeof(clap_event_param_gesture_t),
        begin ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END, time);
    e.paramGesture.param_id = id;
    events_.push_back(e);
}

void InputEventList::addMidi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2)
{
    EventStorage e {};
    e.midi.header = header(sizeof(clap_event_midi_t), CLAP_EVENT_MIDI, time);
    e.midi.port_index = 0;
    e.midi.data[0] = status;
    e.midi.data[1] = data1;
    e.midi.data[2] = data2;
    events_.push_back(e);
}

void InputEventList::addNoteOn(uint32_t time, int16_t key, double velocity)
{
    EventStorage e {};
    e.note.header = header(sizeof(clap_event_note_t), CLAP_EVENT_NOTE_ON, time);
    e.note.note_id = -1;
    e.note.port_index = 0;
    e.note.channel = 0;
    e.note.key = key;
    e.note.velocity = velocity;
    events_.push_back(e);
}

void InputEventList::addTransport(uint32_t time, const clap_event_transport_t& transport)
{
    EventStorage e {};
    // The whole struct is copied first and its header is overwritten afterwards, so whatever
    // header the caller passed never matters.
    e.transport = transport;
    e.transport.header = header(sizeof(clap_event_transport_t), CLAP_EVENT_TRANSPORT, time);
    events_.push_back(e);
}

void InputEventList::add(const clap_event_header_t& event)
{
    // A size below a header cannot hold one, and a size above the union would overrun it. Both are
    // dropped silently. Because the storage is zeroed, every byte past event.size stays zero.
    if (event.size < sizeof(clap_event_header_t) || event.size > sizeof(EventStorage))
        return;
    EventStorage e {};
    std::memcpy(&e, &event, event.size);
    events_.push_back(e);
}

void InputEventList::sortByTime()
{
    // The stable sort keeps events with equal times in the order they were added. For example, a
    // gesture begin and a value both at time 0 stay with the begin first.
    std::stable_sort(events_.begin(), events_.end(),
        [](const EventStorage& a, const EventStorage& b) { return a.header.time < b.header.time; });
}

OutputEventList::OutputEventList()
    : OutputEventList(4096)
{
}

OutputEventList::OutputEventList(std::size_t capacity)
    : capacity_(capacity)
{
    events_.reserve(capacity);
    record_.ctx = this;
    record_.try_push = tryPush;
}

bool OutputEventList::tryPush(const clap_output_events* list, const clap_event_header_t* event)
{
    auto* self = static_cast<OutputEventList*>(list->ctx);
    // size() is checked against capacity_ before push_back, so each push stays inside the storage
    // the constructor reserved and never reallocates. A refused push only bumps refused_.
    if (event == nullptr || event->size < sizeof(clap_event_header_t) || event->size > sizeof(EventStorage)
        || self->events_.size() >= self->capacity_) {
        ++self->refused_;
        return false;
    }
    EventStorage e {};
    std::memcpy(&e, event, event->size);
    self->events_.push_back(e);
    return true;
}

} // namespace tinyhost
