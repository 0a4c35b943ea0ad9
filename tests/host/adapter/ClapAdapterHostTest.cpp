// The adapter towards its host: extensions offered, changes from the editor and the processor
// reaching the host queue, flush, state, speaker-set changes, project location, and hosts that offer
// no extensions at all.

#include "AdapterTestSupport.h"

#include "host/clap/ClapPluginEditor.h"

#include "StateStreams.h"
#include "host/clap/ClapPluginFactory.h"

#include <cstring>
#include <filesystem>
#include <string>

using namespace core;
using namespace host;

namespace {

// Reads param_id through the value or the gesture layout; any event that is not a value event is
// read as a gesture, which holds for the lists these tests check.
clap_id idOf(const clap_event_header_t& event)
{
    if (event.type == CLAP_EVENT_PARAM_VALUE)
        return reinterpret_cast<const clap_event_param_value_t&>(event).param_id;
    return reinterpret_cast<const clap_event_param_gesture_t&>(event).param_id;
}

TEST_F(AdapterTest, ExtensionsOfferedAndRefused)
{
    // Each of these identifiers must yield a non-null extension, including both the draft and
    // released names of track info and preset load.
    for (const char* id : { "clap.note-ports", "clap.audio-ports", "clap.audio-ports-config", "clap.params",
             "clap.state", "clap.latency", "clap.tail", "clap.track-info/1", "clap.track-info.draft/1",
             "clap.preset-load/2", "clap.preset-load.draft/2", "clap.project-location/2" })
        EXPECT_NE(adapter->plugin()->get_extension(adapter->plugin(), id), nullptr) << id;
    // The editor and the host callbacks that drive it are offered where the system has an editor window.
    const bool editor = ClapPluginEditor::platformApi() != nullptr;
    // The expected result is equal to whether ClapPluginEditor::platformApi() is available, so the
    // same test passes with or without an editor platform.
    for (const char* id : { "clap.gui", "clap.timer-support", "clap.posix-fd-support" })
        EXPECT_EQ(adapter->plugin()->get_extension(adapter->plugin(), id) != nullptr, editor) << id;
    // The product designates no gain-reduction meter.
    for (const char* id : { "clap.audio-ports-config-info/draft-0", "clap.audio-ports-config-info/1",
             "clap.gain-adjustment-metering/0", "clap.params.draft", "", "clap.state " })
        EXPECT_EQ(adapter->plugin()->get_extension(adapter->plugin(), id), nullptr) << id;
    // A null identifier is refused rather than compared.
    EXPECT_EQ(adapter->extension(nullptr), nullptr);
}

// An editor gesture: begin, a value, end; all reach the host in order, the processor follows the
// value, and each step asks the host for a flush.
TEST_F(AdapterTest, EditorGesturesReachTheHostQueueInOrder)
{
    activate();
    const int a = plainParameters()[0];
    // Avoiding both the current value and 0 makes the change observable in core and processor.
    const float value = otherValue(a, core().parameter(a)->value(), 0.0f);
    const int flushesBefore = host.flushRequests.load();
    core().changes().beginGesture(a);
    core().parameter(a)->setValue(value, 0);
    core().changes().endGesture(a);
    // The index equals parameterCount, one past the last parameter, so it neither queues an event
    // nor asks for a flush, which keeps the count at 3.
    core().changes().beginGesture(core().parameterCount()); // unknown: nothing queued
    EXPECT_EQ(host.flushRequests.load() - flushesBefore, 3);
    // The processor follows the editor's value before any process call.
    EXPECT_EQ(processor().parameter(a)->value(), value);

    tinyhost::OutputEventList out(64);
    StereoBlock block(128);
    process(block, 128, nullptr, &out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    // The header sizes equal sizeof(clap_event_param_gesture_t) and, on a 64-bit build,
    // sizeof(clap_event_param_value_t), so the host can step through the list by size.
    EXPECT_EQ(out[0].size, 20u);
    EXPECT_EQ(out[1].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(out[1].size, 56u);
    EXPECT_EQ(out[2].type, CLAP_EVENT_PARAM_GESTURE_END);
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(idOf(out[i]), clap_id(a));
        // Queued editor events are stamped at the first frame of the block that carries them.
        EXPECT_EQ(out[i].time, 0u);
        EXPECT_EQ(out[i].space_id, CLAP_CORE_EVENT_SPACE_ID);
    }
    const auto& event = out.events()[1].paramValue;
    EXPECT_EQ(event.value, double(value));
    // Every -1 here is CLAP's wildcard, so the value applies to the parameter as a whole and not
    // to one note, port, channel or key.
    EXPECT_EQ(event.note_id, -1);
    EXPECT_EQ(event.port_index, -1);
    EXPECT_EQ(event.channel, -1);
    EXPECT_EQ(event.key, -1);
    EXPECT_EQ(event.cookie, nullptr);

    out.clear();
    process(block, 128, nullptr, &out);
    // A second block finds the queue empty.
    EXPECT_EQ(out.size(), 0u); // drained once
}

TEST_F(AdapterTest, ProcessorChangesArePublishedToCoreAndHost)
{
    activate();
    const int a = plainParameters()[0];
    const float value = otherValue(a, core().parameter(a)->value(), 0.0f);
    // Setting the processor's parameter updates the core at once and queues the value for the
    // host.
    processor().parameter(a)->setValue(value, 0); // as MIDI learn does on the audio thread
    EXPECT_EQ(core().parameter(a)->value(), value);
    // A NaN value and an index past the last parameter are both ignored: the core keeps the value
    // set above.
    adapter->publishParameterValue(a, std::nanf(""));
    adapter->publishParameterValue(core().parameterCount(), 1.0f);
    EXPECT_EQ(core().parameter(a)->value(), value);

    tinyhost::OutputEventList out(64);
    // The single value event comes from the processor change; the two refused publish calls add
    // nothing.
    adapter->flush(nullptr, out.record());
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(out.events()[0].paramValue.value, double(value));
}

TEST_F(AdapterTest, MidiFromTheCoreAndNotificationsFromTheProcessor)
{
    processor().clearRecords();
    const uint8_t message[3] = { 0xB0, 21, 64 };
    // The core hands MIDI to the processor synchronously, so the record exists on return.
    core().receiveMidi(message); // as the editor's MIDI learn sends it
    ASSERT_EQ(processor().midi.size(), 1u);
    EXPECT_EQ(processor().midi[0].data[1], 21);

    struct Listener : PluginListener
    {
        std::vector<std::pair<int32_t, int32_t>> received;
        void pluginNotification(int32_t code, int32_t argument) override { received.emplace_back(code, argument); }
    } listener;
    core().changes().addListener(&listener);
    // Called on the main thread, the notification is delivered before postToCore returns.
    adapter->postToCore(PluginListener::ProcessorNotification, 5, 0); // on the main thread: at once
    core().changes().removeListener(&listener);
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0], std::make_pair(int32_t(PluginListener::ProcessorNotification), int32_t(5)));
}

