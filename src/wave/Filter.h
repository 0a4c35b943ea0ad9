#pragma once

#include "wave/FilterBase.h"

namespace wave {

// A single-input processing stage: fetches its input's block and filters it into its own block. A
// stage may instead make the input block its output (setCurrentOutput) when it passes it unchanged.
class Filter : public FilterBase
{
public:
    explicit Filter(Environment* environment)
        : FilterBase(environment, true)
    {
    }

    void produce(Block* block, int count, int flags) override
    {
        const Block& in = fetchInput(count);
        filter(in, *block, count, flags);
    }

    // [audio-thread] Writes count samples computed from input into output.
    virtual void filter(const Block& input, Block& output, int count, int flags) = 0;
};

} // namespace wave
