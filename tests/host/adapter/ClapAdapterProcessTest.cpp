// Processing through the adapter: where blocks are split, what each segment sees, the input silence
// rules, MIDI and notes, the output constant mask and the floating-point mode.

#include "AdapterTestSupport.h"

#include <cmath>
#include <cstdint>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

using namespace params;

namespace {

TEST_F(AdapterTest, ParameterEventsSplitTheBlockAndBothAtTheSameTimeApplyBeforeTheNextSegment)
{
    activate();
    const auto [a, b] = plainParameters();
    ASSERT_GE(b, 0);
    const float aBefore = core().parameter(a)->value();
    const float bBefore = core().parameter(b)->value();
    const float aAtZero = otherValue(a, aBefore, aBefore);
    const float aLater = otherValue(a, aBefore, aAtZero);
    const float bLater = otherValue(b, bBefore, bBefore);
    processor().watch(a, b);
    processor().clearRecords();

    tinyhost::InputEventList in;
    in.addParamValue(0, clap_id(a), aAtZero);
    in.addParamValue(100, clap_id(a), aLater);
    in.addParamValue(100, clap_id(b), bLater);
    StereoBlock block(512);
    block.fillNoise(7);
    EXPECT_EQ(process(block, 512, &in), CLAP_PROCESS_CONTINUE);

    int firstSegment = 0;
    int secondSegment = 0;
    for (const auto& sub : processor().subBlocks) {
        if (sub.first == aAtZero && sub.second == bBefore)
            firstSegment += sub.frames;
        else if (sub.first == aLater && sub.second == bLater)
            secondSegment += sub.frames;
        else
            ADD_FAILURE() << "a sub-block of " << sub.frames << " frames saw only one of the two events at 100";
    }
    EXPECT_EQ(firstSegment, 100);
    EXPECT_EQ(secondSegment, 412);
    EXPECT_EQ(core().parameter(a)->value(), aLater);
    EXPECT_EQ(processor().parameter(b)->value(), bLater);
}

TEST_F(AdapterTest, EventsOutOfOrderUnknownOrNotANumberTouchNothing)
{
    activate();
    const auto [a, b] = plainParameters();
    const float before = core().parameter(a)->value();
    const float first = otherValue(a, before, before);
    const float second = otherValue(a, before, first);
    const float stray = otherValue(a, first, second);
    processor().watch(a, b);
    processor().clearRecords();

    tinyhost::InputEventList in;
    in.addParamValue(0, clap_id(a), first);
    in.addParamValue(200, clap_id(a), second);
    in.addParamValue(100, clap_id(a), stray); // earlier than the event before it
    in.addParamValue(300, clap_id(a), std::nan("")); // not a number
    in.addParamValue(300, clap_id(a), INFINITY); // not finite
    in.addParamValue(300, clap_id(core().parameterCount()), 1.0); // unknown id
    in.addParamValue(300, 0xFFFFFFFFu, 1.0); // CLAP_INVALID_ID
    clap_event_param_value_t foreign {};
    foreign.header = { sizeof foreign, 400, 7, CLAP_EVENT_PARAM_VALUE, 0 };
    foreign.param_id = clap_id(a);
    foreign.value = stray;
    in.add(foreign.header); // another event space
    StereoBlock block(512);
    block.fillNoise(3);
    process(block, 512, &in);

    int framesWithFirst = 0;
    for (const auto& sub : processor().subBlocks) {
        EXPECT_NE(sub.first, stray);
        EXPECT_TRUE(std::isfinite(sub.first));
        framesWithFirst += sub.first == first ? sub.frames : 0;
    }
    EXPECT_EQ(framesWithFirst, 200);
    EXPECT_EQ(core().parameter(a)->value(), second);
    EXPECT_EQ(processor().parameter(a)->value(), second);
}

TEST_F(AdapterTest, ParameterEventsStampedPastTheBlockStillApply)
{
    activate();
    const auto [a, b] = plainParameters();
    const float value = otherValue(a, core().parameter(a)->value(), core().parameter(a)->value());
    tinyhost::InputEventList in;
    in.addParamValue(900, clap_id(a), value); // beyond a 256-frame block
    StereoBlock block(256);
    process(block, 256, &in);
    EXPECT_EQ(core().parameter(a)->value(), value);
    EXPECT_EQ(processor().parameter(a)->value(), value);
}

// Missing input channels read zeros. An input is silent when the host marks it constant zero or when
// its samples are all at most -140 dBFS, marked or not. A silent input once the tail is over (here
// right after a reset) puts the graph to sleep: zeros out, every bit of the output's constant mask
// set, CLAP_PROCESS_SLEEP. An input just above the threshold keeps it running.
TEST_F(AdapterTest, InputSilenceSleepAndTheOutputConstantMask)
{
    activate(512);
    struct Case
    {
        const char* name;
        bool withInputs;
        uint64_t inputMask;
        float level; // every input sample
        bool inputsComplete;
        uint64_t outputMask;
        clap_process_status status;
    };
    const Case cases[] = {
        { "no input buffers", false, 0, 0.0f, false, ~uint64_t(0), CLAP_PROCESS_SLEEP },
        { "constant zero inputs", true, 0x3, 0.0f, true, ~uint64_t(0), CLAP_PROCESS_SLEEP },
        { "zero inputs not marked constant", true, 0x0, 0.0f, true, ~uint64_t(0), CLAP_PROCESS_SLEEP },
        { "one channel marked constant", true, 0x1, 0.0f, true, ~uint64_t(0), CLAP_PROCESS_SLEEP },
        { "-150 dBFS not marked", true, 0x0, 3e-8f, true, ~uint64_t(0), CLAP_PROCESS_SLEEP },
        { "-120 dBFS", true, 0x0, 1e-6f, true, 0, CLAP_PROCESS_CONTINUE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        adapter->reset();
        processor().clearRecords();
        StereoBlock block(512);
        for (auto& channel : block.in)
            std::fill(channel.begin(), channel.end(), c.level);
        block.input.constant_mask = c.inputMask;
        block.output.constant_mask = 0x5a5a;
        EXPECT_EQ(process(block, 512, nullptr, nullptr, c.withInputs), c.status);
        ASSERT_FALSE(processor().inputs.empty());
        for (const auto& inputs : processor().inputs) {
            EXPECT_EQ(inputs.count, 2);
            EXPECT_EQ(inputs.complete, c.inputsComplete);
            EXPECT_TRUE(inputs.allPresent);
        }
        if (c.status == CLAP_PROCESS_SLEEP) {
            for (const auto& channel : block.out)
                for (float sample : channel)
                    ASSERT_EQ(sample, 0.0f);
        }
        EXPECT_EQ(block.output.constant_mask, c.outputMask);
    }
}

TEST_F(AdapterTest, ABlockLongerThanTheSilenceBufferIsRefusedWhenInputsAreMissing)
{
    activate(256);
    StereoBlock block(512);
    EXPECT_EQ(process(block, 512, nullptr, nullptr, false), CLAP_PROCESS_ERROR);
    // Silence in, nothing in the graph: it sleeps.
    EXPECT_EQ(process(block, 256, nullptr, nullptr, false), CLAP_PROCESS_SLEEP);
}

TEST_F(AdapterTest, MidiAndNotesReachTheProcessorStampedWithinTheirSegment)
{
    activate();
    const auto [a, b] = plainParameters();
    processor().clearRecords();
    tinyhost::InputEventList in;
    in.addMidi(50, 0xB2, 7, 100);
    in.addParamValue(100, clap_id(a), otherValue(a, core().parameter(a)->value(), 0.0f));
    clap_event_note_t on {};
    on.header = { sizeof on, 150, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_ON, 0 };
    on.channel = 19; // only the low four bits count
    on.key = 60;
    on.velocity = 0.5;
    in.add(on.header);
    clap_event_note_t quiet = on;
    quiet.header.time = 160;
    quiet.velocity = 0.0; // a note-on keeps a velocity of at least 1
    in.add(quiet.header);
    clap_event_note_t off = on;
    off.header.time = 170;
    off.header.type = CLAP_EVENT_NOTE_OFF;
    off.velocity = 1.0;
    in.add(off.header);
    in.addMidi(20, 0xB0, 1, 1); // before the start of its segment: out of order
    StereoBlock block(512);
    block.fillNoise(5);
    process(block, 512, &in);

    const auto& midi = processor().midi;
    ASSERT_EQ(midi.size(), 4u);
    const uint8_t expected[4][3] = { { 0xB2, 7, 100 }, { 0x93, 60, 63 }, { 0x93, 60, 1 }, { 0x83, 60, 127 } };
    const int offsets[4] = { 50, 50, 60, 70 }; // the last three in the segment that starts at 100
    for (size_t i = 0; i < midi.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(midi[i].offset, offsets[i]);
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(midi[i].data[j], expected[i][j]);
    }
}

TEST_F(AdapterTest, MidiIsHeldBackWhileTheMidiStateIsDisabled)
{
    activate();
    const AbstractPluginParameter* midiState = core().midiStateParameter;
    if (midiState == nullptr)
        GTEST_SKIP() << "the product has no MIDI-state parameter";
    tinyhost::InputEventList in;
    in.addParamValue(0, clap_id(midiState->index()), 1.0); // Disabled
    in.addMidi(10, 0x90, 64, 90);
    processor().clearRecords();
    StereoBlock block(256);
    process(block, 256, &in);
    EXPECT_TRUE(processor().midi.empty());
}

#if defined(__SSE__) || defined(__x86_64__)
TEST_F(AdapterTest, ProcessFlushesDenormalsAndRestoresTheHostsFloatingPointMode)
{
    activate();
    const unsigned hostMode = _mm_getcsr() & ~0x8040u; // neither flush-to-zero nor denormals-are-zero
    _mm_setcsr(hostMode);
    StereoBlock block(256);
    for (auto& channel : block.in)
        for (float& sample : channel)
            sample = 1e-40f; // subnormal
    process(block, 256);
    EXPECT_EQ(_mm_getcsr(), hostMode);
    for (const auto& channel : block.out)
        for (float sample : channel)
            ASSERT_NE(std::fpclassify(sample), FP_SUBNORMAL);
}
#endif

} // namespace
