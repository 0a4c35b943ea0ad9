/*
 * Declares, as extern "C" records of data and function pointers, the binary contract between a
 * plug-in and its host: the entry, the two factories, the plug-in and host records, process
 * buffers, events, streams and the extension tables that both sides look up by string id. Each
 * call passes the record itself as its first argument, and a void* member (ctx, plugin_data,
 * host_data, receiver_data, indexer_data, provider_data) lets each side reach its own state from
 * it. Every event record begins with clap_event_header, so a reader dispatches on header.type and
 * then reads the full record. The static_asserts at the end pin sizes and offsets for 64-bit
 * targets, so any change of member order or type fails to compile instead of silently moving a
 * slot.
 */
#pragma once
// Our declaration of the CLAP 1.2.5 binary interface: the entry, the plug-in and preset-discovery
// factories, the plug-in and host records, processing, events, streams and the extensions this
// plug-in offers or asks its host for. Written from the public CLAP documentation; the layouts must
// match what hosts compile against, so every record carries size and offset checks (x86-64 and
// AArch64 LP64/LLP64 alike: pointers 8 bytes, doubles and 64-bit integers 8-byte aligned).
//
// Only the host interface (src/host/clap and the test host) includes this header; the core, the
// signal processing and the editor never see CLAP.

#include <cstddef>
#include <cstdint>

