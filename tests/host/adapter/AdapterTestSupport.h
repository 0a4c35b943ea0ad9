#pragma once
// An adapter driven directly, as a host would, with the product's core and a recording processor
// that remembers what each sub-block saw. The test program replaces the product's factory functions
// so that the adapter creates the recording processor.

#include "core/GenericPlugin.h"
#include "core/VeroProcessor.h"
#include "host/clap/ClapPluginAdapter.h"
#include "params/AbstractPluginParameter.h"

#include "EventLists.h"
#include "Host.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

// The product's processor, recording every sub-block it runs and every MIDI message it decodes.
class RecordingProcessor : public core::VeroProcessor
{
public:
    struct SubBlock
    {
        int frames = 0;
        float first = 0.0f; // value of the first watched parameter during the sub-block
        float second = 0.0f; // value of the second watched parameter
    };
    // What one processBlock call was given as input.
    struct Inputs
    {
        int count = 0;
        bool complete = true; // the adapter reported every announced channel as supplied
        bool allPresent = true; // no channel pointer was null
        bool firstSamplesZero = true;
    };

    explicit RecordingProcessor(int32_t speakerSet)
        : core::VeroProcessor(speakerSet)
    {
    }

    void watch(int first, int second)
    {
        first_ = first;
        second_ = second;
    }
    void clearRecords()
    {
        subBlocks.clear();
        inputs.clear();
        midi.clear();
    }

    std::vector<SubBlock> subBlocks;
    std::vector<Inputs> inputs;
    std::vector<core::MidiEvent> midi;

protected:
    void setInputPointers(const float* const* inputs, int count) override;
    void getOutputs(float** outputs, int count, int frames) override;
    void receiveMidi(const core::MidiEvent& event) override;

private:
    int first_ = -1;
    int second_ = -1;
};

// Stereo buffers for one process call.
struct StereoBlock
{
    explicit StereoBlock(uint32_t frames);
    // Uniform noise in [-0.5, 0.5].
    void fillNoise(uint32_t seed);

    std::array<std::vector<float>, 2> in;
    std::array<std::vector<float>, 2> out;
    std::array<float*, 2> inPointers {};
    std::array<float*, 2> outPointers {};
    clap_audio_buffer_t input {};
    clap_audio_buffer_t output {};
};

class AdapterTest : public ::testing::Test
{
protected:
    AdapterTest() = default;
    explicit AdapterTest(tinyhost::Host::Options options)
        : host(options)
    {
    }

    void SetUp() override;
    void TearDown() override;

    void activate(uint32_t maxFrames = 4096);
    // One process call of `frames` over `block`; without inputs the host supplies no input port.
    clap_process_status process(StereoBlock& block, uint32_t frames, const tinyhost::InputEventList* in = nullptr,
        tinyhost::OutputEventList* out = nullptr, bool withInputs = true);

    core::GenericPlugin& core() { return *adapter->core(); }
    RecordingProcessor& processor() { return dynamic_cast<RecordingProcessor&>(*adapter->processor()); }
    // Two continuous, automatable parameters that are neither Bypass nor Midi State.
    std::array<int, 2> plainParameters();
    // A value of parameter `index` that differs from `avoid` (and from `alsoAvoid`).
    float otherValue(int index, float avoid, float alsoAvoid);

    tinyhost::Host host;
    std::unique_ptr<host::ClapPluginAdapter> adapter;
};
