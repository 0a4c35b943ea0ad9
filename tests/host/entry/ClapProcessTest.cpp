// Processing of the built plug-in: in place and out of place, any block size, parameter events
// inside blocks, mono and stereo, a bare host, and clean output whatever the input.
#include "PluginInstanceFixture.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

namespace {

using plugin_file::Audio;
using plugin_file::cleanAudio;
using plugin_file::PluginInstanceTest;
using plugin_file::sameAudio;

constexpr double kSampleRate = 48000;
constexpr uint32_t kMaxBlock = 4096;

bool start(tinyhost::PluginInstance& plugin, double sampleRate = kSampleRate)
{
    return plugin.activate(sampleRate, 1, kMaxBlock) && plugin.startProcessing();
}

TEST_F(PluginInstanceTest, InPlaceAndOutOfPlaceGiveTheSameOutput)
{
    const Audio input = Audio::noise(2, 48000);
    tinyhost::Host hostA, hostB;
    auto a = createSeeded(hostA);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(start(*a));
    const Audio outOfPlace = run(*a, input, 256);
    auto b = createSeeded(hostB);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(start(*b));
    const Audio inPlace = run(*b, input, 256, {}, true);
    EXPECT_TRUE(cleanAudio(outOfPlace));
    EXPECT_TRUE(sameAudio(outOfPlace, inPlace));
}

TEST_F(PluginInstanceTest, AnyBlockSizeFromOneTo4096)
{
    ASSERT_TRUE(start(*instance));
    const Audio input = Audio::noise(2, 3 * kMaxBlock);
    for (uint32_t block : { 1u, 2u, 3u, 31u, 64u, 100u, 255u, 256u, 257u, 1000u, 2048u, 4095u, 4096u }) {
        SCOPED_TRACE(block);
        EXPECT_TRUE(cleanAudio(run(*instance, input, block)));
    }
}

// A parameter event at frame t of a block sounds exactly as the same event at the start of a block
// that begins at t: the plug-in splits its blocks at parameter events.
TEST_F(PluginInstanceTest, ParameterEventsSplitTheBlock)
{
    tinyhost::Host hostA, hostB;
    auto a = createSeeded(hostA);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(start(*a));
    const Audio input = Audio::noise(2, 1024, 3);
    const std::vector<std::pair<uint32_t, std::pair<clap_id, double>>> events = {
        { 200, { 79, 0.5 } }, // Output Level
        { 200, { 6, 100.0 } }, // Mix
        { 700, { 80, -1.0 } }, // Output Pan
    };
    const Audio whole = run(*a, input, 1024, events);

    // The same events, with blocks cut at 200 and 700.
    auto other = createSeeded(hostB);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(start(*other));
    Audio cut(2, 1024);
    uint32_t bounds[] = { 0, 200, 700, 1024 };
    std::size_t next = 0;
    for (int b = 0; b < 3; ++b) {
        Audio part(2, bounds[b + 1] - bounds[b]);
        for (int c = 0; c < 2; ++c)
            std::copy(input.channels[c].begin() + bounds[b], input.channels[c].begin() + bounds[b + 1],
                part.channels[c].begin());
        std::vector<std::pair<uint32_t, std::pair<clap_id, double>>> local;
        while (next < events.size() && events[next].first < bounds[b + 1]) {
            local.push_back({ events[next].first - bounds[b], events[next].second });
            ++next;
        }
        const Audio out = run(*other, part, part.frames(), local);
        for (int c = 0; c < 2; ++c)
            std::copy(out.channels[c].begin(), out.channels[c].end(), cut.channels[c].begin() + bounds[b]);
    }
    EXPECT_TRUE(sameAudio(whole, cut, 1e-6f));
    EXPECT_NEAR(a->value(79).value_or(-1), 0.5, 1e-6);
}

TEST_F(PluginInstanceTest, BadEventsAreIgnored)
{
    ASSERT_TRUE(start(*instance));
    const double mixBefore = instance->value(6).value_or(-1);
    Audio audio = Audio::noise(2, 512);
    std::vector<const float*> inputs = { audio.channels[0].data(), audio.channels[1].data() };
    Audio output(2, 512);
    std::vector<float*> outputs = { output.channels[0].data(), output.channels[1].data() };
    tinyhost::InputEventList in;
    in.addParamValue(300, 6, 80.0);
    in.addParamValue(100, 6, 90.0); // earlier than the one before it
    in.addParamValue(10, 9999, 1.0);
    in.addParamValue(20, CLAP_INVALID_ID, 1.0);
    in.addParamValue(30, 6, std::numeric_limits<double>::quiet_NaN());
    in.addParamValue(40, 6, std::numeric_limits<double>::infinity());
    in.addParamValue(5000, 6, 10.0); // beyond the block
    in.addMidi(50, 0xB0, 7, 100);
    in.addNoteOn(60, 60, 1.0);
    tinyhost::OutputEventList out;
    instance->process(inputs.data(), 2, outputs.data(), 2, 512, in, out);
    EXPECT_TRUE(cleanAudio(output));
    const double mix = instance->value(6).value_or(-1);
    EXPECT_FALSE(std::isnan(mix));
    EXPECT_GE(mix, 0.0);
    EXPECT_LE(mix, 100.0);
    (void)mixBefore;
}

TEST_F(PluginInstanceTest, MonoConfiguration)
{
    const auto* configs = instance->extension<clap_plugin_audio_ports_config>(CLAP_EXT_AUDIO_PORTS_CONFIG);
    const auto* ports = instance->extension<clap_plugin_audio_ports>(CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE(configs, nullptr);
    ASSERT_NE(ports, nullptr);
    ASSERT_EQ(configs->count(instance->plugin()), 2u);
    clap_audio_ports_config config {};
    ASSERT_TRUE(configs->get(instance->plugin(), 0, &config));
    EXPECT_STREQ(config.name, "Mono");
    EXPECT_EQ(config.main_input_channel_count, 1u);
    ASSERT_TRUE(configs->get(instance->plugin(), 1, &config));
    EXPECT_STREQ(config.name, "Stereo");
    EXPECT_EQ(config.main_output_channel_count, 2u);
    EXPECT_FALSE(configs->get(instance->plugin(), 2, &config));

    ASSERT_TRUE(configs->select(instance->plugin(), 0));
    for (bool isInput : { true, false }) {
        clap_audio_port_info info {};
        ASSERT_TRUE(ports->get(instance->plugin(), 0, isInput, &info));
        EXPECT_EQ(info.channel_count, 1u);
        EXPECT_STREQ(info.port_type, CLAP_PORT_MONO);
        EXPECT_TRUE(info.flags & CLAP_AUDIO_PORT_IS_MAIN);
    }
    ASSERT_TRUE(start(*instance, 44100));
    const Audio input = Audio::noise(1, 8192);
    EXPECT_TRUE(cleanAudio(run(*instance, input, 512)));

    // Back to stereo while deactivated.
    instance->deactivate();
    ASSERT_TRUE(configs->select(instance->plugin(), 1));
    ASSERT_TRUE(start(*instance, 96000));
    EXPECT_TRUE(cleanAudio(run(*instance, Audio::noise(2, 8192), 333)));
}

TEST_F(PluginInstanceTest, TailAndLatency)
{
    const auto* tail = instance->extension<clap_plugin_tail>(CLAP_EXT_TAIL);
    const auto* latency = instance->extension<clap_plugin_latency>(CLAP_EXT_LATENCY);
    ASSERT_NE(tail, nullptr);
    ASSERT_NE(latency, nullptr);
    EXPECT_EQ(tail->get(instance->plugin()), 2147483647u);
    ASSERT_TRUE(instance->activate(kSampleRate, 1, kMaxBlock));
    EXPECT_LT(latency->get(instance->plugin()), uint32_t(kSampleRate));
}

TEST_F(PluginInstanceTest, WorksWithAHostThatOffersNoExtensions)
{
    tinyhost::Host::Options options;
    options.offerExtensions = false;
    tinyhost::Host bare(options);
    auto plugin = create(bare);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(start(*plugin));
    EXPECT_TRUE(cleanAudio(run(*plugin, Audio::noise(2, 4096), 256, { { 100, { 6, 90.0 } } })));
    std::vector<uint8_t> state;
    ASSERT_TRUE(plugin->saveState(state));
    ASSERT_TRUE(plugin->loadState(state));
    tinyhost::InputEventList in;
    in.addParamValue(0, 0, 0.25);
    tinyhost::OutputEventList out;
    ASSERT_TRUE(plugin->flush(in, out));
    EXPECT_NEAR(plugin->value(0).value_or(-1), 0.25, 1e-6);
}

TEST_F(PluginInstanceTest, NoSubnormalOrNonFiniteOutput)
{
    ASSERT_TRUE(start(*instance));
    // Subnormal input.
    Audio tiny(2, 8192);
    for (auto& channel : tiny.channels)
        for (std::size_t i = 0; i < channel.size(); ++i)
            channel[i] = (i % 2 ? 1 : -1) * std::numeric_limits<float>::denorm_min() * float(1 + i % 1000);
    EXPECT_TRUE(cleanAudio(run(*instance, tiny, 256)));

    // An impulse followed by a long silence, while everything decays.
    Audio impulse(2, 48000 * 4);
    impulse.channels[0][0] = impulse.channels[1][0] = 1.0f;
    EXPECT_TRUE(cleanAudio(run(*instance, impulse, 512)));

    // Non-finite input does not poison what comes after it.
    Audio bad = Audio::noise(2, 512);
    bad.channels[0][10] = std::numeric_limits<float>::quiet_NaN();
    bad.channels[1][20] = std::numeric_limits<float>::infinity();
    run(*instance, bad, 512);
    run(*instance, Audio(2, 48000 * 2), 512);
    EXPECT_TRUE(cleanAudio(run(*instance, Audio::noise(2, 48000), 512)));
}

// A silent instance sleeps once its tail has died away: exact zeros out and CLAP_PROCESS_SLEEP, until
// sound comes in again. It wakes on the first block with sound, loses nothing of the attack and
// sounds as an instance that never slept, with a parameter change made while it slept in effect. The
// instance that never slept gets a hiss at -134 dBFS in the gap, just above the silence threshold.
TEST_F(PluginInstanceTest, SleepsOnceTheTailIsOverAndWakesWithTheSameSound)
{
    constexpr uint32_t kBlock = 256;
    const uint32_t burst = 24000, gap = 48000 * 8, after = 48000 * 2;
    const uint32_t wake = burst + gap;
    Audio silentGap(2, burst + gap + after);
    const Audio first = Audio::noise(2, burst, 3), second = Audio::noise(2, after, 4);
    for (uint32_t c = 0; c < 2; ++c) {
        std::copy(first.channels[c].begin(), first.channels[c].end(), silentGap.channels[c].begin());
        std::copy(second.channels[c].begin(), second.channels[c].end(), silentGap.channels[c].begin() + wake);
    }
    Audio hissGap = silentGap;
    for (auto& channel : hissGap.channels)
        for (uint32_t i = burst; i < wake; ++i)
            channel[i] = (i % 2 ? 2e-7f : -2e-7f);
    // While the first instance sleeps: a longer Space and a brighter tone.
    const std::vector<std::pair<uint32_t, std::pair<clap_id, double>>> events
        = { { burst + 48000 * 6, { 0, 0.7 } }, { burst + 48000 * 6 + 100, { 2, 0.8 } } };

    tinyhost::Host hostA, hostB;
    auto sleeper = createSeeded(hostA);
    auto awake = createSeeded(hostB);
    ASSERT_NE(sleeper, nullptr);
    ASSERT_NE(awake, nullptr);
    ASSERT_TRUE(start(*sleeper));
    ASSERT_TRUE(start(*awake));
    std::vector<clap_process_status> statuses, awakeStatuses;
    const Audio slept = run(*sleeper, silentGap, kBlock, events, false, &statuses);
    const Audio reference = run(*awake, hissGap, kBlock, events, false, &awakeStatuses);

    // It fell asleep inside the gap, stayed asleep to its end, and never slept while sound came in.
    const auto blockOf = [&](uint32_t frame) { return std::size_t(frame / kBlock); };
    std::size_t firstSleep = statuses.size();
    for (std::size_t b = 0; b < statuses.size(); ++b)
        if (statuses[b] == CLAP_PROCESS_SLEEP) {
            firstSleep = b;
            break;
        }
    ASSERT_LT(firstSleep, blockOf(wake));
    EXPECT_GT(firstSleep, blockOf(burst)); // the tail was heard first
    std::cout << "asleep " << double(firstSleep * kBlock - burst) / 48000.0 << " s after the burst\n";
    for (std::size_t b = firstSleep; b < blockOf(wake); ++b)
        ASSERT_EQ(statuses[b], CLAP_PROCESS_SLEEP) << "block " << b;
    for (std::size_t b = blockOf(wake); b < statuses.size(); ++b)
        ASSERT_EQ(statuses[b], CLAP_PROCESS_CONTINUE) << "block " << b;
    for (std::size_t b = 0; b < blockOf(burst); ++b)
        ASSERT_EQ(statuses[b], CLAP_PROCESS_CONTINUE) << "block " << b;
    for (clap_process_status status : awakeStatuses)
        ASSERT_EQ(status, CLAP_PROCESS_CONTINUE);
    for (const auto& channel : slept.channels)
        for (uint32_t i = uint32_t(firstSleep * kBlock); i < wake; ++i)
            ASSERT_EQ(channel[i], 0.0f) << i;

    // The same sound from the first sample of the second burst on. The dry signal and the first
    // reflections are the same sample for sample: nothing of the attack is lost, nothing clicks.
    // Later the reverb's random delay modulation is at another point of its path than in the instance
    // that never slept (it restarts on waking), so the tail is compared by its level: 10 ms windows
    // of each channel within 0.5 dB wherever the tail is above -60 dBFS.
    const uint32_t exactFrames = 48 * 5; // 5 ms
    float worstAttack = 0.0f;
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t i = wake; i < wake + exactFrames; ++i)
            worstAttack = std::max(worstAttack, std::fabs(slept.channels[c][i] - reference.channels[c][i]));
    double worstDb = 0.0;
    const uint32_t window = 480;
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t start = wake; start + window <= slept.frames(); start += window) {
            double a = 0.0, b = 0.0;
            for (uint32_t i = start; i < start + window; ++i) {
                a += double(slept.channels[c][i]) * slept.channels[c][i];
                b += double(reference.channels[c][i]) * reference.channels[c][i];
            }
            if (b / window > 1e-6)
                worstDb = std::max(worstDb, std::fabs(10.0 * std::log10((a + 1e-30) / (b + 1e-30))));
        }
    std::cout << "after waking: largest difference in the first 5 ms " << worstAttack
              << ", largest level difference of 10 ms windows " << worstDb << " dB\n";
    EXPECT_LT(worstAttack, 1e-4f);
    EXPECT_LT(worstDb, 0.5);
    EXPECT_TRUE(cleanAudio(slept));
}