extern "C" {

// ---------------------------------------------------------------------------------------------
// Basic types

struct clap_version
{
    // Three 32-bit members with no padding, hence the 12 bytes checked below; every record that
    // carries a version starts with these 12 bytes.
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
};
using clap_version_t = clap_version;

inline constexpr uint32_t CLAP_VERSION_MAJOR = 1;
inline constexpr uint32_t CLAP_VERSION_MINOR = 2;
inline constexpr uint32_t CLAP_VERSION_REVISION = 5;
// The version this declaration is written against, placed in the descriptor, entry, host and
// indexer records.
inline constexpr clap_version_t CLAP_VERSION = { CLAP_VERSION_MAJOR, CLAP_VERSION_MINOR, CLAP_VERSION_REVISION };

// Versions 0.x were development releases and are not binary compatible.
inline constexpr bool clap_version_is_compatible(clap_version_t v)
{
    // Only major is tested: {1, 9, 0} counts as compatible and {0, 99, 0} does not; minor and
    // revision are never consulted.
    return v.major >= 1;
}

using clap_id = uint32_t;
// The largest 32-bit value is reserved, so usable ids run from 0 to UINT32_MAX - 1.
inline constexpr clap_id CLAP_INVALID_ID = UINT32_MAX;

// Fixed-point musical and real time: value × 2^31.
using clap_beattime = int64_t;
using clap_sectime = int64_t;
// A position is stored as round(value × 2^31). For example, 1.5 beats is 1.5 × 2147483648 =
// 3221225472, and dividing by the factor recovers 1.5. The signed 64 bits allow negative positions
// and about ±4.29 billion whole units.
inline constexpr int64_t CLAP_BEATTIME_FACTOR = int64_t(1) << 31;
inline constexpr int64_t CLAP_SECTIME_FACTOR = int64_t(1) << 31;

// Seconds since 1970-01-01 UTC; 0 means unknown.
using clap_timestamp = uint64_t;
// Because 0 is reserved for unknown, a real timestamp of exactly the epoch cannot be expressed.
inline constexpr clap_timestamp CLAP_TIMESTAMP_UNKNOWN = 0;

// Fixed string buffer sizes of the info records, terminator included.
inline constexpr std::size_t CLAP_NAME_SIZE = 256;
// Path-like buffers hold at most 1023 bytes of text plus the terminator; the parameter module and
// the project location id use this size, while names use CLAP_NAME_SIZE (at most 255 bytes).
inline constexpr std::size_t CLAP_PATH_SIZE = 1024;

struct clap_color
{
    // One byte per channel with alpha first; the four bytes need no padding, which is why track
    // info and location elements can place it at a 4-byte offset.
    uint8_t alpha;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};
using clap_color_t = clap_color;

struct clap_universal_plugin_id
{
    // Two string pointers, 16 bytes, naming a plug-in within a given format.
    const char* abi; // "clap", "vst3", ...
    const char* id;
};
using clap_universal_plugin_id_t = clap_universal_plugin_id;

// ---------------------------------------------------------------------------------------------
// Events

struct clap_event_header
{
    // The header's widest member is 4 bytes, so it is 16 bytes aligned to 4. Records with a
    // pointer or double after it start that member at offset 24 or 32 instead.
    uint32_t size; // of the whole event, header included
    uint32_t time; // sample offset within the process block
    uint16_t space_id; // CLAP_CORE_EVENT_SPACE_ID for the events below
    uint16_t type;
    uint32_t flags; // clap_event_flags
};
using clap_event_header_t = clap_event_header;

// Events from any other space are outside the records declared here, so a reader checks space_id
// before trusting type.
inline constexpr uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

enum clap_event_flags : uint32_t
{
    // Bits of header.flags, combined with |.
    CLAP_EVENT_IS_LIVE = 1u << 0,
    CLAP_EVENT_DONT_RECORD = 1u << 1,
};

enum : uint16_t
{
    // Types 0 to 3 all use clap_event_note, so one record layout serves note on, off, choke and
    // end.
    CLAP_EVENT_NOTE_ON = 0,
    CLAP_EVENT_NOTE_OFF = 1,
    CLAP_EVENT_NOTE_CHOKE = 2,
    CLAP_EVENT_NOTE_END = 3,
    CLAP_EVENT_NOTE_EXPRESSION = 4,
    CLAP_EVENT_PARAM_VALUE = 5,
    CLAP_EVENT_PARAM_MOD = 6,
    CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
    CLAP_EVENT_PARAM_GESTURE_END = 8,
    CLAP_EVENT_TRANSPORT = 9,
    CLAP_EVENT_MIDI = 10,
    CLAP_EVENT_MIDI_SYSEX = 11,
    CLAP_EVENT_MIDI2 = 12,
};

// Note on, off, choke and end. -1 in note_id, port_index, channel or key is a wildcard.
struct clap_event_note
{
    // key ends at offset 26, so 6 bytes of padding put velocity on its 8-byte boundary at 32 and
    // make the record 40 bytes.
    clap_event_header_t header;
    int32_t note_id;
    int16_t port_index;
    int16_t channel; // 0..15
    int16_t key; // 0..127
    double velocity; // 0..1
};
using clap_event_note_t = clap_event_note;

enum : int32_t
{
    // Values for expression_id; each comment gives the range that value takes.
    CLAP_NOTE_EXPRESSION_VOLUME = 0, // linear gain, 0 to 4
    CLAP_NOTE_EXPRESSION_PAN = 1, // 0 left, 0.5 centre, 1 right
    CLAP_NOTE_EXPRESSION_TUNING = 2, // semitones, -120 to 120
    CLAP_NOTE_EXPRESSION_VIBRATO = 3, // 0..1
    CLAP_NOTE_EXPRESSION_EXPRESSION = 4, // 0..1
    CLAP_NOTE_EXPRESSION_BRIGHTNESS = 5, // 0..1
    CLAP_NOTE_EXPRESSION_PRESSURE = 6, // 0..1
};
using clap_note_expression = int32_t;

struct clap_event_note_expression
{
    // The address fields move 4 bytes later than in clap_event_note because expression_id comes
    // first, yet value still lands at 32 and the size stays 40.
    clap_event_header_t header;
    clap_note_expression expression_id;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double value;
};
using clap_event_note_expression_t = clap_event_note_expression;

struct clap_event_param_value
{
    // cookie is 8-byte aligned, so 4 bytes of padding follow param_id at 16; after key (40 to 41),
    // padding again puts value at 48, for 56 bytes in total.
    clap_event_header_t header;
    clap_id param_id;
    void* cookie;
    int32_t note_id; // -1 for all
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double value;
};
using clap_event_param_value_t = clap_event_param_value;

struct clap_event_param_mod
{
    // The same layout as clap_event_param_value with amount in place of value, so the checked
    // offsets match member for member.
    clap_event_header_t header;
    clap_id param_id;
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double amount;
};
using clap_event_param_mod_t = clap_event_param_mod;

struct clap_event_param_gesture
{
    // The header plus one 32-bit id; no 8-byte member follows, so the size is 20, not 24.
    clap_event_header_t header;
    clap_id param_id;
};
using clap_event_param_gesture_t = clap_event_param_gesture;

enum clap_transport_flags : uint32_t
{
    // Bits of clap_event_transport.flags that say which of its timeline, tempo and signature
    // fields hold values, and the playing, recording, loop and pre-roll states.
    CLAP_TRANSPORT_HAS_TEMPO = 1u << 0,
    CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 1u << 1,
    CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 1u << 2,
    CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 1u << 3,
    CLAP_TRANSPORT_IS_PLAYING = 1u << 4,
    CLAP_TRANSPORT_IS_RECORDING = 1u << 5,
    CLAP_TRANSPORT_IS_LOOP_ACTIVE = 1u << 6,
    CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL = 1u << 7,
};

struct clap_event_transport
{
    // flags at 16 is followed by 4 bytes of padding so the 64-bit positions start at 24. Eight
    // 8-byte fields then fill 24 to 95, bar_number takes 96, and the two 16-bit signature fields
    // end exactly at 104.
    clap_event_header_t header;
    uint32_t flags; // clap_transport_flags
    clap_beattime song_pos_beats;
    clap_sectime song_pos_seconds;
    double tempo; // beats per minute
    double tempo_inc; // tempo change per sample until the next transport event
    clap_beattime loop_start_beats;
    clap_beattime loop_end_beats;
    clap_sectime loop_start_seconds;
    clap_sectime loop_end_seconds;
    clap_beattime bar_start;
    int32_t bar_number; // the bar at song position 0 is number 0
    uint16_t tsig_num;
    uint16_t tsig_denom;
};
using clap_event_transport_t = clap_event_transport;

struct clap_event_midi
{
    // The three MIDI bytes follow the 16-bit port index at 18 to 20; the 4-byte alignment pads the
    // record to 24.
    clap_event_header_t header;
    uint16_t port_index;
    uint8_t data[3];
};
using clap_event_midi_t = clap_event_midi;

struct clap_event_midi_sysex
{
    // The sysex bytes are not inside the event: buffer points to size bytes elsewhere. The pointer
    // forces 6 bytes of padding after port_index, so buffer sits at 24.
    clap_event_header_t header;
    uint16_t port_index;
    const uint8_t* buffer;
    uint32_t size;
};
using clap_event_midi_sysex_t = clap_event_midi_sysex;

struct clap_event_midi2
{
    // Four 32-bit words after 2 bytes of padding, at 20 to 35; with no 8-byte member the record is
    // 36 bytes.
    clap_event_header_t header;
    uint16_t port_index;
    uint32_t data[4];
};
using clap_event_midi2_t = clap_event_midi2;

// Events of one process block, sorted by time. [audio-thread]
struct clap_input_events
{
    // A reader calls size once and then get for each index below it, reading each result through
    // its header.
    void* ctx;
    uint32_t (*size)(const clap_input_events* list);
    const clap_event_header_t* (*get)(const clap_input_events* list, uint32_t index);
};
using clap_input_events_t = clap_input_events;

// The host copies the pushed event; false when it could not take it. [audio-thread]
struct clap_output_events
{
    // The event passed to try_push is read through its header, so header.size must cover the whole
    // record being pushed.
    void* ctx;
    bool (*try_push)(const clap_output_events* list, const clap_event_header_t* event);
};
using clap_output_events_t = clap_output_events;

// ---------------------------------------------------------------------------------------------
// Audio buffers and processing

struct clap_audio_buffer
{
    // Each set member points to an array of channel_count channel pointers, each holding
    // frames_count samples of the process block. The 64-bit constant_mask can flag only channels 0
    // to 63: a mask of 0b101 marks channels 0 and 2.
    float** data32; // either data32 or data64 is set
    double** data64;
    uint32_t channel_count;
    uint32_t latency; // of this buffer, in samples
    uint64_t constant_mask; // bit n set: channel n holds one value for the whole block
};
using clap_audio_buffer_t = clap_audio_buffer;

enum : int32_t
{
    // Values a process call returns; 0 is the error result.
    CLAP_PROCESS_ERROR = 0,
    CLAP_PROCESS_CONTINUE = 1,
    CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
    CLAP_PROCESS_TAIL = 3,
    CLAP_PROCESS_SLEEP = 4,
};
using clap_process_status = int32_t;

struct clap_process
{
    // audio_inputs and audio_outputs point to arrays of audio_inputs_count and audio_outputs_count
    // buffer records; the event lists give the block's incoming and outgoing events.
    int64_t steady_time; // sample counter, -1 when unknown
    uint32_t frames_count;
    const clap_event_transport_t* transport; // null for free-running hosts
    const clap_audio_buffer_t* audio_inputs;
    clap_audio_buffer_t* audio_outputs;
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    const clap_input_events_t* in_events;
    const clap_output_events_t* out_events;
};
using clap_process_t = clap_process;

// ---------------------------------------------------------------------------------------------
// Streams (state). Both may transfer fewer bytes than asked; 0 is end of stream, -1 an error.

struct clap_istream
{
    void* ctx;
    // A reader loops until it has what it asked for: a request for 100 bytes may return 60, a
    // second call for the remaining 40 follows, and 0 or -1 ends the loop.
    int64_t (*read)(const clap_istream* stream, void* buffer, uint64_t size);
};
using clap_istream_t = clap_istream;

struct clap_ostream
{
    void* ctx;
    // The same partial-transfer rule applies to writes: the writer repeats with the rest until
    // everything is written or it gets 0 or -1.
    int64_t (*write)(const clap_ostream* stream, const void* buffer, uint64_t size);
};
using clap_ostream_t = clap_ostream;

// ---------------------------------------------------------------------------------------------
// Host

struct clap_host
{
    // 12 bytes of version plus 4 of padding put host_data at 16; five pointer members and four
    // functions then make 88 bytes.
    clap_version_t clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    // The returned pointer is cast by the plug-in to the clap_host_* table that the id names, such
    // as clap_host_params for CLAP_EXT_PARAMS.
    const void* (*get_extension)(const clap_host* host, const char* extension_id); // [thread-safe]
    void (*request_restart)(const clap_host* host); // [thread-safe]
    void (*request_process)(const clap_host* host); // [thread-safe]
    void (*request_callback)(const clap_host* host); // [thread-safe]
};
using clap_host_t = clap_host;

// ---------------------------------------------------------------------------------------------
// Plug-in

struct clap_plugin_descriptor
{
    // features ends with a null pointer, for example { CLAP_PLUGIN_FEATURE_INSTRUMENT, nullptr };
    // a reader walks it until that null.
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features; // null-terminated
};
using clap_plugin_descriptor_t = clap_plugin_descriptor;

// Feature strings a descriptor may list in features.
inline constexpr char CLAP_PLUGIN_FEATURE_INSTRUMENT[] = "instrument";
inline constexpr char CLAP_PLUGIN_FEATURE_AUDIO_EFFECT[] = "audio-effect";
inline constexpr char CLAP_PLUGIN_FEATURE_FILTER[] = "filter";
inline constexpr char CLAP_PLUGIN_FEATURE_DELAY[] = "delay";
inline constexpr char CLAP_PLUGIN_FEATURE_COMPRESSOR[] = "compressor";
inline constexpr char CLAP_PLUGIN_FEATURE_EQUALIZER[] = "equalizer";
inline constexpr char CLAP_PLUGIN_FEATURE_DISTORTION[] = "distortion";
inline constexpr char CLAP_PLUGIN_FEATURE_ANALYZER[] = "analyzer";
inline constexpr char CLAP_PLUGIN_FEATURE_REVERB[] = "reverb";

struct clap_plugin
{
    // Two data pointers and ten functions, 12 slots of 8 bytes, make the 96 bytes checked below;
    // the order of the slots is the contract.
    const clap_plugin_descriptor_t* desc;
    void* plugin_data;
    bool (*init)(const clap_plugin* plugin); // [main-thread]
    void (*destroy)(const clap_plugin* plugin); // [main-thread]
    // The sample rate and the smallest and largest frames_count of later process blocks are fixed
    // here for the whole activation.
    bool (*activate)(const clap_plugin* plugin, double sample_rate, uint32_t min_frames_count,
        uint32_t max_frames_count); // [main-thread]
    void (*deactivate)(const clap_plugin* plugin); // [main-thread]
    bool (*start_processing)(const clap_plugin* plugin); // [audio-thread]
    void (*stop_processing)(const clap_plugin* plugin); // [audio-thread]
    void (*reset)(const clap_plugin* plugin); // [audio-thread]
    clap_process_status (*process)(const clap_plugin* plugin, const clap_process_t* process); // [audio-thread]
    // The returned pointer is cast by the host to the clap_plugin_* table the id names.
    const void* (*get_extension)(const clap_plugin* plugin, const char* id); // [thread-safe]
    void (*on_main_thread)(const clap_plugin* plugin); // [main-thread]
};
using clap_plugin_t = clap_plugin;

// ---------------------------------------------------------------------------------------------
// Entry and plug-in factory

struct clap_plugin_entry
{
    // The 12-byte version is padded to 16, so the three functions sit at 16, 24 and 32.
    clap_version_t clap_version;
    bool (*init)(const char* plugin_path);
    void (*deinit)();
    const void* (*get_factory)(const char* factory_id);
};
using clap_plugin_entry_t = clap_plugin_entry;

// The id a host passes to get_factory to receive a clap_plugin_factory.
inline constexpr char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

struct clap_plugin_factory
{
    // A host enumerates descriptors by index below the count and creates a plug-in by its
    // descriptor id with its own host record.
    uint32_t (*get_plugin_count)(const clap_plugin_factory* factory);
    const clap_plugin_descriptor_t* (*get_plugin_descriptor)(const clap_plugin_factory* factory, uint32_t index);
    const clap_plugin_t* (*create_plugin)(
        const clap_plugin_factory* factory, const clap_host_t* host, const char* plugin_id);
};
using clap_plugin_factory_t = clap_plugin_factory;

// ---------------------------------------------------------------------------------------------
// Preset discovery factory

inline constexpr char CLAP_PRESET_DISCOVERY_FACTORY_ID[] = "clap.preset-discovery-factory/2";
// The draft-era id of the same factory; both ids use the one record layout declared below.
inline constexpr char CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT[] = "clap.preset-discovery-factory/draft-2";

enum : uint32_t
{
    // FILE locations carry a path; PLUGIN locations refer to presets inside the plug-in (see
    // clap_preset_discovery_location).
    CLAP_PRESET_DISCOVERY_LOCATION_FILE = 0,
    CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN = 1,
};
using clap_preset_discovery_location_kind = uint32_t;

enum : uint32_t
{
    // Flag bits for locations, soundpacks and single presets, combined with |.
    CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT = 1u << 0,
    CLAP_PRESET_DISCOVERY_IS_USER_CONTENT = 1u << 1,
    CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT = 1u << 2,
    CLAP_PRESET_DISCOVERY_IS_FAVORITE = 1u << 3,
};

// Receives the metadata of the presets in one location. [main-thread]
struct clap_preset_discovery_metadata_receiver
{
    // receiver_data and ten functions, 88 bytes; the provider calls these on the host's receiver
    // for each preset it finds.
    void* receiver_data;
    void (*on_error)(
        const clap_preset_discovery_metadata_receiver* receiver, int32_t os_error, const char* error_message);
    bool (*begin_preset)(
        const clap_preset_discovery_metadata_receiver* receiver, const char* name, const char* load_key);
    void (*add_plugin_id)(
        const clap_preset_discovery_metadata_receiver* receiver, const clap_universal_plugin_id_t* plugin_id);
    void (*set_soundpack_id)(const clap_preset_discovery_metadata_receiver* receiver, const char* soundpack_id);
    void (*set_flags)(const clap_preset_discovery_metadata_receiver* receiver, uint32_t flags);
    void (*add_creator)(const clap_preset_discovery_metadata_receiver* receiver, const char* creator);
    void (*set_description)(const clap_preset_discovery_metadata_receiver* receiver, const char* description);
    void (*set_timestamps)(const clap_preset_discovery_metadata_receiver* receiver, clap_timestamp creation_time,
        clap_timestamp modification_time);
    void (*add_feature)(const clap_preset_discovery_metadata_receiver* receiver, const char* feature);
    void (*add_extra_info)(const clap_preset_discovery_metadata_receiver* receiver, const char* key, const char* value);
};
using clap_preset_discovery_metadata_receiver_t = clap_preset_discovery_metadata_receiver;

struct clap_preset_discovery_filetype
{
    const char* name;
    const char* description; // may be null
    // Two extension strings of a filetype are compared without the dot, so a preset file named
    // "bright.fxp" matches "fxp".
    const char* file_extension; // without the dot; empty or null matches every file
};
using clap_preset_discovery_filetype_t = clap_preset_discovery_filetype;

struct clap_preset_discovery_location
{
    // After the 4-byte flags, padding puts name at 8; kind at 16 is padded again so location falls
    // at 24, for 32 bytes.
    uint32_t flags;
    const char* name;
    uint32_t kind; // clap_preset_discovery_location_kind
    const char* location; // a path for FILE, null for PLUGIN
};
using clap_preset_discovery_location_t = clap_preset_discovery_location;

struct clap_preset_discovery_soundpack
{
    // flags plus 4 bytes of padding, six string pointers at 8 to 55, and the 64-bit timestamp at
    // 56, for 64 bytes.
    uint32_t flags;
    const char* id;
    const char* name;
    const char* description;
    const char* homepage_url;
    const char* vendor;
    const char* image_path;
    clap_timestamp release_timestamp;
};
using clap_preset_discovery_soundpack_t = clap_preset_discovery_soundpack;

struct clap_preset_discovery_provider_descriptor
{
    // The version padded to 16 bytes, then three string pointers at 16, 24 and 32.
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor; // may be null
};
using clap_preset_discovery_provider_descriptor_t = clap_preset_discovery_provider_descriptor;

struct clap_preset_discovery_provider
{
    // desc and provider_data followed by four functions, 48 bytes.
    const clap_preset_discovery_provider_descriptor_t* desc;
    void* provider_data;
    bool (*init)(const clap_preset_discovery_provider* provider);
    void (*destroy)(const clap_preset_discovery_provider* provider);
    // location_kind takes a clap_preset_discovery_location_kind value and location its path or
    // null, as declared in clap_preset_discovery_location.
    bool (*get_metadata)(const clap_preset_discovery_provider* provider, uint32_t location_kind, const char* location,
        const clap_preset_discovery_metadata_receiver_t* metadata_receiver);
    const void* (*get_extension)(const clap_preset_discovery_provider* provider, const char* extension_id);
};
using clap_preset_discovery_provider_t = clap_preset_discovery_provider;

// The host side of preset discovery, handed to the provider.
struct clap_preset_discovery_indexer
{
    // The version padded to 16, four strings at 16 to 47, indexer_data at 48 and four functions
    // from 56 to 87.
    clap_version_t clap_version;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    void* indexer_data;
    bool (*declare_filetype)(
        const clap_preset_discovery_indexer* indexer, const clap_preset_discovery_filetype_t* filetype);
    bool (*declare_location)(
        const clap_preset_discovery_indexer* indexer, const clap_preset_discovery_location_t* location);
    bool (*declare_soundpack)(
        const clap_preset_discovery_indexer* indexer, const clap_preset_discovery_soundpack_t* soundpack);
    const void* (*get_extension)(const clap_preset_discovery_indexer* indexer, const char* extension_id);
};
using clap_preset_discovery_indexer_t = clap_preset_discovery_indexer;

struct clap_preset_discovery_factory
{
    // The same enumerate-then-create pattern as clap_plugin_factory, but create takes the host's
    // indexer instead of a clap_host.
    uint32_t (*count)(const clap_preset_discovery_factory* factory);
    const clap_preset_discovery_provider_descriptor_t* (*get_descriptor)(
        const clap_preset_discovery_factory* factory, uint32_t index);
    const clap_preset_discovery_provider_t* (*create)(const clap_preset_discovery_factory* factory,
        const clap_preset_discovery_indexer_t* indexer, const char* provider_id);
};
using clap_preset_discovery_factory_t = clap_preset_discovery_factory;

// ---------------------------------------------------------------------------------------------
// Extension: audio ports

inline constexpr char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";
// Values for clap_audio_port_info.port_type.
inline constexpr char CLAP_PORT_MONO[] = "mono";
inline constexpr char CLAP_PORT_STEREO[] = "stereo";
inline constexpr char CLAP_PORT_SURROUND[] = "surround";
inline constexpr char CLAP_PORT_AMBISONIC[] = "ambisonic";

enum : uint32_t
{
    // Port flag bits; the 64-bit flags tell a host whether it may hand this port data64 buffers.
    CLAP_AUDIO_PORT_IS_MAIN = 1u << 0,
    CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1u << 1,
    CLAP_AUDIO_PORT_PREFERS_64BITS = 1u << 2,
    CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1u << 3,
};

struct clap_audio_port_info
{
    // id takes 4 bytes and the 256-byte name follows at 4 to 259; flags and channel_count at 260
    // and 264 leave 268, which is padded to 272 for port_type, and in_place_pair at 280 is padded
    // to 288.
    clap_id id;
    char name[CLAP_NAME_SIZE];
    uint32_t flags;
    uint32_t channel_count;
    const char* port_type; // CLAP_PORT_MONO, CLAP_PORT_STEREO, ... or null
    clap_id in_place_pair; // CLAP_INVALID_ID when none
};
using clap_audio_port_info_t = clap_audio_port_info;

struct clap_plugin_audio_ports
{
    // is_input selects the input or the output list; indexes run below count for the same list.
    uint32_t (*count)(const clap_plugin_t* plugin, bool is_input); // [main-thread]
    bool (*get)(
        const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_audio_port_info_t* info); // [main-thread]
};
using clap_plugin_audio_ports_t = clap_plugin_audio_ports;

enum : uint32_t
{
    // Bits passed to rescan, combined with |; a host may be asked first whether it supports a
    // given bit.
    CLAP_AUDIO_PORTS_RESCAN_NAMES = 1u << 0,
    CLAP_AUDIO_PORTS_RESCAN_FLAGS = 1u << 1,
    CLAP_AUDIO_PORTS_RESCAN_CHANNEL_COUNT = 1u << 2,
    CLAP_AUDIO_PORTS_RESCAN_PORT_TYPE = 1u << 3,
    CLAP_AUDIO_PORTS_RESCAN_IN_PLACE_PAIR = 1u << 4,
    CLAP_AUDIO_PORTS_RESCAN_LIST = 1u << 5,
};

struct clap_host_audio_ports
{
    bool (*is_rescan_flag_supported)(const clap_host_t* host, uint32_t flag);
    void (*rescan)(const clap_host_t* host, uint32_t flags);
};
using clap_host_audio_ports_t = clap_host_audio_ports;

// ---------------------------------------------------------------------------------------------
// Extension: audio port configurations

inline constexpr char CLAP_EXT_AUDIO_PORTS_CONFIG[] = "clap.audio-ports-config";
// Current and draft ids for the configuration-info table.
inline constexpr char CLAP_EXT_AUDIO_PORTS_CONFIG_INFO[] = "clap.audio-ports-config-info/1";
inline constexpr char CLAP_EXT_AUDIO_PORTS_CONFIG_INFO_COMPAT[] = "clap.audio-ports-config-info/draft-0";

struct clap_audio_ports_config
{
    // After id and name (0 to 259), the two counts take 260 and 264, has_main_input 268, then
    // padding aligns the channel count to 272 and the type pointer to 280. The output trio repeats
    // that at 288, 292 and 296, ending at 304.
    clap_id id;
    char name[CLAP_NAME_SIZE];
    uint32_t input_port_count;
    uint32_t output_port_count;
    bool has_main_input;
    uint32_t main_input_channel_count;
    const char* main_input_port_type;
    bool has_main_output;
    uint32_t main_output_channel_count;
    const char* main_output_port_type;
};
using clap_audio_ports_config_t = clap_audio_ports_config;

struct clap_plugin_audio_ports_config
{
    uint32_t (*count)(const clap_plugin_t* plugin); // [main-thread]
    bool (*get)(const clap_plugin_t* plugin, uint32_t index, clap_audio_ports_config_t* config); // [main-thread]
    // Switching configurations is only allowed while the plug-in is deactivated, as the slot's tag
    // says.
    bool (*select)(const clap_plugin_t* plugin, clap_id config_id); // [main-thread, plug-in deactivated]
};
using clap_plugin_audio_ports_config_t = clap_plugin_audio_ports_config;

struct clap_plugin_audio_ports_config_info
{
    // Gives the active configuration's id and port info for any configuration by id, without
    // selecting it.
    clap_id (*current_config)(const clap_plugin_t* plugin);
    bool (*get)(const clap_plugin_t* plugin, clap_id config_id, uint32_t port_index, bool is_input,
        clap_audio_port_info_t* info);
};
using clap_plugin_audio_ports_config_info_t = clap_plugin_audio_ports_config_info;

struct clap_host_audio_ports_config
{
    // The plug-in asks the host to reread its configurations.
    void (*rescan)(const clap_host_t* host);
};
using clap_host_audio_ports_config_t = clap_host_audio_ports_config;

// ---------------------------------------------------------------------------------------------
// Extension: note ports

inline constexpr char CLAP_EXT_NOTE_PORTS[] = "clap.note-ports";

enum : uint32_t
{
    // Bits of supported_dialects; preferred_dialect names one of them.
    CLAP_NOTE_DIALECT_CLAP = 1u << 0,
    CLAP_NOTE_DIALECT_MIDI = 1u << 1,
    CLAP_NOTE_DIALECT_MIDI_MPE = 1u << 2,
    CLAP_NOTE_DIALECT_MIDI2 = 1u << 3,
};

struct clap_note_port_info
{
    // Three 32-bit fields and the 256-byte name at 12; no 8-byte member, so the size is 268.
    clap_id id;
    uint32_t supported_dialects;
    uint32_t preferred_dialect;
    char name[CLAP_NAME_SIZE];
};
using clap_note_port_info_t = clap_note_port_info;

struct clap_plugin_note_ports
{
    // Same enumeration as the audio ports table, with note port records.
    uint32_t (*count)(const clap_plugin_t* plugin, bool is_input); // [main-thread]
    bool (*get)(
        const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_note_port_info_t* info); // [main-thread]
};
using clap_plugin_note_ports_t = clap_plugin_note_ports;

enum : uint32_t
{
    // Flags passed to the host's rescan, combined with |.
    CLAP_NOTE_PORTS_RESCAN_ALL = 1u << 0,
    CLAP_NOTE_PORTS_RESCAN_NAMES = 1u << 1,
};

struct clap_host_note_ports
{
    // Returns a mask of the CLAP_NOTE_DIALECT_* bits the host handles.
    uint32_t (*supported_dialects)(const clap_host_t* host);
    void (*rescan)(const clap_host_t* host, uint32_t flags);
};
using clap_host_note_ports_t = clap_host_note_ports;

// ---------------------------------------------------------------------------------------------
// Extension: parameters

inline constexpr char CLAP_EXT_PARAMS[] = "clap.params";

enum : uint32_t
{
    // Flags combine with |: a stepped, automatable enum is 1 + 32 + 65536 = 65569.
    CLAP_PARAM_IS_STEPPED = 1u << 0,
    CLAP_PARAM_IS_PERIODIC = 1u << 1,
    CLAP_PARAM_IS_HIDDEN = 1u << 2,
    CLAP_PARAM_IS_READONLY = 1u << 3,
    CLAP_PARAM_IS_BYPASS = 1u << 4,
    CLAP_PARAM_IS_AUTOMATABLE = 1u << 5,
    CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 1u << 6,
    CLAP_PARAM_IS_AUTOMATABLE_PER_KEY = 1u << 7,
    CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL = 1u << 8,
    CLAP_PARAM_IS_AUTOMATABLE_PER_PORT = 1u << 9,
    CLAP_PARAM_IS_MODULATABLE = 1u << 10,
    CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID = 1u << 11,
    CLAP_PARAM_IS_MODULATABLE_PER_KEY = 1u << 12,
    CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL = 1u << 13,
    CLAP_PARAM_IS_MODULATABLE_PER_PORT = 1u << 14,
    CLAP_PARAM_REQUIRES_PROCESS = 1u << 15,
    CLAP_PARAM_IS_ENUM = 1u << 16,
};
using clap_param_info_flags = uint32_t;

struct clap_param_info
{
    // id and flags fill 0 to 7, cookie takes 8, name runs 16 to 271 and module 272 to 1295; 1296
    // is already 8-byte aligned, so the three doubles take 1296, 1304 and 1312, for 1320 bytes.
    clap_id id;
    clap_param_info_flags flags;
    void* cookie;
    char name[CLAP_NAME_SIZE];
    char module[CLAP_PATH_SIZE]; // "/"-separated group path
    double min_value;
    double max_value;
    double default_value;
};
using clap_param_info_t = clap_param_info;

struct clap_plugin_params
{
    uint32_t (*count)(const clap_plugin_t* plugin); // [main-thread]
    bool (*get_info)(const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* param_info); // [main-thread]
    bool (*get_value)(const clap_plugin_t* plugin, clap_id param_id, double* out_value); // [main-thread]
    // The text is written into out_buffer, which holds out_buffer_capacity bytes including any
    // terminator.
    bool (*value_to_text)(const clap_plugin_t* plugin, clap_id param_id, double value, char* out_buffer,
        uint32_t out_buffer_capacity); // [main-thread]
    bool (*text_to_value)(const clap_plugin_t* plugin, clap_id param_id, const char* param_value_text,
        double* out_value); // [main-thread]
    // [active ? audio-thread : main-thread]
    void (*flush)(const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out);
};
using clap_plugin_params_t = clap_plugin_params;

enum : uint32_t
{
    // Bits for clap_host_params.rescan, combined with |.
    CLAP_PARAM_RESCAN_VALUES = 1u << 0,
    CLAP_PARAM_RESCAN_TEXT = 1u << 1,
    CLAP_PARAM_RESCAN_INFO = 1u << 2,
    CLAP_PARAM_RESCAN_ALL = 1u << 3,
};
using clap_param_rescan_flags = uint32_t;

enum : uint32_t
{
    // Bits for clap_host_params.clear, combined with |.
    CLAP_PARAM_CLEAR_ALL = 1u << 0,
    CLAP_PARAM_CLEAR_AUTOMATIONS = 1u << 1,
    CLAP_PARAM_CLEAR_MODULATIONS = 1u << 2,
};
using clap_param_clear_flags = uint32_t;

struct clap_host_params
{
    // Functions the plug-in calls on the host for its parameters.
    void (*rescan)(const clap_host_t* host, clap_param_rescan_flags flags); // [main-thread]
    void (*clear)(const clap_host_t* host, clap_id param_id, clap_param_clear_flags flags); // [main-thread]
    void (*request_flush)(const clap_host_t* host); // [thread-safe]
};
using clap_host_params_t = clap_host_params;

// ---------------------------------------------------------------------------------------------
// Extension: state

inline constexpr char CLAP_EXT_STATE[] = "clap.state";

struct clap_plugin_state
{
    // State is written to and read from the host's streams, with the partial-transfer rules above.
    bool (*save)(const clap_plugin_t* plugin, const clap_ostream_t* stream); // [main-thread]
    bool (*load)(const clap_plugin_t* plugin, const clap_istream_t* stream); // [main-thread]
};
using clap_plugin_state_t = clap_plugin_state;

struct clap_host_state
{
    // The plug-in tells the host its state has changed.
    void (*mark_dirty)(const clap_host_t* host); // [main-thread]
};
using clap_host_state_t = clap_host_state;

// ---------------------------------------------------------------------------------------------
// Extensions: latency and tail

inline constexpr char CLAP_EXT_LATENCY[] = "clap.latency";

struct clap_plugin_latency
{
    // The latency is a sample count.
    uint32_t (*get)(const clap_plugin_t* plugin); // [main-thread, plug-in active]
};
using clap_plugin_latency_t = clap_plugin_latency;

struct clap_host_latency
{
    // Callable only while the plug-in is activating, as the tag says.
    void (*changed)(const clap_host_t* host); // [main-thread, during activate]
};
using clap_host_latency_t = clap_host_latency;

inline constexpr char CLAP_EXT_TAIL[] = "clap.tail";

struct clap_plugin_tail
{
    // A tail length in samples.
    uint32_t (*get)(const clap_plugin_t* plugin); // [main-thread, audio-thread]; INT32_MAX is infinite
};
using clap_plugin_tail_t = clap_plugin_tail;

struct clap_host_tail
{
    // Tells the host that the tail length has changed; called from the audio thread.
    void (*changed)(const clap_host_t* host); // [audio-thread]
};
using clap_host_tail_t = clap_host_tail;

// ---------------------------------------------------------------------------------------------
// Extension: editor

inline constexpr char CLAP_EXT_GUI[] = "clap.gui";
// Values of clap_window.api, each selecting which union member holds the handle.
inline constexpr char CLAP_WINDOW_API_WIN32[] = "win32";
inline constexpr char CLAP_WINDOW_API_COCOA[] = "cocoa";
inline constexpr char CLAP_WINDOW_API_X11[] = "x11";
inline constexpr char CLAP_WINDOW_API_WAYLAND[] = "wayland";

using clap_hwnd = void*;
using clap_nsview = void*;
using clap_xwnd = unsigned long;

struct clap_window
{
    // The union takes the size of its largest member, 8 bytes; unsigned long is 8 bytes under LP64
    // but only 4 under LLP64, and the pointer members keep the union at 8 either way, so the
    // record is 16 bytes.
    const char* api;
    union {
        clap_nsview cocoa;
        clap_xwnd x11;
        clap_hwnd win32;
        void* ptr;
    };
};
using clap_window_t = clap_window;

struct clap_gui_resize_hints
{
    // Three bools at 0 to 2 and one byte of padding, so the two ratio terms sit at 4 and 8, for 12
    // bytes.
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    uint32_t aspect_ratio_width;
    uint32_t aspect_ratio_height;
};
using clap_gui_resize_hints_t = clap_gui_resize_hints;

// All functions [main-thread].
struct clap_plugin_gui
{
    // Fifteen function pointers, 120 bytes; the offsets below check that each sits in its own
    // 8-byte slot in this order.
    bool (*is_api_supported)(const clap_plugin_t* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api)(const clap_plugin_t* plugin, const char** api, bool* is_floating);
    bool (*create)(const clap_plugin_t* plugin, const char* api, bool is_floating);
    void (*destroy)(const clap_plugin_t* plugin);
    bool (*set_scale)(const clap_plugin_t* plugin, double scale);
    bool (*get_size)(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*can_resize)(const clap_plugin_t* plugin);
    bool (*get_resize_hints)(const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);
    bool (*adjust_size)(const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*set_size)(const clap_plugin_t* plugin, uint32_t width, uint32_t height);
    // set_parent embeds the editor in a host window and set_transient keeps a floating one above
    // it; each takes a clap_window whose api matches the API passed to create.
    bool (*set_parent)(const clap_plugin_t* plugin, const clap_window_t* window);
    bool (*set_transient)(const clap_plugin_t* plugin, const clap_window_t* window);
    void (*suggest_title)(const clap_plugin_t* plugin, const char* title);
    bool (*show)(const clap_plugin_t* plugin);
    bool (*hide)(const clap_plugin_t* plugin);
};
using clap_plugin_gui_t = clap_plugin_gui;

struct clap_host_gui
{
    // Five functions, 40 bytes, that let the plug-in ask the host for changes to its window.
    void (*resize_hints_changed)(const clap_host_t* host); // [thread-safe]
    bool (*request_resize)(const clap_host_t* host, uint32_t width, uint32_t height); // [thread-safe]
    bool (*request_show)(const clap_host_t* host); // [thread-safe]
    bool (*request_hide)(const clap_host_t* host); // [thread-safe]
    void (*closed)(const clap_host_t* host, bool was_destroyed); // [thread-safe]
};
using clap_host_gui_t = clap_host_gui;

// ---------------------------------------------------------------------------------------------
// Extension: preset load

inline constexpr char CLAP_EXT_PRESET_LOAD[] = "clap.preset-load/2";
// The draft id of the same preset-load table.
inline constexpr char CLAP_EXT_PRESET_LOAD_COMPAT[] = "clap.preset-load.draft/2";

// location_kind, location and load_key take the values declared in preset discovery.
struct clap_plugin_preset_load
{
    // [main-thread]
    bool (*from_location)(
        const clap_plugin_t* plugin, uint32_t location_kind, const char* location, const char* load_key);
};
using clap_plugin_preset_load_t = clap_plugin_preset_load;

// The host side of preset loading.
struct clap_host_preset_load
{
    // [main-thread]
    void (*on_error)(const clap_host_t* host, uint32_t location_kind, const char* location, const char* load_key,
        int32_t os_error, const char* msg);
    // [main-thread]
    void (*loaded)(const clap_host_t* host, uint32_t location_kind, const char* location, const char* load_key);
};
using clap_host_preset_load_t = clap_host_preset_load;

// ---------------------------------------------------------------------------------------------
// Extension: track information

inline constexpr char CLAP_EXT_TRACK_INFO[] = "clap.track-info/1";
// The draft id of the track-info table.
inline constexpr char CLAP_EXT_TRACK_INFO_COMPAT[] = "clap.track-info.draft/1";

enum : uint64_t
{
    // The enum has a 64-bit base, so these values fit the 64-bit flags of clap_track_info.
    CLAP_TRACK_INFO_HAS_TRACK_NAME = 1u << 0,
    CLAP_TRACK_INFO_HAS_TRACK_COLOR = 1u << 1,
    CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL = 1u << 2,
    CLAP_TRACK_INFO_IS_FOR_RETURN_TRACK = 1u << 3,
    CLAP_TRACK_INFO_IS_FOR_BUS = 1u << 4,
    CLAP_TRACK_INFO_IS_FOR_MASTER = 1u << 5,
};

struct clap_track_info
{
    // flags at 0, the name at 8 to 263, color at 264, the channel count at 268 and the type
    // pointer at 272, for 280 bytes.
    uint64_t flags;
    char name[CLAP_NAME_SIZE];
    clap_color_t color;
    int32_t audio_channel_count;
    const char* audio_port_type;
};
using clap_track_info_t = clap_track_info;

struct clap_plugin_track_info
{
    // Called on the plug-in so it can fetch new track information through the host's get.
    void (*changed)(const clap_plugin_t* plugin); // [main-thread]
};
using clap_plugin_track_info_t = clap_plugin_track_info;

struct clap_host_track_info
{
    // Fills the caller's clap_track_info record.
    bool (*get)(const clap_host_t* host, clap_track_info_t* info); // [main-thread]
};
using clap_host_track_info_t = clap_host_track_info;

// ---------------------------------------------------------------------------------------------
// Extension: project location

inline constexpr char CLAP_EXT_PROJECT_LOCATION[] = "clap.project-location/2";

enum : uint32_t
{
    // Element kinds start at 1, so a zeroed element has no valid kind.
    CLAP_PROJECT_LOCATION_PROJECT = 1,
    CLAP_PROJECT_LOCATION_TRACK_GROUP = 2,
    CLAP_PROJECT_LOCATION_TRACK = 3,
    CLAP_PROJECT_LOCATION_DEVICE = 4,
    CLAP_PROJECT_LOCATION_NESTED_DEVICE_CHAIN = 5,
};

// The same element kinds under the names older documentation uses.
enum : uint32_t
{
    // Each older name has the same value as its newer twin, so both spellings compare equal.
    CLAP_PLUGIN_LOCATION_PROJECT = CLAP_PROJECT_LOCATION_PROJECT,
    CLAP_PLUGIN_LOCATION_TRACK_GROUP = CLAP_PROJECT_LOCATION_TRACK_GROUP,
    CLAP_PLUGIN_LOCATION_TRACK = CLAP_PROJECT_LOCATION_TRACK,
    CLAP_PLUGIN_LOCATION_DEVICE = CLAP_PROJECT_LOCATION_DEVICE,
    CLAP_PLUGIN_LOCATION_NESTED_DEVICE_CHAIN = CLAP_PROJECT_LOCATION_NESTED_DEVICE_CHAIN,
};

enum : uint32_t
{
    // Values for clap_project_location_element.track_kind; these also start at 1.
    CLAP_PROJECT_LOCATION_INSTRUMENT_TRACK = 1,
    CLAP_PROJECT_LOCATION_AUDIO_TRACK = 2,
    CLAP_PROJECT_LOCATION_HYBRID_TRACK = 3,
    CLAP_PROJECT_LOCATION_RETURN_TRACK = 4,
    CLAP_PROJECT_LOCATION_MASTER_TRACK = 5,
};

enum : uint64_t
{
    // Bits of the 64-bit element flags.
    CLAP_PROJECT_LOCATION_HAS_INDEX = 1u << 0,
    CLAP_PROJECT_LOCATION_HAS_COLOR = 1u << 1,
};

struct clap_project_location_element
{
    // flags at 0, kind, track_kind and index at 8, 12 and 16, id at 20 to 1043, name at 1044 to
    // 1299 and color at 1300; the 8-byte flags round the size to 1304.
    uint64_t flags; // CLAP_PROJECT_LOCATION_HAS_*
    uint32_t kind; // CLAP_PROJECT_LOCATION_PROJECT ... NESTED_DEVICE_CHAIN
    uint32_t track_kind; // for track elements
    uint32_t index; // within the parent, valid with CLAP_PROJECT_LOCATION_HAS_INDEX
    char id[CLAP_PATH_SIZE];
    char name[CLAP_NAME_SIZE];
    clap_color_t color; // valid with CLAP_PROJECT_LOCATION_HAS_COLOR
};
using clap_project_location_element_t = clap_project_location_element;

struct clap_plugin_project_location
{
    // The path runs from the project down to this device. [main-thread]
    void (*set)(const clap_plugin_t* plugin, const clap_project_location_element_t* path, uint32_t num_elements);
};
using clap_plugin_project_location_t = clap_plugin_project_location;

// ---------------------------------------------------------------------------------------------
// Extension: gain adjustment metering

inline constexpr char CLAP_EXT_GAIN_ADJUSTMENT_METERING[] = "clap.gain-adjustment-metering/0";

// A single getter called from the audio thread; its comment gives the sign and unit.
struct clap_plugin_gain_adjustment_metering
{
    double (*get)(const clap_plugin_t* plugin); // dB, negative for reduction [audio-thread]
};
using clap_plugin_gain_adjustment_metering_t = clap_plugin_gain_adjustment_metering;

// ---------------------------------------------------------------------------------------------
// Host extensions: thread check, context menu, timers, file descriptors

inline constexpr char CLAP_EXT_THREAD_CHECK[] = "clap.thread-check";

struct clap_host_thread_check
{
    // Lets the plug-in check which thread it is on.
    bool (*is_main_thread)(const clap_host_t* host); // [thread-safe]
    bool (*is_audio_thread)(const clap_host_t* host); // [thread-safe]
};
using clap_host_thread_check_t = clap_host_thread_check;

// Current and draft ids of the context-menu extension.
inline constexpr char CLAP_EXT_CONTEXT_MENU[] = "clap.context-menu/1";
inline constexpr char CLAP_EXT_CONTEXT_MENU_COMPAT[] = "clap.context-menu.draft/0";

enum : uint32_t
{
    // A GLOBAL target refers to no particular element; a PARAM target carries a parameter id.
    CLAP_CONTEXT_MENU_TARGET_KIND_GLOBAL = 0,
    CLAP_CONTEXT_MENU_TARGET_KIND_PARAM = 1,
};

struct clap_context_menu_target
{
    // kind and id, 8 bytes.
    uint32_t kind;
    clap_id id;
};
using clap_context_menu_target_t = clap_context_menu_target;

enum : uint32_t
{
    // add_item reads item_data as the record named beside each kind; separators and submenu ends
    // pass none.
    CLAP_CONTEXT_MENU_ITEM_ENTRY = 0, // clap_context_menu_entry
    CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY = 1, // clap_context_menu_check_entry
    CLAP_CONTEXT_MENU_ITEM_SEPARATOR = 2, // no data
    CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU = 3, // clap_context_menu_submenu
    CLAP_CONTEXT_MENU_ITEM_END_SUBMENU = 4, // no data
    CLAP_CONTEXT_MENU_ITEM_TITLE = 5, // clap_context_menu_item_title
};
using clap_context_menu_item_kind_t = uint32_t;

struct clap_context_menu_entry
{
    // label at 0, is_enabled at 8, 3 bytes of padding, action_id at 12, for 16 bytes.
    const char* label;
    bool is_enabled;
    clap_id action_id;
};
using clap_context_menu_entry_t = clap_context_menu_entry;

struct clap_context_menu_check_entry
{
    // The second bool fills byte 9, so action_id stays at 12 and the size stays 16, as in
    // clap_context_menu_entry.
    const char* label;
    bool is_enabled;
    bool is_checked;
    clap_id action_id;
};
using clap_context_menu_check_entry_t = clap_context_menu_check_entry;

struct clap_context_menu_item_title
{
    // A title shown in the menu, with no action.
    const char* title;
    bool is_enabled;
};
using clap_context_menu_item_title_t = clap_context_menu_item_title;

struct clap_context_menu_submenu
{
    // Opens a submenu, closed by an END_SUBMENU item.
    const char* label;
    bool is_enabled;
};
using clap_context_menu_submenu_t = clap_context_menu_submenu;

struct clap_context_menu_builder
{
    // ctx plus two functions; supports answers, per item kind, whether add_item can take it.
    void* ctx;
    bool (*add_item)(
        const clap_context_menu_builder* builder, clap_context_menu_item_kind_t item_kind, const void* item_data);
    bool (*supports)(const clap_context_menu_builder* builder, clap_context_menu_item_kind_t item_kind);
};
using clap_context_menu_builder_t = clap_context_menu_builder;

struct clap_plugin_context_menu
{
    // The plug-in adds its items for a target through the builder, and perform runs the action id
    // one of those items carried.
    bool (*populate)(const clap_plugin_t* plugin, const clap_context_menu_target_t* target,
        const clap_context_menu_builder_t* builder); // [main-thread]
    bool (*perform)(
        const clap_plugin_t* plugin, const clap_context_menu_target_t* target, clap_id action_id); // [main-thread]
};
using clap_plugin_context_menu_t = clap_plugin_context_menu;

struct clap_host_context_menu
{
    // The same pair on the host side, plus a query and a request to show the menu at screen
    // coordinates.
    bool (*populate)(const clap_host_t* host, const clap_context_menu_target_t* target,
        const clap_context_menu_builder_t* builder); // [main-thread]
    bool (*perform)(
        const clap_host_t* host, const clap_context_menu_target_t* target, clap_id action_id); // [main-thread]
    bool (*can_popup)(const clap_host_t* host); // [main-thread]
    bool (*popup)(const clap_host_t* host, const clap_context_menu_target_t* target, int32_t screen_index, int32_t x,
        int32_t y); // [main-thread]
};
using clap_host_context_menu_t = clap_host_context_menu;

inline constexpr char CLAP_EXT_TIMER_SUPPORT[] = "clap.timer-support";

// Called with the id register_timer returned.
struct clap_plugin_timer_support
{
    void (*on_timer)(const clap_plugin_t* plugin, clap_id timer_id); // [main-thread]
};
using clap_plugin_timer_support_t = clap_plugin_timer_support;

struct clap_host_timer_support
{
    // The host writes the new timer's id into timer_id; period_ms sets the interval in
    // milliseconds.
    bool (*register_timer)(const clap_host_t* host, uint32_t period_ms, clap_id* timer_id); // [main-thread]
    bool (*unregister_timer)(const clap_host_t* host, clap_id timer_id); // [main-thread]
};
using clap_host_timer_support_t = clap_host_timer_support;

inline constexpr char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";

enum : uint32_t
{
    // Bits of interest and readiness for a file descriptor, combined with |.
    CLAP_POSIX_FD_READ = 1u << 0,
    CLAP_POSIX_FD_WRITE = 1u << 1,
    CLAP_POSIX_FD_ERROR = 1u << 2,
};
using clap_posix_fd_flags_t = uint32_t;

struct clap_plugin_posix_fd_support
{
    // Called with the bits of the descriptor that are ready.
    void (*on_fd)(const clap_plugin_t* plugin, int fd, clap_posix_fd_flags_t flags); // [main-thread]
};
using clap_plugin_posix_fd_support_t = clap_plugin_posix_fd_support;

struct clap_host_posix_fd_support
{
    // A descriptor is registered with the bits of interest, changed with modify_fd and removed
    // with unregister_fd.
    bool (*register_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags); // [main-thread]
    bool (*modify_fd)(const clap_host_t* host, int fd, clap_posix_fd_flags_t flags); // [main-thread]
    bool (*unregister_fd)(const clap_host_t* host, int fd); // [main-thread]
};
using clap_host_posix_fd_support_t = clap_host_posix_fd_support;

} // extern "C"

