#pragma once
// Parameter changes on their way from whoever set a processor parameter (the main thread under the
// adapter lock, or the audio thread itself) to the processor's block loop. Negative indexes carry the
// special events of the core's extra hooks.

#include "support/NodePoolQueue.h"

#include <cstdint>

struct ParameterChange
{
    int32_t index = 0;
    float value = 0.0f;
};

class ParameterChangeQueue : public NodePoolQueue<ParameterChange>
{
public:
    static constexpr uint32_t kInitialNodes = 8192;

    ParameterChangeQueue()
        : NodePoolQueue<ParameterChange>(kInitialNodes)
    {
    }
};