// Every tone knob moved while sound plays, then silence: the tail ends and the instance sleeps,
// whatever stateful stage the knob brought in. Brightness is taken to both of its extremes and back,
// as a user sweeps it.
TEST_F(PluginInstanceTest, SleepsAfterAnyToneKnobMovedDuringSound)
{
    constexpr uint32_t kBlock = 256;
    const uint32_t burst = 24000, gap = 48000 * 20;
    Audio input(2, burst + gap);
    const Audio sound = Audio::noise(2, burst, 5);
    for (uint32_t c = 0; c < 2; ++c)
        std::copy(sound.channels[c].begin(), sound.channels[c].end(), input.channels[c].begin());

    using Moves = std::vector<std::pair<uint32_t, std::pair<clap_id, double>>>;
    const std::vector<std::pair<const char*, Moves>> cases = {
        { "Brightness 0.6", { { 4000, { 2, 0.6 } } } },
        { "Brightness 1", { { 4000, { 2, 1.0 } } } },
        { "Brightness 0 and back", { { 4000, { 2, 0.0 } }, { 12000, { 2, 0.5 } } } },
        { "Brightness 1 and back", { { 4000, { 2, 1.0 } }, { 12000, { 2, 0.5 } } } },
        { "Decay Rate", { { 4000, { 1, 0.14 } } } },
        { "Character", { { 4000, { 3, 0.9 } } } },
        { "Distance", { { 4000, { 4, 0.1 } } } },
        { "Stereo Width", { { 4000, { 5, 1.2 } } } },
    };
    for (const auto& [name, moves] : cases) {
        SCOPED_TRACE(name);
        tinyhost::Host host;
        auto instance = createSeeded(host);
        ASSERT_NE(instance, nullptr);
        ASSERT_TRUE(start(*instance));
        std::vector<clap_process_status> statuses;
        run(*instance, input, kBlock, moves, false, &statuses);
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back(), CLAP_PROCESS_SLEEP);
    }
}

TEST_F(PluginInstanceTest, SampleRatesAndReactivation)
{
    for (double rate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 }) {
        SCOPED_TRACE(rate);
        ASSERT_TRUE(start(*instance, rate));
        EXPECT_TRUE(cleanAudio(run(*instance, Audio::noise(2, 4096), 512)));
        instance->deactivate();
    }
}

} // namespace
