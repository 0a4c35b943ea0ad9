#pragma once
// Event lists of our host: the input list handed to process and flush, and the output list that
// collects what the plug-in sends back. Both keep their storage between blocks, so a list that was
// reserved up front never allocates while the plug-in processes.

#include "host/clap/ClapAbi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tinyhost {

// One event of any core type, stored whole.
union EventStorage {
    clap_event_header_t header;
    clap_event_note_t note;
    clap_event_param_value_t paramValue;
    clap_event_param_mod_t paramMod;
    clap_event_param_gesture_t paramGesture;
    clap_event_transport_t transport;
    clap_event_midi_t midi;
    clap_event_midi_sysex_t midiSysex;
    clap_event_midi2_t midi2;
};

class InputEventList
{
public:
    InputEventList();
    explicit InputEventList(std::size_t capacity);
    InputEventList(const InputEventList&) = delete;
    InputEventList& operator=(const InputEventList&) = delete;

    const clap_input_events* record() const { return &record_; }

    void clear() { events_.clear(); }
    void reserve(std::size_t capacity) { events_.reserve(capacity); }
    std::size_t size() const { return events_.size(); }
    const clap_event_header_t& operator[](std::size_t index) const { return events_[index].header; }

    // Appends events; the caller adds them in time order (or calls sortByTime).
    void addParamValue(uint32_t time, clap_id id, double value);
    void addParamMod(uint32_t time, clap_id id, double amount);
    void addGesture(uint32_t time, clap_id id, bool begin);
    void addMidi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2);
    void addNoteOn(uint32_t time, int16_t key, double velocity);
    void addTransport(uint32_t time, const clap_event_transport_t& transport);
    // Any event up to the size of the largest core event; larger ones are ignored.
    void add(const clap_event_header_t& event);
    // A stable sort, as hosts must deliver events in time order.
    void sortByTime();

private:
    static uint32_t sizeOf(const clap_input_events* list);
    static const clap_event_header_t* get(const clap_input_events* list, uint32_t index);

    std::vector<EventStorage> events_;
    clap_input_events record_ {};
};

class OutputEventList
{
public:
    OutputEventList();
    // At most `capacity` events are taken; further pushes are refused without allocating.
    explicit OutputEventList(std::size_t capacity);
    OutputEventList(const OutputEventList&) = delete;
    OutputEventList& operator=(const OutputEventList&) = delete;

    const clap_output_events* record() const { return &record_; }

    void clear() { events_.clear(); }
    std::size_t size() const { return events_.size(); }
    const clap_event_header_t& operator[](std::size_t index) const { return events_[index].header; }
    const std::vector<EventStorage>& events() const { return events_; }
    // Events refused because they were malformed or the list was full.
    std::size_t refused() const { return refused_; }

private:
    static bool tryPush(const clap_output_events* list, const clap_event_header_t* event);

    std::vector<EventStorage> events_;
    std::size_t capacity_;
    std::size_t refused_ = 0;
    clap_output_events record_ {};
};

} // namespace tinyhost