TEST_F(AdapterTest, FlushAppliesEveryParameterEventAndDrainsTheQueue)
{
    const auto [a, b] = plainParameters();
    const float aValue = otherValue(a, core().parameter(a)->value(), 0.0f);
    const float bValue = otherValue(b, core().parameter(b)->value(), 0.0f);
    // The editor gesture is queued before the flush, so the flush is what emits it.
    core().changes().beginGesture(b);
    tinyhost::InputEventList in;
    in.addParamValue(0, clap_id(a), aValue);
    // Frame 37 would be past the end of a block of zero frames; the flush applies it anyway.
    in.addParamValue(37, clap_id(b), bValue); // times mean nothing without audio
    tinyhost::OutputEventList out(64);
    adapter->flush(in.record(), out.record());
    EXPECT_EQ(core().parameter(a)->value(), aValue);
    EXPECT_EQ(processor().parameter(a)->value(), aValue);
    EXPECT_EQ(core().parameter(b)->value(), bValue);
    EXPECT_EQ(processor().parameter(b)->value(), bValue);
    // Only the editor's gesture begin comes out; the two host values are applied without an echo.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    // Host changes are not echoed back to the host.
    out.clear();
    adapter->flush(nullptr, out.record());
    EXPECT_EQ(out.size(), 0u);
}

