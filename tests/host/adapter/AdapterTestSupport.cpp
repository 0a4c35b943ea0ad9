/*
 * Supplies the test program's factory functions so the adapter builds the real core with a
 * RecordingProcessor, redirects on non-Windows systems the XDG folders to a temporary folder for
 * the whole run, and holds the helpers behind AdapterTest. An AdapterTest creates and initialises
 * an adapter in SetUp; tests then call activate() before process(), which drives one CLAP process
 * call over a StereoBlock. RecordingProcessor appends a record to its vectors on each input
 * hand-over, sub-block and MIDI message, then forwards to VeroProcessor, so the product's own
 * processing still runs.
 */
#include "AdapterTestSupport.h"

#include "core/PluginFactory.h"
#include "core/VeroPlugin.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

using namespace core;
using namespace host;
using namespace params;

// The product's factory functions, replaced for this program: the real core and a recording
// processor (the adapter finds both through these two functions).
namespace core {

std::unique_ptr<GenericPlugin> createPluginCore()
{
    return std::make_unique<VeroPlugin>();
}

std::unique_ptr<GenericPluginProcessor> createPluginProcessor(int32_t speakerSet)
{
    return std::make_unique<RecordingProcessor>(speakerSet);
}

} // namespace core

namespace {

#ifndef _WIN32
// Settings, presets and data of the instances go to a private folder, not the user's.
class PrivateFolders : public ::testing::Environment
{
public:
    void SetUp() override
    {
        std::random_device seed;
        // A random suffix keeps concurrent runs of the test program out of each other's folders.
        folder_ = std::filesystem::temp_directory_path() / ("verro-adapter-test-" + std::to_string(seed()));
        std::filesystem::create_directories(folder_ / "Documents");
        // The last argument 1 overwrites any value already set in the environment.
        setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (folder_ / "Documents").c_str(), 1);
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing during teardown.
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path folder_;
};

// Registration runs during static initialisation, before any test; gtest takes ownership of the
// environment object.
[[maybe_unused]] ::testing::Environment* const gFolders = ::testing::AddGlobalTestEnvironment(new PrivateFolders);
#endif

} // namespace

void RecordingProcessor::setInputPointers(const float* const* inputs, int count)
{
    Inputs record;
    record.count = count;
    // Copied from the inherited inputsComplete_ member as it stands when the pointers arrive.
    record.complete = inputsComplete_;
    for (int c = 0; c < count; ++c) {
        // A null channel only clears allPresent and is never read; a present channel's first
        // sample is read, so at least one frame is assumed. With a count of 0 all flags keep their
        // default true.
        if (inputs[c] == nullptr)
            record.allPresent = false;
        else if (inputs[c][0] != 0.0f)
            record.firstSamplesZero = false;
    }
    this->inputs.push_back(record);
    VeroProcessor::setInputPointers(inputs, count);
}

void RecordingProcessor::getOutputs(float** outputs, int count, int frames)
{
    SubBlock record;
    record.frames = frames;
    // When parameter() returns null, for example before watch() was called, the field keeps its
    // default 0.
    if (AbstractPluginParameter* p = parameter(first_))
        record.first = p->value();
    if (AbstractPluginParameter* p = parameter(second_))
        record.second = p->value();
    subBlocks.push_back(record);
    VeroProcessor::getOutputs(outputs, count, frames);
}

void RecordingProcessor::receiveMidi(const MidiEvent& event)
{
    midi.push_back(event);
    VeroProcessor::receiveMidi(event);
}

StereoBlock::StereoBlock(uint32_t frames)
{
    for (size_t c = 0; c < 2; ++c) {
        in[c].assign(frames, 0.0f);
        out[c].assign(frames, 0.0f);
        // The pointer arrays refer into this object's own vectors, so resizing in or out
        // afterwards would leave input and output pointing at freed storage.
        inPointers[c] = in[c].data();
        outPointers[c] = out[c].data();
    }
    input.data32 = inPointers.data();
    input.channel_count = 2;
    output.data32 = outPointers.data();
    output.channel_count = 2;
}

void StereoBlock::fillNoise(uint32_t seed)
{
    // A fixed seed gives the same noise on every run.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> amplitude(-0.5f, 0.5f);
    for (auto& channel : in)
        for (float& sample : channel)
            sample = amplitude(random);
}

void AdapterTest::SetUp()
{
    adapter = std::make_unique<ClapPluginAdapter>(host.record());
    ASSERT_TRUE(adapter->init());
}

void AdapterTest::TearDown()
{
    adapter.reset();
}

void AdapterTest::activate(uint32_t maxFrames)
{
    ASSERT_TRUE(adapter->activate(48000.0, 1, maxFrames));
    ASSERT_TRUE(adapter->startProcessing());
}

clap_process_status AdapterTest::process(StereoBlock& block, uint32_t frames, const tinyhost::InputEventList* in,
    tinyhost::OutputEventList* out, bool withInputs)
{
    tinyhost::InputEventList none;
    tinyhost::OutputEventList sink(1024);
    clap_process_t call {};
    // -1 is CLAP's value for an unknown steady time.
    call.steady_time = -1;
    call.frames_count = frames;
    call.audio_inputs = withInputs ? &block.input : nullptr;
    call.audio_inputs_count = withInputs ? 1 : 0;
    call.audio_outputs = &block.output;
    call.audio_outputs_count = 1;
    // When the caller passes no list, the local empty list or the 1024-event sink stands in, so
    // the adapter never sees a null event list and discarded output does not overflow.
    call.in_events = (in != nullptr ? in : &none)->record();
    call.out_events = (out != nullptr ? out : &sink)->record();
    return adapter->process(&call);
}

std::array<int, 2> AdapterTest::plainParameters()
{
    std::array<int, 2> found { -1, -1 };
    size_t n = 0;
    // Stops after two matches; entries stay -1 when fewer parameters qualify.
    for (int i = 0; i < core().parameterCount() && n < found.size(); ++i) {
        const AbstractPluginParameter* p = core().parameter(i);
        if (p->isList() || !p->isAutomatable() || p == core().bypassParameter || p == core().midiStateParameter
            || p->maximum() <= p->minimum())
            continue;
        found[n++] = i;
    }
    return found;
}

float AdapterTest::otherValue(int index, float avoid, float alsoAvoid)
{
    const AbstractPluginParameter& p = *core().parameter(index);
    // Tries quarter points first; for a range 0 to 1 with avoid 0.25 the result is 0.5.
    for (float fraction : { 0.25f, 0.5f, 0.75f, 0.1f }) {
        const float value = p.minimum() + fraction * (p.maximum() - p.minimum());
        if (value != avoid && value != alsoAvoid)
            return value;
    }
    // Fallback when every tried fraction hits an avoided value.
    return p.maximum();
}
