/*
 * Runs one delay stage per cycle. A plain stage writes its input and then reads. A feedback stage
 * reads when pulled, with the block still pending, and writes its input only in the end-of-cycle
 * pass.
 */
#include "wave/DelayFilterBase.h"

#include "wave/Environment.h"

namespace wave {

DelayFilterBase::DelayFilterBase(Environment* environment, int maxDelaySamples)
    : FilterBase(environment, true)
    , delay_(environment, maxDelaySamples)
{
    makeStateful();
}

void DelayFilterBase::setFeedback(bool feedback)
{
    feedback_ = feedback ? 1 : 0;
    if (feedback)
        schedule(kScheduleFront);
    else
        unschedule();
}

void DelayFilterBase::checkContinuity(int count)
{
    const Environment& env = *environment_;
    // A position other than where the last block ended means cycles were missed.
    if (recordedPosition_ != env.totalPosition() || env.hardResetHere())
        delay_.clear();
    recordedPosition_ = env.totalPosition() + count;
}

void DelayFilterBase::produce(Block* block, int count, int flags)
{
    if (flags == kWritePass) {
        if (feedback_ == 0)
            return;
        // If nothing pulled the stage, its output is produced here after the write, so no pending
        // offset applies.
        const bool pulled = wasPulledThisCycle();
        if (!pulled)
            checkContinuity(count);
        const Block& in = fetchInput(count);
        delay_.write(in.data(), count);
        if (pulled)
            return;
        delay_.setPendingWrite(0);
        filter(in, *block, count, flags);
        return;
    }

    checkContinuity(count);
    if (feedback_ == 0) {
        const Block& in = fetchInput(count);
        delay_.write(in.data(), count);
        delay_.setPendingWrite(0);
        filter(in, *block, count, flags);
    } else {
        // The loop's input is not ready yet: the read assumes count samples still to come and gets
        // the zero block as input.
        delay_.setPendingWrite(count);
        filter(environment_->zeroBlock(), *block, count, flags);
    }
}

} // namespace wave