// ---------------------------------------------------------------------------------------------
// Layout checks: a wrong size or offset here means a host reads garbage or calls the wrong slot.

#define VERRO_CLAP_LAYOUT(type, member, offset) static_assert(offsetof(type, member) == (offset), #type "." #member)

// Every offset below assumes 8-byte pointers, so a 32-bit build stops here with one clear message
// instead of many offset mismatches.
static_assert(sizeof(void*) == 8, "the CLAP layouts below are checked for 64-bit targets");

// Padding-free records: three 32-bit fields, four bytes, two pointers.
static_assert(sizeof(clap_version) == 12);
static_assert(sizeof(clap_color) == 4);
static_assert(sizeof(clap_universal_plugin_id) == 16);

// Header offsets fix where every event's time, space and type are read.
static_assert(sizeof(clap_event_header) == 16);
VERRO_CLAP_LAYOUT(clap_event_header, time, 4);
VERRO_CLAP_LAYOUT(clap_event_header, space_id, 8);
VERRO_CLAP_LAYOUT(clap_event_header, type, 10);
VERRO_CLAP_LAYOUT(clap_event_header, flags, 12);

// Proves the 6-byte gap before velocity at 32.
static_assert(sizeof(clap_event_note) == 40);
VERRO_CLAP_LAYOUT(clap_event_note, note_id, 16);
VERRO_CLAP_LAYOUT(clap_event_note, port_index, 20);
VERRO_CLAP_LAYOUT(clap_event_note, channel, 22);
VERRO_CLAP_LAYOUT(clap_event_note, key, 24);
VERRO_CLAP_LAYOUT(clap_event_note, velocity, 32);

