// MIDI decoding into channel receivers, and the default receiver's controller assignments.

#include "midi/MidiDecoder.h"
#include "midi/ControllerMapping.h"
#include "midi/DefaultChannelEventReceiver.h"
#include "midi/DefaultEventReceiver.h"
#include "midi/MidiProcessorTarget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace midi;

namespace {

// Records every call as text.
class RecordingReceiver : public AbstractChannelEventReceiver
{
public:
    // Logs each call as "slot: event", so a test sees which slot got which message; the log is
    // held by reference and must outlive the receiver.
    explicit RecordingReceiver(std::vector<std::string>& log, std::string slot)
        : log_(log)
        , slot_(std::move(slot))
    {
    }
    void channelPressure(float p) override { add("pressure " + std::to_string(p)); }
    void polyPressure(int key, float p) override { add("poly " + std::to_string(key)); }
    void controlChange(int c, int v, float x) override { add("cc " + std::to_string(c) + " " + std::to_string(v)); }
    void noteOff(int key, float v) override { add("off " + std::to_string(key) + " " + std::to_string(v)); }
    void noteOn(int key, float v) override { add("on " + std::to_string(key)); }
    // Pitch bend is stored rather than logged, so it can be checked with a tolerance without
    // disturbing the log comparisons.
    void pitchBend(float bend) override { lastBend = bend; }
    void programChange(int bank, int program) override
    {
        add("program " + std::to_string(bank) + " " + std::to_string(program));
    }
    float lastBend = 0.0f;

private:
    void add(const std::string& text) { log_.push_back(slot_ + ": " + text); }
    std::vector<std::string>& log_;
    std::string slot_;
};

class MidiDecoderTest : public ::testing::Test
{
protected:
    MidiDecoderTest()
    {
        // Slot 0 gets messages on every channel and slot 2 gets status 0x?1 messages, as the
        // program-change test shows; anySlot keeps a raw pointer after ownership moves into
        // receivers.
        auto any = std::make_unique<RecordingReceiver>(log, "any");
        anySlot = any.get();
        receivers.setReceiver(0, std::move(any));
        receivers.setReceiver(2, std::make_unique<RecordingReceiver>(log, "ch2"));
    }
    // Declaration order matters: log is built before and destroyed after the receivers that refer
    // to it, and decoder is built after receivers, which it takes by reference.
    std::vector<std::string> log;
    DefaultEventReceiver receivers;
    RecordingReceiver* anySlot = nullptr;
    MidiDecoder decoder { receivers };
};

TEST_F(MidiDecoderTest, NotesAndVelocityZero)
{
    // A note-on with velocity 0 arrives as a note-off with velocity 0; the 0x93 note-on reaches
    // only "any", as no receiver is set for its slot.
    decoder.decode(0x90, 60, 0);
    decoder.decode(0x93, 61, 127);
    EXPECT_EQ(log, (std::vector<std::string> { "any: off 60 0.000000", "any: on 61" }));
}

TEST_F(MidiDecoderTest, BankSelectThenProgramChangeReachesBothSlots)
{
    // Bank select MSB 1 (controller 0) and LSB 5 (controller 32) combine to 1 * 128 + 5 = 133;
    // neither is logged as a controller change.
    decoder.decode(0xB1, 0, 1);
    decoder.decode(0xB1, 32, 5);
    decoder.decode(0xC1, 3, 0);
    EXPECT_EQ(log, (std::vector<std::string> { "any: program 133 3", "ch2: program 133 3" }));
    EXPECT_EQ(decoder.bank(0), 133);
    EXPECT_EQ(decoder.bank(2), 133);
    EXPECT_EQ(decoder.bank(3), 0);
}

TEST_F(MidiDecoderTest, PitchBendAllNotesOffAndSystemMessages)
{
    // LSB 0 and MSB 64 form 64 * 128 = 8192, the centre, which the scaling turns into about
    // 0.00003 rather than exactly zero.
    decoder.decode(0xE0, 0, 64);
    EXPECT_NEAR(anySlot->lastBend, 8192 * 0.00006103888 - 0.5, 1e-7);
    // Controller 123 reaches the receiver as a note-off for key 0, while the clock byte 0xF8 and
    // the data byte 0x40 in status position produce nothing.
    decoder.decode(0xB0, 123, 0);
    decoder.decode(0xB0, 7, 100);
    decoder.decode(0xF8, 0, 0);
    decoder.decode(0x40, 1, 2); // a stray data byte
    EXPECT_EQ(log, (std::vector<std::string> { "any: off 0 0.000000", "any: cc 7 100" }));
}

class FakeProcessor : public MidiProcessorTarget
{
public:
    void setLastController(int c) override { lastController = c; }
    const ControllerMapping& controllerMapping() const override { return map; }
    void setParameterFromController(int index, float x) override { parameterCalls.emplace_back(index, x); }
    void setExtraControllerTarget(int number, float x) override { extraCalls.emplace_back(number, x); }
    void midiProgramChange(int bank, int program) override { programs.emplace_back(bank, program); }

    ControllerMapping map;
    int lastController = -1;
    std::vector<std::pair<int, float>> parameterCalls, extraCalls;
    std::vector<std::pair<int, int>> programs;
};

TEST(DefaultChannelEventReceiverTest, ControllersMoveTheirTargets)
{
    FakeProcessor processor;
    processor.map.assign(7, 6); // Mix
    processor.map.assign(8, 0x100000 + 2); // an extra target
    DefaultEventReceiver receivers;
    receivers.setReceiver(0, std::make_unique<DefaultChannelEventReceiver>(processor));
    MidiDecoder decoder(receivers);

    // Controller 7 at 127 gives setParameterFromController(6, 1.0); controller 8 on 0xB5 loses the
    // 0x100000 offset and arrives as extra target 2; unmapped controller 9 ends up as the last
    // controller; the program change carries bank 0 as no bank select came first.
    decoder.decode(0xB0, 7, 127);
    decoder.decode(0xB5, 8, 0);
    decoder.decode(0xB0, 9, 64);
    decoder.decode(0xC0, 3, 0);
    ASSERT_EQ(processor.parameterCalls.size(), 1u);
    EXPECT_EQ(processor.parameterCalls[0].first, 6);
    EXPECT_FLOAT_EQ(processor.parameterCalls[0].second, 1.0f);
    ASSERT_EQ(processor.extraCalls.size(), 1u);
    EXPECT_EQ(processor.extraCalls[0].first, 2);
    EXPECT_EQ(processor.lastController, 9);
    EXPECT_EQ(processor.programs, (std::vector<std::pair<int, int>> { { 0, 3 } }));
}

} // namespace
