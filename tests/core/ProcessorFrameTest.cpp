// The processor frame: sub-blocks, queued parameter changes, bypass crossfade, the silent-tail
// countdown and the free-running transport.

#include "core/GenericPluginProcessor.h"
#include "core/VeroProcessor.h"
#include "params/AbstractPluginParameter.h"
#include "params/VeroParameters.h"
#include "wave/Environment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace core;
using namespace params;

namespace {

// A product whose own output is a fixed value for `ringSamples` after the last loud input, then
// silence: enough to watch the frame's crossfade and tail logic from outside.
class TestProcessor : public GenericPluginProcessor, public VeroParameters
{
public:
    // The parameter table is completed only after the VeroParameters base has been built. The rate
    // is fixed at 48 kHz because the bypass test assumes a 2400-sample fade.
    explicit TestProcessor(int32_t speakerSet = 1)
        : GenericPluginProcessor(speakerSet)
        , VeroParameters(*this, info_)
        , wet_(256, 0.0f)
    {
        finishParameterTable();
        setSampleRate(48000.0f);
    }

    // A negative wet level is kept well apart from the dry input of 1.0 used by the tests, so each
    // point on the crossfade can be told apart.
    float wetLevel = -0.5f;
    int ringSamples = 1000;
    // Counts down, one per output frame, the samples of fixed output still owed after the last
    // loud sub-block.
    int ringLeft = 0;
    int outputsPulled = 0;
    int resets = 0;
    std::vector<int> subBlocks;
    std::vector<int> applied;
    std::vector<std::pair<float, float>> tempos;
    std::vector<std::pair<int, int>> events;

protected:
    // Only the first input channel is kept; loudness is judged from it alone.
    void setInputPointers(const float* const* inputs, int count) override { input_ = count > 0 ? inputs[0] : nullptr; }
    // Any sample above 1e-7 in magnitude in this sub-block restarts the ring at ringSamples. Each
    // frame then emits wetLevel while the ring lasts, and zero afterwards. Every output channel
    // points at the same wet_ buffer, which holds 256 floats, so sub-blocks must not exceed 256
    // frames.
    void getOutputs(float** outputs, int count, int frames) override
    {
        ++outputsPulled;
        subBlocks.push_back(frames);
        bool loud = false;
        for (int i = 0; i < frames && input_ != nullptr; ++i)
            loud = loud || std::fabs(input_[i]) > 1e-7f;
        if (loud)
            ringLeft = ringSamples;
        for (int i = 0; i < frames; ++i) {
            wet_[size_t(i)] = ringLeft > 0 ? wetLevel : 0.0f;
            if (ringLeft > 0)
                --ringLeft;
        }
        for (int c = 0; c < count; ++c)
            outputs[c] = wet_.data();
    }
    // Records the index before forwarding, so tests can see when queued changes are applied.
    void applyParameter(int index) override
    {
        applied.push_back(index);
        GenericPluginProcessor::applyParameter(index);
    }
    void environmentReset(int) override { ++resets; }
    void scheduledEvent(int32_t a, int32_t b) override { events.emplace_back(a, b); }
    void tempoChanged(float tempo, float position) override { tempos.emplace_back(tempo, position); }

private:
    const float* input_ = nullptr;
    std::vector<float> wet_;
};

// Runs the processor in place: the input and output pointers address the same vectors, so after
// run() they hold the output.
struct Signal
{
    std::vector<float> left, right;
    explicit Signal(int frames, float value = 0.0f)
        : left(size_t(frames), value)
        , right(size_t(frames), value)
    {
    }
    const float* in[2] = {};
    float* out[2] = {};
    uint32_t run(GenericPluginProcessor& processor, uint32_t flags = 0)
    {
        in[0] = left.data();
        in[1] = right.data();
        out[0] = left.data();
        out[1] = right.data();
        return processor.processBlock(in, 2, out, 2, int(left.size()), flags);
    }
};

// The note at frame 100 ends the first sub-block. The remaining 900 frames split at the 256
// maximum: 256 * 3 = 768, leaving 132.
TEST(ProcessorFrame, SubBlocksNeverExceedTheMaximumAndSplitAtMidi)
{
    TestProcessor processor;
    const uint8_t noteOn[3] = { 0x90, 60, 100 };
    processor.midiEvents().push(100, noteOn);
    Signal signal(1000, 0.25f);
    signal.run(processor);
    EXPECT_EQ(processor.subBlocks, std::vector<int>({ 100, 256, 256, 256, 132 }));
}

TEST(ProcessorFrame, ScheduledEventsSplitSubBlocksAndRunInOrder)
{
    TestProcessor processor;
    ASSERT_TRUE(processor.scheduleEvent(300, 1, 2));
    ASSERT_TRUE(processor.scheduleEvent(300, 3, 4));
    ASSERT_TRUE(processor.scheduleEvent(700, 5, 6));
    // Sound, so that the product runs (silence would put it to sleep).
    Signal first(512, 0.25f);
    first.run(processor);
    // The two events at 300 cut the block after the first 256-frame sub-block, at 256 + 44 = 300,
    // and leave 512 - 300 = 212 frames. The event at 700 falls in the second block, and the
    // position reaches 2 * 512 = 1024.
    EXPECT_EQ(processor.subBlocks, std::vector<int>({ 256, 44, 212 }));
    EXPECT_EQ(processor.events, (std::vector<std::pair<int, int>>({ { 1, 2 }, { 3, 4 } })));
    Signal second(512, 0.25f);
    second.run(processor);
    EXPECT_EQ(processor.events.size(), 3u);
    EXPECT_EQ(processor.samplePosition(), 1024);
    // The ring holds 127 pending entries.
    int accepted = 0;
    while (processor.scheduleEvent(5000, 0, 0) && accepted < 1000)
        ++accepted;
    EXPECT_EQ(accepted, 127);
}

TEST(ProcessorFrame, QueuedChangesAreAppliedAtTheNextBlock)
{
    TestProcessor processor;
    // Drains any changes queued during construction, so that applied shows only this test's
    // change.
    processor.applyQueuedChanges();
    processor.applied.clear();
    AbstractPluginParameter* p = processor.parameter(2);
    // With flag 1 the change is only queued. It reaches applyParameter at the start of the next
    // processBlock, not during setValue.
    p->setValue(p->value() == p->maximum() ? p->minimum() : p->maximum(), 1);
    EXPECT_TRUE(processor.applied.empty());
    Signal signal(64);
    signal.run(processor);
    EXPECT_EQ(processor.applied, std::vector<int>({ 2 }));
}

TEST(ProcessorFrame, BypassCrossfadesOverFiftyMillisecondsAndRestartsTheProduct)
{
    TestProcessor processor;
    // A ring this long keeps the product's output at wetLevel for the whole test.
    processor.ringSamples = 1 << 30;
    ASSERT_NE(processor.bypassParameter, nullptr);
    Signal warm(512, 1.0f);
    warm.run(processor);
    EXPECT_FLOAT_EQ(warm.left.back(), processor.wetLevel);

    processor.bypassParameter->setValue(1.0f, 1);
    const int fade = 2400; // 50 ms at 48 kHz
    Signal on(fade + 256, 1.0f);
    on.run(processor);
    // A straight line from the wet level to the dry signal, then the dry signal.
    for (int i : { 0, fade / 4, fade / 2, fade - 1 }) {
        // The ramp at sample i is (i + 1) / fade, so sample 0 is already 1/2400 of the way and
        // sample 2399 is fully dry. At i = 1199 the ramp is 0.5, giving -0.5 + 0.5 * 1.5 = 0.25.
        const float ramp = float(i + 1) / float(fade);
        EXPECT_NEAR(on.left[size_t(i)], processor.wetLevel + ramp * (1.0f - processor.wetLevel), 1e-3f) << i;
    }
    EXPECT_FLOAT_EQ(on.left[size_t(fade + 10)], 1.0f);
    // Fully bypassed: the product is not run at all.
    const int pulled = processor.outputsPulled;
    Signal still(256, 1.0f);
    still.run(processor);
    EXPECT_EQ(processor.outputsPulled, pulled);

    const int resetsBefore = processor.resets;
    processor.bypassParameter->setValue(0.0f, 1);
    Signal off(fade + 256, 1.0f);
    off.run(processor);
    // Leaving bypass resets the product before it runs again.
    EXPECT_GT(processor.resets, resetsBefore);
    // Sample 1199 is the midpoint of the fade back, where the output is the average of dry and
    // wet: 0.5 * (1 - 0.5) = 0.25.
    EXPECT_NEAR(off.left[size_t(fade / 2 - 1)], 0.5f * (1.0f + processor.wetLevel), 1e-3f);
    EXPECT_FLOAT_EQ(off.left.back(), processor.wetLevel);
}

TEST(ProcessorFrame, SilentInputRunsTheTailOutThenPassesThrough)
{
    TestProcessor processor;
    // The loud block starts a 700-sample ring and spends 256 of it, leaving 444. Quiet blocks then
    // emit 256 and 188 wet samples, so the first two quiet blocks are not silent.
    processor.ringSamples = 700;
    Signal loud(256, 0.5f);
    EXPECT_EQ(loud.run(processor) & GenericPluginProcessor::OutputSilent, 0u);

    uint32_t flags = 0;
    int blocks = 0;
    int pulledWhenSilent = -1;
    for (; blocks < 20; ++blocks) {
        Signal quiet(256);
        flags = quiet.run(processor, GenericPluginProcessor::InputSilent);
        if (flags & GenericPluginProcessor::OutputSilent) {
            pulledWhenSilent = processor.outputsPulled;
            break;
        }
    }
    ASSERT_TRUE(flags & GenericPluginProcessor::OutputSilent);
    EXPECT_GE(blocks, 2); // the 700-sample tail was heard first
    EXPECT_EQ(processor.tailCountdown(), 0);
    Signal quiet(256);
    quiet.run(processor, GenericPluginProcessor::InputSilent);
    // Once the output has gone silent, further silent input does not call getOutputs at all.
    EXPECT_EQ(processor.outputsPulled, pulledWhenSilent);
    // Sound again restarts processing.
    Signal again(256, 0.5f);
    again.run(processor);
    EXPECT_GT(processor.outputsPulled, pulledWhenSilent);
}

TEST(ProcessorFrame, StoppedTransportKeepsAFreeRunningPositionThatWraps)
{
    TestProcessor processor;
    // The last argument marks the transport as running. The following calls pass the same frozen
    // host position with the transport stopped.
    processor.setTransport(120.0f, 255.0f, 0, true);
    Signal block(480);
    block.run(processor);
    // Stopped with a frozen host position: 100 blocks of 480 samples at 120 BPM are two beats.
    for (int i = 0; i < 99; ++i) {
        processor.setTransport(120.0f, 255.0f, 0, false);
        block.run(processor);
    }
    processor.setTransport(120.0f, 255.0f, 0, false);
    EXPECT_NEAR(processor.beatPosition(), 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(processor.tempo(), 120.0f);
    // A tempo of 0 does not replace the last valid tempo.
    processor.setTransport(0.0f, 255.0f, 0, false);
    EXPECT_FLOAT_EQ(processor.tempo(), 120.0f);
}

TEST(ProcessorFrame, SilenceThreshold)
{
    // A magnitude of 1e-7 still counts as silence, while 2e-7 in any channel makes the block loud.
    // A NaN sample also counts as not silent.
    const float quiet[3] = { 1e-7f, -1e-7f, 0.0f };
    const float loud[3] = { 0.0f, 2e-7f, 0.0f };
    const float nan[1] = { NAN };
    const float* a[1] = { quiet };
    const float* b[2] = { quiet, loud };
    const float* c[1] = { nan };
    EXPECT_TRUE(GenericPluginProcessor::isSilent(a, 1, 3));
    EXPECT_FALSE(GenericPluginProcessor::isSilent(b, 2, 3));
    EXPECT_FALSE(GenericPluginProcessor::isSilent(c, 1, 1));
}

TEST(ProcessorFrame, VeroProcessorAtDryMixPassesAudioThroughInPlaceAndOutOfPlace)
{
    // The real product at 0 % wet must return its input bit for bit. The frame counts lie on both
    // sides of the 256 sub-block size and include very short and long blocks.
    VeroProcessor processor(1);
    processor.setSampleRate(44100.0f);
    processor.mix.setValue(0.0f, 1); // 0 % wet: the mixer forwards the dry input unchanged
    for (int frames : { 1, 3, 255, 256, 257, 4096 }) {
        const size_t count = static_cast<size_t>(frames);
        std::vector<float> inL(count), inR(count), outL(count), outR(count);
        for (int i = 0; i < frames; ++i) {
            inL[size_t(i)] = std::sin(0.01f * float(i));
            inR[size_t(i)] = -inL[size_t(i)];
        }
        const float* in[2] = { inL.data(), inR.data() };
        float* out[2] = { outL.data(), outR.data() };
        processor.processBlock(in, 2, out, 2, frames, 0);
        EXPECT_EQ(outL, inL) << frames;
        EXPECT_EQ(outR, inR) << frames;
        // The second pass feeds the output buffers back in as input, which checks the in-place
        // path.
        const float* inPlace[2] = { outL.data(), outR.data() };
        processor.processBlock(inPlace, 2, out, 2, frames, 0);
        EXPECT_EQ(outL, inL) << frames;
    }
}

} // namespace
