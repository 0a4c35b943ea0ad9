// The editor's side and the audio thread at once, through the adapter: a listener of the core and of
// a parameter attaches and detaches on the main thread while host automation and MIDI controllers move
// parameters on the audio thread in 64-frame blocks. Run under ThreadSanitizer (label "threads").

#include "core/GenericPlugin.h"
#include "host/clap/ClapPluginAdapter.h"
#include "midi/ControllerMapping.h"
#include "params/AbstractPluginParameter.h"
#include "params/FloatPluginParameter.h"
#include "support/ValueAssignable.h"

#include "EventLists.h"
#include "Host.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

using namespace core;
using namespace host;
using namespace params;
using namespace support;

namespace {

constexpr uint32_t kBlock = 64;
constexpr int kController = 20;

// What an editor does with what it hears: counts, and reads the core's state back.
class EditorLikeListener : public PluginListener, public ValueAssignable<float>
{
public:
    explicit EditorLikeListener(GenericPlugin& core)
        : core_(core)
    {
    }
    void pluginNotification(int32_t code, int32_t argument) override
    {
        if (code != PluginListener::ParametersChanged)
            return;
        ++changes;
        lastIndex = argument;
        sawModified = core_.presetSession().state().modified;
    }
    void assign(const float& value) override
    {
        ++values;
        lastValue = value;
    }

    int changes = 0;
    int values = 0;
    int32_t lastIndex = -2;
    float lastValue = -1.0f;
    bool sawModified = false;

private:
    GenericPlugin& core_;
};

struct Buffers
{
    std::array<std::vector<float>, 2> in { std::vector<float>(kBlock), std::vector<float>(kBlock) };
    std::array<std::vector<float>, 2> out { std::vector<float>(kBlock), std::vector<float>(kBlock) };
    std::array<float*, 2> inPointers { in[0].data(), in[1].data() };
    std::array<float*, 2> outPointers { out[0].data(), out[1].data() };
};

class AdapterThreadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        adapter = std::make_unique<ClapPluginAdapter>(host.record());
        ASSERT_TRUE(adapter->init());
        ASSERT_TRUE(adapter->activate(48000.0, 1, kBlock));
        ASSERT_TRUE(adapter->startProcessing());
        GenericPlugin& core = *adapter->core();
        // Two continuous, automatable parameters other than Bypass and Midi State.
        for (int i = 0; i < core.parameterCount() && automated < 0; ++i)
            if (isPlain(core, i))
                automated = i;
        for (int i = automated + 1; i < core.parameterCount() && controlled < 0; ++i)
            if (isPlain(core, i))
                controlled = i;
        ASSERT_GE(controlled, 0);
        ControllerMapSession::mapping().assign(kController, controlled);
        adapter->onMainThread();
        core.presetSession().setModified(false);
    }

    void TearDown() override
    {
        ControllerMapSession::mapping().assign(-1, controlled);
        adapter.reset();
    }

    static bool isPlain(GenericPlugin& core, int index)
    {
        const AbstractPluginParameter* p = core.parameter(index);
        return !p->isList() && p->isAutomatable() && p != core.bypassParameter && p != core.midiStateParameter
            && p->maximum() > p->minimum() && dynamic_cast<const FloatPluginParameter*>(p) != nullptr;
    }

    // The automated parameter's value for block n: it moves every block.
    float automatedValue(uint32_t n) const
    {
        const AbstractPluginParameter& p = *adapter->core()->parameter(automated);
        return p.minimum() + float(1 + n % 7) / 8.0f * (p.maximum() - p.minimum());
    }

    // One 64-frame block with an automation event at frame 0 and a controller message at frame 32.
    void processBlock(uint32_t n, Buffers& buffers, tinyhost::OutputEventList& out)
    {
        tinyhost::InputEventList in;
        in.addParamValue(0, clap_id(automated), automatedValue(n));
        in.addMidi(32, 0xB0, kController, static_cast<uint8_t>(n % 128));
        clap_audio_buffer_t input {};
        input.data32 = buffers.inPointers.data();
        input.channel_count = 2;
        clap_audio_buffer_t output {};
        output.data32 = buffers.outPointers.data();
        output.channel_count = 2;
        clap_process_t call {};
        call.steady_time = -1;
        call.frames_count = kBlock;
        call.audio_inputs = &input;
        call.audio_inputs_count = 1;
        call.audio_outputs = &output;
        call.audio_outputs_count = 1;
        call.in_events = in.record();
        call.out_events = out.record();
        EXPECT_NE(adapter->process(&call), CLAP_PROCESS_ERROR);
    }

    // Runs `blocks` blocks on an audio thread of their own.
    template <typename WhileRunning> void runAudio(uint32_t blocks, WhileRunning&& mainThreadWork)
    {
        std::atomic<bool> done { false };
        std::thread audio([&] {
            Buffers buffers;
            tinyhost::OutputEventList out(4096);
            for (uint32_t n = 0; n < blocks; ++n) {
                out.clear();
                processBlock(n, buffers, out);
                for (const auto& event : out.events())
                    if (event.header.type == CLAP_EVENT_PARAM_VALUE && event.paramValue.param_id == clap_id(controlled))
                        lastHostValue.store(static_cast<float>(event.paramValue.value), std::memory_order_relaxed);
            }
            done.store(true, std::memory_order_release);
        });
        while (!done.load(std::memory_order_acquire))
            mainThreadWork();
        audio.join();
    }

    tinyhost::Host host;
    std::unique_ptr<ClapPluginAdapter> adapter;
    int automated = -1;
    int controlled = -1;
    std::atomic<float> lastHostValue { -1.0f };
};