TEST_F(AdapterTest, ProcessorEqualsCoreAfterStateLoad)
{
    // A second instance takes the state of the first, delivered one byte at a time.
    const auto [a, b] = plainParameters();
    const float aValue = otherValue(a, core().parameter(a)->value(), 0.0f);
    const float bValue = otherValue(b, core().parameter(b)->value(), 0.0f);
    tinyhost::InputEventList in;
    in.addParamValue(0, clap_id(a), aValue);
    in.addParamValue(0, clap_id(b), bValue);
    // A null output list is accepted when there is nothing the host must hear.
    adapter->flush(in.record(), nullptr);
    tinyhost::StateOutputStream saved(3);
    ASSERT_TRUE(adapter->saveState(saved.record()));

    // The second instance shares the same host record, so the host's counters see its rescans.
    ClapPluginAdapter other(host.record());
    ASSERT_TRUE(other.init());
    const int rescansBefore = host.paramRescans;
    // A chunk size of 1 makes loadState gather the state across many one-byte reads.
    tinyhost::StateInputStream stream(saved.data(), 1);
    ASSERT_TRUE(other.loadState(stream.record()));
    EXPECT_GT(host.paramRescans, rescansBefore); // the host hears of the new values
    EXPECT_EQ(other.core()->parameter(a)->value(), aValue);
    EXPECT_EQ(other.core()->parameter(b)->value(), bValue);
    // Every parameter, not only the two moved, must match between processor and core.
    for (int i = 0; i < other.core()->parameterCount(); ++i)
        EXPECT_EQ(other.processor()->parameter(i)->value(), other.core()->parameter(i)->value()) << "parameter " << i;

    // A stream error refuses the load; the processor still mirrors the core.
    tinyhost::StateInputStream failing(saved.data());
    // The stream fails partway through the state.
    failing.failAfter(10);
    EXPECT_FALSE(other.loadState(failing.record()));
    for (int i = 0; i < other.core()->parameterCount(); ++i)
        EXPECT_EQ(other.processor()->parameter(i)->value(), other.core()->parameter(i)->value()) << "parameter " << i;
}

TEST_F(AdapterTest, StateSaveStopsWhenTheHostTakesNothing)
{
    tinyhost::StateOutputStream refusing;
    // The host accepts no bytes at all, so the first write fails and the save reports failure.
    refusing.failAfter(0);
    EXPECT_FALSE(adapter->saveState(refusing.record()));
    // Null streams are refused for both saving and loading.
    EXPECT_FALSE(adapter->saveState(nullptr));
    EXPECT_FALSE(adapter->loadState(nullptr));
}

TEST_F(AdapterTest, CoreRequestsReachTheHost)
{
    activate();
    // A change of every parameter: the processor follows, the host rescans values and flushes.
    const int rescans = host.paramRescans;
    const int flushes = host.flushRequests.load();
    // -1 stands for every parameter and produces exactly one rescan and one flush request.
    adapter->parametersChanged(-1);
    EXPECT_EQ(host.paramRescans, rescans + 1);
    // Only values are rescanned; the parameter list itself is unchanged.
    EXPECT_EQ(host.lastRescanFlags, uint32_t(CLAP_PARAM_RESCAN_VALUES));
    EXPECT_EQ(host.flushRequests.load(), flushes + 1);

    // A preset was loaded: the host hears where from, flushes and marks the project dirty.
    const int loaded = host.presetsLoaded;
    const int dirty = host.stateMarkedDirty.load();
    // Argument 0 counts as a preset load and also marks the project dirty; argument 1 only marks
    // it dirty.
    adapter->stateChanged(0);
    EXPECT_EQ(host.presetsLoaded, loaded + 1);
    EXPECT_EQ(host.stateMarkedDirty.load(), dirty + 1);
    adapter->stateChanged(1);
    EXPECT_EQ(host.presetsLoaded, loaded + 1);
    EXPECT_EQ(host.stateMarkedDirty.load(), dirty + 2);

    // Latency: a restart while active, and the host told at the next activation.
    const int restarts = host.restartRequests.load();
    // While active the adapter can only ask for a restart; the new latency is reported at the next
    // activation.
    adapter->latencyChanged();
    EXPECT_EQ(host.restartRequests.load(), restarts + 1);
    adapter->stopProcessing();
    adapter->deactivate();
    const int latencyChanges = host.latencyChanges.load();
    ASSERT_TRUE(adapter->activate(44100.0, 1, 512));
    EXPECT_EQ(host.latencyChanges.load(), latencyChanges + 1);
    // A second activation reports no further latency change, so the change is told once.
    ASSERT_TRUE(adapter->activate(44100.0, 1, 512));
    EXPECT_EQ(host.latencyChanges.load(), latencyChanges + 1);
}

