// The audio thread allocates nothing: every allocation made while the processor processes (blocks,
// parameter automation, sample-rate-independent work) is counted by a replaced global operator new.

#include <gtest/gtest.h>

#include <vector>

#include "AllocationTrap.h"
#include "core/VeroProcessor.h"

using namespace core;

namespace {

// A processor at 48 kHz with a test signal, run block by block.
struct Rig
{
    static constexpr int kBlock = 256;

    Rig()
        : inL(kBlock)
        , inR(kBlock)
        , outL(kBlock)
        , outR(kBlock)
    {
        p.setSampleRate(48000.0f);
        p.reset();
        for (int i = 0; i < kBlock; ++i)
            inL[static_cast<size_t>(i)] = inR[static_cast<size_t>(i)] = (i % 37) * 0.01f - 0.18f;
        // One block outside the trap: function-local statics and first-use work.
        run();
    }
    void run()
    {
        const float* in[2] = { inL.data(), inR.data() };
        float* out[2] = { outL.data(), outR.data() };
        p.processBlock(in, 2, out, 2, kBlock, 0);
    }

    VeroProcessor p { 1 };
    std::vector<float> inL, inR, outL, outR;
};

} // namespace

TEST(VeroProcessorRealTime, ProcessingAllocatesNothing)
{
    Rig rig;
    VeroProcessor& p = rig.p;
    allocation_trap::start();
    for (int b = 0; b < 400; ++b) {
        if (b % 20 == 0) {
            // Automation of macro controls and EQ bands arrives as queued changes.
            p.space.setValue(static_cast<float>(b % 100) / 100.0f, 1);
            p.character.setValue(static_cast<float>(b % 60) / 60.0f, 1);
            p.decayEQ[b % 6].state.setValue(1.0f, 1);
            p.postEQ[b % 6].state.setValue(1.0f, 1);
            p.postEQ[b % 6].gain.setValue(3.0f, 1);
            p.predelay.setValue(0.4f, 1);
        }
        rig.run();
    }
    EXPECT_EQ(allocation_trap::stop(), 0);
}

// Every band of both EQs on and boosting, moved by automation: the decay EQ's peak search then holds
// the most sections it ever holds.
TEST(VeroProcessorRealTime, EveryEQBandOnAllocatesNothing)
{
    Rig rig;
    VeroProcessor& p = rig.p;
    allocation_trap::start();
    for (int b = 0; b < 120; ++b) {
        if (b % 10 == 0)
            for (int band = 0; band < 6; ++band) {
                auto& decay = p.decayEQ[band];
                decay.state.setValue(1.0f, 1);
                decay.rate.setValue(decay.rate.maximum(), 1);
                decay.shape.setValue(static_cast<float>((band + b / 10) % 3), 1); // bell and the shelves
                decay.frequency.setValue(decay.frequency.minimum()
                        + (decay.frequency.maximum() - decay.frequency.minimum()) * float((band + b) % 6 + 1) / 8.0f,
                    1);
                decay.q.setValue(float((b / 10) % 4) / 4.0f, 1);
                p.postEQ[band].state.setValue(1.0f, 1);
                p.postEQ[band].gain.setValue(float(b % 7), 1);
            }
        rig.run();
    }
    EXPECT_EQ(allocation_trap::stop(), 0);
}