TEST_F(AdapterThreadsTest, ListenersAttachAndDetachWhileAutomationAndControllersArrive)
{
    GenericPlugin& core = *adapter->core();
    auto& watched = dynamic_cast<FloatPluginParameter&>(*core.parameter(automated));
    constexpr uint32_t kBlocks = 400;

    int heard = 0;
    runAudio(kBlocks, [&] {
        EditorLikeListener editor(core);
        core.changes().addListener(&editor);
        watched.addListener(&editor);
        adapter->onMainThread(); // the host's main-thread callback
        (void)core.presetSession().state().modified;
        watched.removeListener(&editor);
        core.changes().removeListener(&editor);
        heard += editor.changes;
    });
    adapter->onMainThread();

    // Every change arrived: the values of the last block, the host heard of the controller's value,
    // and the preset counts as modified.
    EXPECT_FLOAT_EQ(core.parameter(automated)->value(), automatedValue(kBlocks - 1));
    const float controlledValue = core.parameter(controlled)->value();
    EXPECT_FLOAT_EQ(adapter->processor()->parameter(controlled)->value(), controlledValue);
    EXPECT_FLOAT_EQ(lastHostValue.load(), controlledValue);
    EXPECT_TRUE(core.presetSession().state().modified);
    EXPECT_GT(host.callbackRequests.load(), 0);
    EXPECT_GT(heard, 0);
}

TEST_F(AdapterThreadsTest, ChangesOnTheAudioThreadReachListenersOnTheMainThreadCallback)
{
    GenericPlugin& core = *adapter->core();
    auto& watched = dynamic_cast<FloatPluginParameter&>(*core.parameter(automated));
    EditorLikeListener editor(core);
    core.changes().addListener(&editor);
    watched.addListener(&editor);
    const int requestsBefore = host.callbackRequests.load();

    runAudio(1, [] { std::this_thread::yield(); });
    // Nothing runs on the editor's thread until the host calls back on the main thread.
    EXPECT_EQ(editor.changes, 0);
    EXPECT_EQ(editor.values, 0);
    EXPECT_FALSE(core.presetSession().state().modified);
    EXPECT_GT(host.callbackRequests.load(), requestsBefore);

    adapter->onMainThread();
    EXPECT_GE(editor.changes, 1);
    EXPECT_EQ(editor.values, 1);
    EXPECT_FLOAT_EQ(editor.lastValue, automatedValue(0));
    EXPECT_TRUE(editor.sawModified);
    EXPECT_TRUE(core.presetSession().state().modified);

    // A second callback with nothing new delivers nothing.
    const int changes = editor.changes;
    adapter->onMainThread();
    EXPECT_EQ(editor.changes, changes);

    watched.removeListener(&editor);
    core.changes().removeListener(&editor);
}

} // namespace
