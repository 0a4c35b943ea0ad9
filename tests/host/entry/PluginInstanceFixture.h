#pragma once
// A loaded plug-in file with one initialised instance, and audio helpers for the tests that drive
// whole instances. A library that creates no instance fails every test of the fixture.

#include "ClapLibrary.h"
#include "EventLists.h"
#include "Host.h"
#include "PluginFile.h"
#include "PluginInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace plugin_file {

// Channels of audio, one vector per channel.
struct Audio
{
    std::vector<std::vector<float>> channels;

    Audio(uint32_t channelCount, uint32_t frames)
        : channels(channelCount, std::vector<float>(frames, 0.0f))
    {
    }
    uint32_t channelCount() const { return uint32_t(channels.size()); }
    uint32_t frames() const { return channels.empty() ? 0 : uint32_t(channels[0].size()); }

    static Audio noise(uint32_t channelCount, uint32_t frames, uint32_t seed = 1)
    {
        Audio audio(channelCount, frames);
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> amplitude(-0.5f, 0.5f);
        for (auto& channel : audio.channels)
            for (float& sample : channel)
                sample = amplitude(random);
        return audio;
    }
};

// Sample-exact equality, reporting the first difference.
inline ::testing::AssertionResult sameAudio(const Audio& a, const Audio& b, float tolerance = 0.0f)
{
    if (a.channelCount() != b.channelCount() || a.frames() != b.frames())
        return ::testing::AssertionFailure() << "different shapes";
    for (uint32_t c = 0; c < a.channelCount(); ++c)
        for (uint32_t i = 0; i < a.frames(); ++i)
            if (!(std::fabs(a.channels[c][i] - b.channels[c][i]) <= tolerance))
                return ::testing::AssertionFailure()
                    << "channel " << c << " frame " << i << ": " << a.channels[c][i] << " vs " << b.channels[c][i];
    return ::testing::AssertionSuccess();
}

// Every sample finite and either zero or normal.
inline ::testing::AssertionResult cleanAudio(const Audio& audio)
{
    for (uint32_t c = 0; c < audio.channelCount(); ++c)
        for (uint32_t i = 0; i < audio.frames(); ++i) {
            const float x = audio.channels[c][i];
            const int kind = std::fpclassify(x);
            if (kind == FP_NAN || kind == FP_INFINITE || kind == FP_SUBNORMAL)
                return ::testing::AssertionFailure() << "channel " << c << " frame " << i << ": " << x;
        }
    return ::testing::AssertionSuccess();
}

class PluginInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        library = load();
        ASSERT_NE(library, nullptr);
        instance = create(host);
        ASSERT_NE(instance, nullptr) << "the plug-in file created no instance";
    }

    std::unique_ptr<tinyhost::PluginInstance> create(tinyhost::Host& forHost)
    {
        std::string error;
        return tinyhost::PluginInstance::create(*library, forHost, error);
    }

    // Random modulators seed from the C library's generator, which all instances in a process share:
    // instances that must sound alike are each created right after seeding it the same way.
    std::unique_ptr<tinyhost::PluginInstance> createSeeded(tinyhost::Host& forHost, unsigned seed = 7)
    {
        std::srand(seed);
        return create(forHost);
    }

    // Processes `input` (or in place when `inPlace`) in blocks of `blockSize`, with `events` placed by
    // absolute frame; returns the output. `statuses` receives what every process call returned.
    static Audio run(tinyhost::PluginInstance& plugin, const Audio& input, uint32_t blockSize,
        const std::vector<std::pair<uint32_t, std::pair<clap_id, double>>>& events = {}, bool inPlace = false,
        std::vector<clap_process_status>* statuses = nullptr)
    {
        Audio output = input;
        Audio source = input;
        tinyhost::InputEventList in(events.size());
        tinyhost::OutputEventList out(1024);
        std::vector<const float*> inputs(input.channelCount());
        std::vector<float*> outputs(input.channelCount());
        std::size_t next = 0;
        for (uint32_t start = 0; start < input.frames(); start += blockSize) {
            const uint32_t frames = std::min(blockSize, input.frames() - start);
            in.clear();
            out.clear();
            while (next < events.size() && events[next].first < start + frames) {
                in.addParamValue(events[next].first - start, events[next].second.first, events[next].second.second);
                ++next;
            }
            for (uint32_t c = 0; c < input.channelCount(); ++c) {
                outputs[c] = output.channels[c].data() + start;
                inputs[c] = inPlace ? outputs[c] : source.channels[c].data() + start;
            }
            const clap_process_status status = plugin.process(
                inputs.data(), input.channelCount(), outputs.data(), input.channelCount(), frames, in, out);
            if (statuses != nullptr)
                statuses->push_back(status);
        }
        return output;
    }

    // Members in this order: the instance goes before its host and library.
    std::unique_ptr<tinyhost::ClapLibrary> library;
    tinyhost::Host host;
    std::unique_ptr<tinyhost::PluginInstance> instance;
};

} // namespace plugin_file