static_assert(sizeof(clap_event_note_expression) == 40);
VERRO_CLAP_LAYOUT(clap_event_note_expression, expression_id, 16);
VERRO_CLAP_LAYOUT(clap_event_note_expression, note_id, 20);
VERRO_CLAP_LAYOUT(clap_event_note_expression, port_index, 24);
VERRO_CLAP_LAYOUT(clap_event_note_expression, channel, 26);
VERRO_CLAP_LAYOUT(clap_event_note_expression, key, 28);
VERRO_CLAP_LAYOUT(clap_event_note_expression, value, 32);

// The gaps at 20 to 23 and 42 to 47 come from 8-byte alignment of cookie and value.
static_assert(sizeof(clap_event_param_value) == 56);
VERRO_CLAP_LAYOUT(clap_event_param_value, param_id, 16);
VERRO_CLAP_LAYOUT(clap_event_param_value, cookie, 24);
VERRO_CLAP_LAYOUT(clap_event_param_value, note_id, 32);
VERRO_CLAP_LAYOUT(clap_event_param_value, port_index, 36);
VERRO_CLAP_LAYOUT(clap_event_param_value, channel, 38);
VERRO_CLAP_LAYOUT(clap_event_param_value, key, 40);
VERRO_CLAP_LAYOUT(clap_event_param_value, value, 48);

