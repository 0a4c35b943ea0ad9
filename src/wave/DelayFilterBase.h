#pragma once

#include <cstdint>

#include "wave/Delay.h"
#include "wave/FilterBase.h"

namespace wave {

// A single-input stage that owns one delay memory. Its input is written into the memory and the
// output is read from it by filter(). In a feedback loop (feedback flag set) the stage reads when
// pulled and writes its input only in the environment's end-of-cycle pass, after the loop's other
// stages produced it; its shortest usable delay is then one block.
//
// Missed cycles (the graph was skipped) or a hard reset at the current position clear the memory.
class DelayFilterBase : public FilterBase
{
public:
    // [main-thread] maxDelay in samples.
    DelayFilterBase(Environment* environment, int maxDelaySamples);

    // [main-thread] Feedback delays join the front of the per-cycle list.
    void setFeedback(bool feedback);

    void produce(Block* block, int count, int flags) override;

    // [audio-thread] Reads the memory into output. input is this cycle's input block (already
    // written), or the zero block for a feedback delay.
    virtual void filter(const Block& input, Block& output, int count, int flags) = 0;

    Delay& delay() { return delay_; }

protected:
    Delay delay_;

private:
    void checkContinuity(int count);

    std::int32_t feedback_ = 0;
    std::int64_t recordedPosition_ = 0;
};

} // namespace wave
