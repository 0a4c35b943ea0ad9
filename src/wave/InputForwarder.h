#pragma once

#include "wave/Consumer.h"
#include "wave/Producer.h"

namespace wave {

// Hands out its input's block as its own output, without copying, so that a graph node can be
// re-wired by changing one pointer.
class InputForwarder : public Producer, public Consumer
{
public:
    explicit InputForwarder(Environment* environment)
        : Producer(environment, false)
    {
    }

    void produce(Block*, int count, int) override { setCurrentOutput(&fetchFrom(input_, count)); }
};

} // namespace wave