TEST_F(AdapterTest, SpeakerSetChanges)
{
    GenericPluginProcessor* stereo = adapter->processor();
    // Configuration 1 is the one the adapter starts with, so selecting it again keeps the same
    // processor object.
    EXPECT_TRUE(adapter->selectConfiguration(1)); // the current set keeps its processor
    EXPECT_EQ(adapter->processor(), stereo);
    // Identifier 2 and CLAP_INVALID_ID are both refused.
    EXPECT_FALSE(adapter->selectConfiguration(2));
    EXPECT_FALSE(adapter->selectConfiguration(CLAP_INVALID_ID));

    activate();
    EXPECT_FALSE(adapter->selectConfiguration(0)); // never while processing may run
    adapter->stopProcessing();
    adapter->deactivate();

    const int a = plainParameters()[0];
    const float value = otherValue(a, core().parameter(a)->value(), 0.0f);
    core().parameter(a)->setValue(value, 0);
    // Switching to configuration 0 replaces the processor; its speaker set, parameter values and
    // sample rate are taken from the core.
    ASSERT_TRUE(adapter->selectConfiguration(0));
    EXPECT_EQ(core().speakerSet(), 0);
    EXPECT_EQ(processor().speakerSet(), 0);
    EXPECT_EQ(processor().parameter(a)->value(), value); // the new processor is connected
    EXPECT_EQ(processor().sampleRate(), core().sampleRate());
    clap_audio_port_info_t port {};
    ASSERT_TRUE(adapter->audioPortInfo(0, true, &port));
    // Configuration 0 exposes a single mono channel on the input port.
    EXPECT_EQ(port.channel_count, 1u);
    EXPECT_STREQ(port.port_type, "mono");

    ASSERT_TRUE(adapter->activate(48000.0, 1, 256));
    StereoBlock block(256);
    block.fillNoise(2);
    // Only the first buffer of each side is used, matching the mono port.
    block.input.channel_count = 1;
    block.output.channel_count = 1;
    EXPECT_EQ(process(block, 256), CLAP_PROCESS_CONTINUE);
}

TEST_F(AdapterTest, ProjectLocationGivesTheTrackPositionAndPath)
{
    // The path is project, then track group at index 4, then track at index 9 with a name and
    // colour; only indexed elements enter pathIndices.
    clap_project_location_element_t path[3] {};
    path[0].kind = CLAP_PLUGIN_LOCATION_PROJECT;
    std::strcpy(path[0].id, "project-17");
    path[1].kind = CLAP_PLUGIN_LOCATION_TRACK_GROUP;
    path[1].flags = CLAP_PROJECT_LOCATION_HAS_INDEX;
    path[1].index = 4;
    path[2].kind = CLAP_PLUGIN_LOCATION_TRACK;
    path[2].flags = CLAP_PROJECT_LOCATION_HAS_INDEX | CLAP_PROJECT_LOCATION_HAS_COLOR;
    path[2].index = 9;
    std::strcpy(path[2].name, "Drums");
    path[2].color = { 0xFF, 0x10, 0x20, 0x30 };
    adapter->setProjectLocation(path, 3);

    const InstanceIdentity::TrackContext& context = adapter->trackContext();
    EXPECT_EQ(context.source, 1);
    EXPECT_EQ(context.trackPosition, 1);
    EXPECT_EQ(context.pathIndices, (std::vector<int32_t> { 4, 9 }));
    EXPECT_EQ(context.name, "Drums");
    // The colour fields are alpha, red, green and blue in that order, packed as 0xAARRGGBB: 0xFF,
    // 0x10, 0x20, 0x30 give 0xFF102030.
    EXPECT_EQ(context.colour, 0xFF102030u);
    EXPECT_EQ(context.projectIdentifier, "project-17");

    // Track information from the host is ignored once a project location arrived.
    adapter->trackInfoChanged();
    EXPECT_EQ(adapter->trackContext().source, 1);
    EXPECT_EQ(adapter->trackContext().name, "Drums");
    // A null element array with a non-zero count leaves the earlier location in place.
    adapter->setProjectLocation(nullptr, 2); // a malformed call changes nothing
    EXPECT_EQ(adapter->trackContext().pathIndices, (std::vector<int32_t> { 4, 9 }));
}