static_assert(sizeof(clap_event_param_mod) == 56);
VERRO_CLAP_LAYOUT(clap_event_param_mod, param_id, 16);
VERRO_CLAP_LAYOUT(clap_event_param_mod, cookie, 24);
VERRO_CLAP_LAYOUT(clap_event_param_mod, note_id, 32);
VERRO_CLAP_LAYOUT(clap_event_param_mod, amount, 48);

// A 20-byte size confirms the gesture record has 4-byte alignment with no tail padding.
static_assert(sizeof(clap_event_param_gesture) == 20);
VERRO_CLAP_LAYOUT(clap_event_param_gesture, param_id, 16);

// The transport record has a single padding gap, at 20 to 23.
static_assert(sizeof(clap_event_transport) == 104);
VERRO_CLAP_LAYOUT(clap_event_transport, flags, 16);
VERRO_CLAP_LAYOUT(clap_event_transport, song_pos_beats, 24);
VERRO_CLAP_LAYOUT(clap_event_transport, song_pos_seconds, 32);
VERRO_CLAP_LAYOUT(clap_event_transport, tempo, 40);
VERRO_CLAP_LAYOUT(clap_event_transport, tempo_inc, 48);
VERRO_CLAP_LAYOUT(clap_event_transport, loop_start_beats, 56);
VERRO_CLAP_LAYOUT(clap_event_transport, loop_end_beats, 64);
VERRO_CLAP_LAYOUT(clap_event_transport, loop_start_seconds, 72);
VERRO_CLAP_LAYOUT(clap_event_transport, loop_end_seconds, 80);
VERRO_CLAP_LAYOUT(clap_event_transport, bar_start, 88);
VERRO_CLAP_LAYOUT(clap_event_transport, bar_number, 96);
VERRO_CLAP_LAYOUT(clap_event_transport, tsig_num, 100);
VERRO_CLAP_LAYOUT(clap_event_transport, tsig_denom, 102);

