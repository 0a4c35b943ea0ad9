#pragma once

#include "wave/Consumer.h"
#include "wave/Producer.h"

namespace wave {

// A producer with one input.
class FilterBase : public Producer, public Consumer
{
public:
    explicit FilterBase(Environment* environment, bool withBlock = true)
        : Producer(environment, withBlock)
    {
    }

protected:
    // [audio-thread] The input's block for this cycle (the zero block when no input is set).
    const Block& fetchInput(int count) { return fetchFrom(input_, count); }
};

} // namespace wave