TEST_F(AdapterTest, PresetLoadFromAFileTellsTheHostOnce)
{
    const int a = plainParameters()[0];
    const float saved = otherValue(a, core().parameter(a)->value(), 0.0f);
    core().parameter(a)->setValue(saved, 0);
    const std::string path = (std::filesystem::temp_directory_path() / "verro-adapter-test-preset.qwp").string();
    ASSERT_TRUE(core().presetSession().save(path).ok());
    // Moving the value away from the saved one makes the load observable.
    core().parameter(a)->setValue(otherValue(a, saved, 0.0f), 0);

    const int loaded = host.presetsLoaded;
    const int errors = host.presetErrors;
    EXPECT_TRUE(adapter->loadPresetFromLocation(CLAP_PRESET_DISCOVERY_LOCATION_FILE, path.c_str(), nullptr));
    EXPECT_EQ(host.presetsLoaded, loaded + 1);
    EXPECT_EQ(core().parameter(a)->value(), saved);
    EXPECT_EQ(processor().parameter(a)->value(), saved);

    const std::string missing = path + ".missing";
    // A missing file counts one preset error and leaves a message for the host.
    EXPECT_FALSE(adapter->loadPresetFromLocation(CLAP_PRESET_DISCOVERY_LOCATION_FILE, missing.c_str(), nullptr));
    EXPECT_EQ(host.presetErrors, errors + 1);
    EXPECT_FALSE(host.lastPresetError.empty());
    // A plugin location and a null path are both refused, and neither counts as a loaded preset.
    EXPECT_FALSE(adapter->loadPresetFromLocation(CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, path.c_str(), nullptr));
    EXPECT_FALSE(adapter->loadPresetFromLocation(CLAP_PRESET_DISCOVERY_LOCATION_FILE, nullptr, nullptr));
    EXPECT_EQ(host.presetsLoaded, loaded + 1);
    std::filesystem::remove(path);
}

class BareHostTest : public AdapterTest
{
protected:
    // The first Options field is set to false; the test below expects no host extension to be
    // found, so no host counter moves.
    BareHostTest()
        : AdapterTest(tinyhost::Host::Options { false })
    {
    }
};

// Without any host extension the instance still works: editor changes reach the processor, state
// moves, and nothing calls into the host.
TEST_F(BareHostTest, WorksWithoutHostExtensions)
{
    activate();
    const auto [a, b] = plainParameters();
    const float aValue = otherValue(a, core().parameter(a)->value(), 0.0f);
    core().changes().beginGesture(a);
    core().parameter(a)->setValue(aValue, 0);
    core().changes().endGesture(a);
    // Without host extensions the editor's value still reaches the processor directly.
    EXPECT_EQ(processor().parameter(a)->value(), aValue);
    adapter->parametersChanged(-1);
    adapter->stateChanged(0);
    adapter->latencyChanged();
    EXPECT_EQ(host.flushRequests.load(), 0);
    EXPECT_EQ(host.paramRescans, 0);
    EXPECT_EQ(host.stateMarkedDirty.load(), 0);

    tinyhost::OutputEventList out(64);
    StereoBlock block(256);
    block.fillNoise(4);
    EXPECT_EQ(process(block, 256, nullptr, &out), CLAP_PROCESS_CONTINUE);
    // The gestures still reach the host; values go only to hosts with the params extension.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(out[1].type, CLAP_EVENT_PARAM_GESTURE_END);

    tinyhost::StateOutputStream saved;
    ASSERT_TRUE(adapter->saveState(saved.record()));
    tinyhost::StateInputStream stream(saved.data());
    EXPECT_TRUE(adapter->loadState(stream.record()));
}

TEST(ClapPluginAdapterRecord, AHostRecordWithoutFunctionsIsSafe)
{
    // A zeroed host record with only its version: every host function pointer is null.
    clap_host_t bare {};
    bare.clap_version = CLAP_VERSION;
    const clap_plugin_t* plugin = createClapPlugin(&bare);
    ASSERT_NE(plugin, nullptr);
    // from() recovers the adapter stored in plugin_data.
    EXPECT_EQ(ClapPluginAdapter::from(plugin), plugin->plugin_data);
    ASSERT_TRUE(plugin->init(plugin));
    ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 64));
    ClapPluginAdapter& adapter = *ClapPluginAdapter::from(plugin);
    // Each of these calls would reach host functions that are null here; the test passes when none
    // of them is invoked.
    adapter.latencyChanged();
    adapter.parametersChanged(3);
    adapter.stateChanged(0);
    adapter.core()->changes().beginGesture(3);
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
    // A null host record yields no plugin.
    EXPECT_EQ(createClapPlugin(nullptr), nullptr);
}

} // namespace