// The three MIDI bytes at 18 plus one byte of tail padding make 24.
static_assert(sizeof(clap_event_midi) == 24);
VERRO_CLAP_LAYOUT(clap_event_midi, port_index, 16);
VERRO_CLAP_LAYOUT(clap_event_midi, data, 18);

static_assert(sizeof(clap_event_midi_sysex) == 40);
VERRO_CLAP_LAYOUT(clap_event_midi_sysex, port_index, 16);
VERRO_CLAP_LAYOUT(clap_event_midi_sysex, buffer, 24);
VERRO_CLAP_LAYOUT(clap_event_midi_sysex, size, 32);

static_assert(sizeof(clap_event_midi2) == 36);
VERRO_CLAP_LAYOUT(clap_event_midi2, port_index, 16);
VERRO_CLAP_LAYOUT(clap_event_midi2, data, 20);

// Event lists are pure pointer tables: three slots and two slots.
static_assert(sizeof(clap_input_events) == 24);
static_assert(sizeof(clap_output_events) == 16);

// data64 at 8 and the two counts packed at 16 and 20 leave constant_mask on its 8-byte boundary.
static_assert(sizeof(clap_audio_buffer) == 32);
VERRO_CLAP_LAYOUT(clap_audio_buffer, data64, 8);
VERRO_CLAP_LAYOUT(clap_audio_buffer, channel_count, 16);
VERRO_CLAP_LAYOUT(clap_audio_buffer, latency, 20);
VERRO_CLAP_LAYOUT(clap_audio_buffer, constant_mask, 24);

