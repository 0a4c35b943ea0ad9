/*
 * Tests how the Environment runs producers in cycles: beginCycle starts a cycle, fetch pulls
 * outputs and advance ends it. Small producers record what happens to them: CountingSource writes
 * its call count into each block, Doubler doubles its input, and SumDiff computes two outputs from
 * a single run. The cases check one run per cycle for several consumers, the flags of the
 * end-of-cycle pass, skipped cycles and the zero block for unset inputs. They also cover
 * activation, the kinds of reset, sample-rate changes, silence, removal on destruction and shared
 * blocks.
 */
#include "wave/Environment.h"

#include <vector>

#include <gtest/gtest.h>

#include "wave/Filter.h"
#include "wave/Input.h"
#include "wave/InputForwarder.h"
#include "wave/MultiFilter.h"
#include "wave/Source.h"

using namespace support;

namespace {

using wave::Block;
using wave::Environment;

// Records every call of produce(), writes a counter into its block.
class CountingSource : public wave::Source
{
public:
    explicit CountingSource(Environment* env)
        : wave::Source(env)
    {
    }
    // Each call appends its flags and fills the block with the new call count, so consumers see 1
    // in the first run and 2 in the second. The block is marked non-constant, so readers use all
    // count samples.
    void produce(Block* block, int count, int flags) override
    {
        calls.push_back(flags);
        for (int i = 0; i < count; ++i)
            block->data()[i] = static_cast<float>(calls.size());
        block->setConstant(false);
    }
    void reset() override { ++resets; }
    // silent starts true, so an Environment holding this source counts as silent until the test
    // sets it false.
    bool isSilent() const override { return silent; }
    std::vector<int> calls;
    int resets = 0;
    bool silent = true;
};

class Doubler : public wave::Filter
{
public:
    explicit Doubler(Environment* env)
        : wave::Filter(env)
    {
    }
    // Doubling a constant block gives a constant block, so the input's flag is kept.
    void filter(const Block& in, Block& out, int count, int) override
    {
        for (int i = 0; i < count; ++i)
            out.data()[i] = 2.0f * in.data()[i];
        out.setConstant(in.isConstant());
    }
};

// Two outputs: sum and difference of two inputs; counts its runs.
class SumDiff : public wave::MultiFilter
{
public:
    explicit SumDiff(Environment* env)
        : wave::MultiFilter(env, 2, 2)
    {
    }
    // Called once per cycle for both outputs, and runs counts those calls. It reads count samples
    // from each input and ignores their constant flags.
    void filterAll(const Block* const* in, Block** out, int count, int) override
    {
        ++runs;
        for (int i = 0; i < count; ++i) {
            out[0]->data()[i] = in[0]->data()[i] + in[1]->data()[i];
            out[1]->data()[i] = in[0]->data()[i] - in[1]->data()[i];
        }
    }
    int runs = 0;
};

// Runs one cycle with no fetches, so only scheduled producers run, and none at all when skip is
// true.
void cycle(Environment& env, int count, bool skip = false)
{
    env.beginCycle();
    env.advance(count, skip);
}

TEST(Environment, ProducerWithTwoConsumersRunsOncePerCycle)
{
    Environment env;
    CountingSource src(&env);
    Doubler a(&env), b(&env);
    a.setInput(&src);
    b.setInput(&src);
    // Both Doublers fetch the same source within one cycle. The source must run once, and both
    // must see 2 * 1.
    env.beginCycle();
    const Block& ba = a.fetch(64);
    const Block& bb = b.fetch(64);
    EXPECT_EQ(src.calls.size(), 1u);
    EXPECT_EQ(ba.data()[0], 2.0f);
    EXPECT_EQ(bb.data()[63], 2.0f);
    // A repeated fetch within the same cycle returns the source's own block instead of running it
    // again.
    EXPECT_EQ(&src.fetch(64), src.ownBlock());
    env.advance(64, false);
    env.beginCycle();
    a.fetch(64);
    EXPECT_EQ(src.calls.size(), 2u);
}

TEST(Environment, EndOfCyclePassFlagsByMode)
{
    Environment env;
    CountingSource front(&env), unpulledEnd(&env), pulledEnd(&env), afterFront(&env);
    front.schedule(wave::Producer::kScheduleFront);
    unpulledEnd.schedule(wave::Producer::kScheduleEnd);
    pulledEnd.schedule(wave::Producer::kScheduleEnd);
    afterFront.schedule(wave::Producer::kScheduleAfterFront);
    ASSERT_EQ(env.frontCount(), 1);
    // afterFront must sit directly behind the single front entry, at index 1.
    ASSERT_EQ(env.cycleList()[1], &afterFront);

    env.beginCycle();
    front.fetch(32);
    pulledEnd.fetch(32);
    env.advance(32, false);
    // Expected flags: a pulled front source runs with 0, then again with 2 in the end pass. A
    // pulled end source runs only once, with 0. The unpulled end source and the after-front source
    // each run once, with 1.
    EXPECT_EQ(front.calls, (std::vector<int> { 0, 2 }));
    EXPECT_EQ(unpulledEnd.calls, (std::vector<int> { 1 }));
    EXPECT_EQ(pulledEnd.calls, (std::vector<int> { 0 }));
    EXPECT_EQ(afterFront.calls, (std::vector<int> { 1 }));
}

TEST(Environment, SkipRunsNothingButAdvancesPosition)
{
    Environment env;
    CountingSource s(&env);
    s.schedule(wave::Producer::kScheduleEnd);
    // A skipped cycle runs no producer, not even an end-scheduled one, yet totalPosition still
    // grows by 100.
    cycle(env, 100, true);
    EXPECT_TRUE(s.calls.empty());
    EXPECT_EQ(env.totalPosition(), 100);
}

TEST(Environment, UnpulledProducerReadsZeroBlock)
{
    Environment env;
    CountingSource s(&env);
    Doubler d(&env); // no input: reads the zero block
    env.beginCycle();
    const Block& out = d.fetch(16);
    EXPECT_EQ(out.data()[5], 0.0f);
    // A source that was never fetched still has a current output: a constant block of 0.
    ASSERT_NE(s.currentOutput(), nullptr);
    EXPECT_TRUE(s.currentOutput()->isConstant());
    EXPECT_EQ(s.currentValue(), 0.0f);
}

TEST(Environment, SetActiveLeavesAndRejoinsListAndResets)
{
    Environment env;
    CountingSource a(&env), b(&env);
    a.schedule(wave::Producer::kScheduleFront);
    b.schedule(wave::Producer::kScheduleFront);
    a.makeStateful();
    // Deactivating removes a from the front list, taking the count from 2 to 1.
    a.setActive(false);
    EXPECT_EQ(env.frontCount(), 1);
    EXPECT_EQ(env.cycleList().size(), 1u);
    cycle(env, 8);
    EXPECT_TRUE(a.calls.empty());
    a.setActive(true);
    // Reactivating the stateful a resets it once and puts it back in the list, so it runs again in
    // the next cycle.
    EXPECT_EQ(a.resets, 1);
    EXPECT_EQ(env.frontCount(), 2);
    cycle(env, 8);
    EXPECT_EQ(a.calls.size(), 1u);
}

TEST(Environment, ResetKinds)
{
    Environment env;
    // The child Environment, built with the factor 2, holds inChild.
    Environment child(&env, 2.0f);
    CountingSource active(&env), inactive(&env), inChild(&child);
    for (CountingSource* s : { &active, &inactive, &inChild })
        s->makeStateful();
    inactive.setActive(false);
    cycle(env, 10);

    struct Case
    {
        Environment::ResetKind kind;
        int active, inactive, child;
        bool hardReset;
    };
    // Active resets active producers here and in the child. All also resets the inactive one. Mark
    // resets nothing. ActiveLocal resets only this Environment's active producers. Every kind must
    // move the mark to the current position, and only Mark leaves hardResetHere false.
    const Case cases[] = {
        { Environment::ResetKind::Active, 1, 0, 1, true },
        { Environment::ResetKind::All, 1, 1, 1, true },
        { Environment::ResetKind::Mark, 0, 0, 0, false },
        { Environment::ResetKind::ActiveLocal, 1, 0, 0, true },
    };
    for (const Case& c : cases) {
        // Counts are cleared and one cycle is run before each reset, so every row is checked on
        // its own.
        active.resets = inactive.resets = inChild.resets = 0;
        cycle(env, 10);
        env.reset(c.kind);
        EXPECT_EQ(active.resets, c.active) << static_cast<int>(c.kind);
        EXPECT_EQ(inactive.resets, c.inactive) << static_cast<int>(c.kind);
        EXPECT_EQ(inChild.resets, c.child) << static_cast<int>(c.kind);
        EXPECT_EQ(env.markPosition(), env.totalPosition());
        EXPECT_EQ(env.hardResetHere(), c.hardReset) << static_cast<int>(c.kind);
    }
}

TEST(Environment, SampleRateChangeResetsNotifiesAndPropagates)
{
    Environment env;
    Environment child(&env, 0.5f);
    CountingSource s(&env);
    s.makeStateful();
    int notified = 0;
    env.sampleRateChanged.addHandler(NotifyEvent::function([&] { ++notified; }));

    // The first change must notify once, reset the stateful source and give the child half the
    // rate, from its factor 0.5.
    env.setSampleRate(48000.0f);
    EXPECT_EQ(notified, 1);
    EXPECT_GE(s.resets, 1);
    EXPECT_FLOAT_EQ(child.sampleRate(), 24000.0f);

    s.resets = 0;
    env.setSampleRate(48000.0f);
    // 48000 + 1e-8 rounds to 48000 in float, so neither this call nor the same-rate call before it
    // may notify or reset.
    env.setSampleRate(48000.0f + 1e-8f);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(s.resets, 0);
}

TEST(Environment, SilenceAskStatefulProducers)
{
    Environment env;
    CountingSource s(&env);
    EXPECT_TRUE(env.isSilent());
    s.silent = false;
    // Only stateful producers are asked: a non-silent source counts only after makeStateful.
    EXPECT_TRUE(env.isSilent()); // not stateful: not asked
    s.makeStateful();
    EXPECT_FALSE(env.isSilent());
}

TEST(Environment, DestroyedProducerLeavesLists)
{
    Environment env;
    {
        CountingSource s(&env);
        s.schedule(wave::Producer::kScheduleFront);
        s.makeStateful();
    }
    // The destroyed source must leave both lists, because the cycle and reset that follow walk
    // those lists.
    EXPECT_TRUE(env.cycleList().empty());
    EXPECT_EQ(env.frontCount(), 0);
    cycle(env, 4);
    env.reset(Environment::ResetKind::All);
}

TEST(Environment, InputCopiesAndForwarderSharesBlock)
{
    Environment env;
    wave::Input in(&env);
    wave::InputForwarder fwd(&env);
    fwd.setInput(&in);
    std::vector<float> host(300);
    for (int i = 0; i < 300; ++i)
        host[static_cast<std::size_t>(i)] = static_cast<float>(i);
    in.setSource(host.data(), 300);
    env.beginCycle();
    const Block& b = fwd.fetch(256);
    // The forwarder must return the Input's own block rather than one of its own.
    EXPECT_EQ(&b, in.ownBlock());
    EXPECT_EQ(b.data()[255], 255.0f);
    env.advance(256);
    env.beginCycle();
    const Block& b2 = in.fetch(64);
    EXPECT_EQ(b2.data()[0], 256.0f);
    EXPECT_EQ(b2.data()[43], 299.0f);
    // The second block starts at host index 256. Only 44 of the 300 samples remain, so the rest of
    // the block reads 0.
    EXPECT_EQ(b2.data()[44], 0.0f); // past the end of the host buffer
}

TEST(Environment, MultiFilterRunsOnceForAllOutputs)
{
    Environment env;
    CountingSource a(&env), b(&env);
    SumDiff sd(&env);
    sd.setInput(0, &a);
    sd.setInput(1, &b);
    env.beginCycle();
    // Fetching output 1 before output 0 must still run filterAll only once. Each source gives 1 in
    // its first call, so the sum is 2 and the difference 0.
    const Block& diff = sd.output(1).fetch(16);
    const Block& sum = sd.output(0).fetch(16);
    EXPECT_EQ(sd.runs, 1);
    EXPECT_EQ(sum.data()[3], 2.0f);
    EXPECT_EQ(diff.data()[3], 0.0f);
    EXPECT_EQ(sd.output(0).currentValue(), 2.0f);
}

} // namespace