// The gap at 12 to 15 after frames_count puts every pointer from transport on on an 8-byte
// boundary.
static_assert(sizeof(clap_process) == 64);
VERRO_CLAP_LAYOUT(clap_process, frames_count, 8);
VERRO_CLAP_LAYOUT(clap_process, transport, 16);
VERRO_CLAP_LAYOUT(clap_process, audio_inputs, 24);
VERRO_CLAP_LAYOUT(clap_process, audio_outputs, 32);
VERRO_CLAP_LAYOUT(clap_process, audio_inputs_count, 40);
VERRO_CLAP_LAYOUT(clap_process, audio_outputs_count, 44);
VERRO_CLAP_LAYOUT(clap_process, in_events, 48);
VERRO_CLAP_LAYOUT(clap_process, out_events, 56);

static_assert(sizeof(clap_istream) == 16);
static_assert(sizeof(clap_ostream) == 16);

// Checks the 4 bytes of padding after the version that put host_data at 16.
static_assert(sizeof(clap_host) == 88);
VERRO_CLAP_LAYOUT(clap_host, host_data, 16);
VERRO_CLAP_LAYOUT(clap_host, name, 24);
VERRO_CLAP_LAYOUT(clap_host, version, 48);
VERRO_CLAP_LAYOUT(clap_host, get_extension, 56);
VERRO_CLAP_LAYOUT(clap_host, request_restart, 64);
VERRO_CLAP_LAYOUT(clap_host, request_process, 72);
VERRO_CLAP_LAYOUT(clap_host, request_callback, 80);

// The nine pointers after the padded version occupy 16 to 87 in declared order.
static_assert(sizeof(clap_plugin_descriptor) == 88);
VERRO_CLAP_LAYOUT(clap_plugin_descriptor, id, 16);
VERRO_CLAP_LAYOUT(clap_plugin_descriptor, name, 24);
VERRO_CLAP_LAYOUT(clap_plugin_descriptor, vendor, 32);
VERRO_CLAP_LAYOUT(clap_plugin_descriptor, url, 40);
VERRO_CLAP_LAYOUT(clap_plugin_descriptor, manual_url, 48);
VERRO_CLAP_LAYOUT(clap_plugin_descriptor, support_url, 56);
VERRO_CLAP_LAYOUT(clap_plugin_descriptor, version, 64);
VERRO_CLAP_LAYOUT(clap_plugin_descriptor, description, 72);
VERRO_CLAP_LAYOUT(clap_plugin_descriptor, features, 80);

// Every function slot is checked, since a host calls them by position.
static_assert(sizeof(clap_plugin) == 96);
VERRO_CLAP_LAYOUT(clap_plugin, plugin_data, 8);
VERRO_CLAP_LAYOUT(clap_plugin, init, 16);
VERRO_CLAP_LAYOUT(clap_plugin, destroy, 24);
VERRO_CLAP_LAYOUT(clap_plugin, activate, 32);
VERRO_CLAP_LAYOUT(clap_plugin, deactivate, 40);
VERRO_CLAP_LAYOUT(clap_plugin, start_processing, 48);
VERRO_CLAP_LAYOUT(clap_plugin, stop_processing, 56);
VERRO_CLAP_LAYOUT(clap_plugin, reset, 64);
VERRO_CLAP_LAYOUT(clap_plugin, process, 72);
VERRO_CLAP_LAYOUT(clap_plugin, get_extension, 80);
VERRO_CLAP_LAYOUT(clap_plugin, on_main_thread, 88);

// The version is padded to 16 before init.
static_assert(sizeof(clap_plugin_entry) == 40);
VERRO_CLAP_LAYOUT(clap_plugin_entry, init, 16);
VERRO_CLAP_LAYOUT(clap_plugin_entry, deinit, 24);
VERRO_CLAP_LAYOUT(clap_plugin_entry, get_factory, 32);

static_assert(sizeof(clap_plugin_factory) == 24);
VERRO_CLAP_LAYOUT(clap_plugin_factory, get_plugin_descriptor, 8);
VERRO_CLAP_LAYOUT(clap_plugin_factory, create_plugin, 16);

// receiver_data at 0 and ten function slots from 8 to 80.
static_assert(sizeof(clap_preset_discovery_metadata_receiver) == 88);
VERRO_CLAP_LAYOUT(clap_preset_discovery_metadata_receiver, on_error, 8);
VERRO_CLAP_LAYOUT(clap_preset_discovery_metadata_receiver, begin_preset, 16);
VERRO_CLAP_LAYOUT(clap_preset_discovery_metadata_receiver, add_plugin_id, 24);
VERRO_CLAP_LAYOUT(clap_preset_discovery_metadata_receiver, set_soundpack_id, 32);
VERRO_CLAP_LAYOUT(clap_preset_discovery_metadata_receiver, set_flags, 40);
VERRO_CLAP_LAYOUT(clap_preset_discovery_metadata_receiver, add_creator, 48);
VERRO_CLAP_LAYOUT(clap_preset_discovery_metadata_receiver, set_description, 56);
VERRO_CLAP_LAYOUT(clap_preset_discovery_metadata_receiver, set_timestamps, 64);
VERRO_CLAP_LAYOUT(clap_preset_discovery_metadata_receiver, add_feature, 72);
VERRO_CLAP_LAYOUT(clap_preset_discovery_metadata_receiver, add_extra_info, 80);
static_assert(sizeof(clap_preset_discovery_filetype) == 24);
// The padding after flags and after kind moves name to 8 and location to 24.
static_assert(sizeof(clap_preset_discovery_location) == 32);
VERRO_CLAP_LAYOUT(clap_preset_discovery_location, name, 8);
VERRO_CLAP_LAYOUT(clap_preset_discovery_location, kind, 16);
VERRO_CLAP_LAYOUT(clap_preset_discovery_location, location, 24);
static_assert(sizeof(clap_preset_discovery_soundpack) == 64);
VERRO_CLAP_LAYOUT(clap_preset_discovery_soundpack, id, 8);
VERRO_CLAP_LAYOUT(clap_preset_discovery_soundpack, release_timestamp, 56);
static_assert(sizeof(clap_preset_discovery_provider_descriptor) == 40);
VERRO_CLAP_LAYOUT(clap_preset_discovery_provider_descriptor, id, 16);
VERRO_CLAP_LAYOUT(clap_preset_discovery_provider_descriptor, name, 24);
VERRO_CLAP_LAYOUT(clap_preset_discovery_provider_descriptor, vendor, 32);
static_assert(sizeof(clap_preset_discovery_provider) == 48);
VERRO_CLAP_LAYOUT(clap_preset_discovery_provider, init, 16);
VERRO_CLAP_LAYOUT(clap_preset_discovery_provider, destroy, 24);
VERRO_CLAP_LAYOUT(clap_preset_discovery_provider, get_metadata, 32);
VERRO_CLAP_LAYOUT(clap_preset_discovery_provider, get_extension, 40);
// indexer_data at 48 follows the four strings, which start at 16.
static_assert(sizeof(clap_preset_discovery_indexer) == 88);
VERRO_CLAP_LAYOUT(clap_preset_discovery_indexer, name, 16);
VERRO_CLAP_LAYOUT(clap_preset_discovery_indexer, indexer_data, 48);
VERRO_CLAP_LAYOUT(clap_preset_discovery_indexer, declare_filetype, 56);
VERRO_CLAP_LAYOUT(clap_preset_discovery_indexer, declare_location, 64);
VERRO_CLAP_LAYOUT(clap_preset_discovery_indexer, declare_soundpack, 72);
VERRO_CLAP_LAYOUT(clap_preset_discovery_indexer, get_extension, 80);
static_assert(sizeof(clap_preset_discovery_factory) == 24);
VERRO_CLAP_LAYOUT(clap_preset_discovery_factory, get_descriptor, 8);
VERRO_CLAP_LAYOUT(clap_preset_discovery_factory, create, 16);

// The 256-byte name places flags at 260, and the pointer forces padding to 272.
static_assert(sizeof(clap_audio_port_info) == 288);
VERRO_CLAP_LAYOUT(clap_audio_port_info, name, 4);
VERRO_CLAP_LAYOUT(clap_audio_port_info, flags, 260);
VERRO_CLAP_LAYOUT(clap_audio_port_info, channel_count, 264);
VERRO_CLAP_LAYOUT(clap_audio_port_info, port_type, 272);
VERRO_CLAP_LAYOUT(clap_audio_port_info, in_place_pair, 280);
static_assert(sizeof(clap_plugin_audio_ports) == 16);

// Both bools are followed by padding, at 269 to 271 and 289 to 291.
static_assert(sizeof(clap_audio_ports_config) == 304);
VERRO_CLAP_LAYOUT(clap_audio_ports_config, input_port_count, 260);
VERRO_CLAP_LAYOUT(clap_audio_ports_config, output_port_count, 264);
VERRO_CLAP_LAYOUT(clap_audio_ports_config, has_main_input, 268);
VERRO_CLAP_LAYOUT(clap_audio_ports_config, main_input_channel_count, 272);
VERRO_CLAP_LAYOUT(clap_audio_ports_config, main_input_port_type, 280);
VERRO_CLAP_LAYOUT(clap_audio_ports_config, has_main_output, 288);
VERRO_CLAP_LAYOUT(clap_audio_ports_config, main_output_channel_count, 292);
VERRO_CLAP_LAYOUT(clap_audio_ports_config, main_output_port_type, 296);
static_assert(sizeof(clap_plugin_audio_ports_config) == 24);
VERRO_CLAP_LAYOUT(clap_plugin_audio_ports_config, select, 16);

// name starting at 12 confirms no padding among the three ids.
static_assert(sizeof(clap_note_port_info) == 268);
VERRO_CLAP_LAYOUT(clap_note_port_info, supported_dialects, 4);
VERRO_CLAP_LAYOUT(clap_note_port_info, preferred_dialect, 8);
VERRO_CLAP_LAYOUT(clap_note_port_info, name, 12);

// module ends at 1295, so the doubles begin at 1296 with no padding.
static_assert(sizeof(clap_param_info) == 1320);
VERRO_CLAP_LAYOUT(clap_param_info, flags, 4);
VERRO_CLAP_LAYOUT(clap_param_info, cookie, 8);
VERRO_CLAP_LAYOUT(clap_param_info, name, 16);
VERRO_CLAP_LAYOUT(clap_param_info, module, 272);
VERRO_CLAP_LAYOUT(clap_param_info, min_value, 1296);
VERRO_CLAP_LAYOUT(clap_param_info, max_value, 1304);
VERRO_CLAP_LAYOUT(clap_param_info, default_value, 1312);
// Six function slots, checked from the second one on.
static_assert(sizeof(clap_plugin_params) == 48);
VERRO_CLAP_LAYOUT(clap_plugin_params, get_info, 8);
VERRO_CLAP_LAYOUT(clap_plugin_params, get_value, 16);
VERRO_CLAP_LAYOUT(clap_plugin_params, value_to_text, 24);
VERRO_CLAP_LAYOUT(clap_plugin_params, text_to_value, 32);
VERRO_CLAP_LAYOUT(clap_plugin_params, flush, 40);
static_assert(sizeof(clap_host_params) == 24);
VERRO_CLAP_LAYOUT(clap_host_params, clear, 8);
VERRO_CLAP_LAYOUT(clap_host_params, request_flush, 16);

// Extension tables of one or two function slots.
static_assert(sizeof(clap_plugin_state) == 16);
static_assert(sizeof(clap_host_state) == 8);
static_assert(sizeof(clap_plugin_latency) == 8);
static_assert(sizeof(clap_plugin_tail) == 8);

// The union starts at 8, right after the api pointer.
static_assert(sizeof(clap_window) == 16);
VERRO_CLAP_LAYOUT(clap_window, win32, 8);
static_assert(sizeof(clap_gui_resize_hints) == 12);
VERRO_CLAP_LAYOUT(clap_gui_resize_hints, aspect_ratio_width, 4);
VERRO_CLAP_LAYOUT(clap_gui_resize_hints, aspect_ratio_height, 8);
// Fifteen slots of 8 bytes.
static_assert(sizeof(clap_plugin_gui) == 15 * 8);
VERRO_CLAP_LAYOUT(clap_plugin_gui, create, 16);
VERRO_CLAP_LAYOUT(clap_plugin_gui, set_scale, 32);
VERRO_CLAP_LAYOUT(clap_plugin_gui, get_size, 40);
VERRO_CLAP_LAYOUT(clap_plugin_gui, can_resize, 48);
VERRO_CLAP_LAYOUT(clap_plugin_gui, get_resize_hints, 56);
VERRO_CLAP_LAYOUT(clap_plugin_gui, adjust_size, 64);
VERRO_CLAP_LAYOUT(clap_plugin_gui, set_size, 72);
VERRO_CLAP_LAYOUT(clap_plugin_gui, set_parent, 80);
VERRO_CLAP_LAYOUT(clap_plugin_gui, set_transient, 88);
VERRO_CLAP_LAYOUT(clap_plugin_gui, suggest_title, 96);
VERRO_CLAP_LAYOUT(clap_plugin_gui, show, 104);
VERRO_CLAP_LAYOUT(clap_plugin_gui, hide, 112);
// closed is the fifth slot, at 32.
static_assert(sizeof(clap_host_gui) == 40);
VERRO_CLAP_LAYOUT(clap_host_gui, closed, 32);

static_assert(sizeof(clap_plugin_preset_load) == 8);
static_assert(sizeof(clap_host_preset_load) == 16);
VERRO_CLAP_LAYOUT(clap_host_preset_load, loaded, 8);

// The color member at 264 is followed by the channel count at 268 with no gap.
static_assert(sizeof(clap_track_info) == 280);
VERRO_CLAP_LAYOUT(clap_track_info, name, 8);
VERRO_CLAP_LAYOUT(clap_track_info, color, 264);
VERRO_CLAP_LAYOUT(clap_track_info, audio_channel_count, 268);
VERRO_CLAP_LAYOUT(clap_track_info, audio_port_type, 272);

// id at 20 immediately follows index, and name at 1044 follows id's 1024 bytes.
static_assert(sizeof(clap_project_location_element) == 1304);
VERRO_CLAP_LAYOUT(clap_project_location_element, kind, 8);
VERRO_CLAP_LAYOUT(clap_project_location_element, track_kind, 12);
VERRO_CLAP_LAYOUT(clap_project_location_element, index, 16);
VERRO_CLAP_LAYOUT(clap_project_location_element, id, 20);
VERRO_CLAP_LAYOUT(clap_project_location_element, name, 1044);
VERRO_CLAP_LAYOUT(clap_project_location_element, color, 1300);

// Menu records: 4-byte alignment for the target, padding before action_id in both entry kinds.
static_assert(sizeof(clap_context_menu_target) == 8);
static_assert(sizeof(clap_context_menu_entry) == 16);
VERRO_CLAP_LAYOUT(clap_context_menu_entry, is_enabled, 8);
VERRO_CLAP_LAYOUT(clap_context_menu_entry, action_id, 12);
static_assert(sizeof(clap_context_menu_check_entry) == 16);
VERRO_CLAP_LAYOUT(clap_context_menu_check_entry, is_checked, 9);
VERRO_CLAP_LAYOUT(clap_context_menu_check_entry, action_id, 12);
static_assert(sizeof(clap_context_menu_builder) == 24);
static_assert(sizeof(clap_host_context_menu) == 32);
VERRO_CLAP_LAYOUT(clap_host_context_menu, can_popup, 16);
VERRO_CLAP_LAYOUT(clap_host_context_menu, popup, 24);

// Host tables of two or three function slots.
static_assert(sizeof(clap_host_thread_check) == 16);
static_assert(sizeof(clap_host_timer_support) == 16);
static_assert(sizeof(clap_host_posix_fd_support) == 24);
VERRO_CLAP_LAYOUT(clap_host_posix_fd_support, modify_fd, 8);

#undef VERRO_CLAP_LAYOUT
