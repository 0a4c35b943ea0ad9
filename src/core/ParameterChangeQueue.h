#pragma once
// The indexes of parameters changed on their way from whoever set a processor parameter (the main
// thread under the adapter lock, or the audio thread itself) to the processor's block loop, which reads
// the parameter's value when it applies the change. Negative indexes carry the special events of the
// core's extra hooks.

#include "support/NodePoolQueue.h"

#include <cstdint>

namespace core {

class ParameterChangeQueue : public support::NodePoolQueue<int32_t>
{
public:
    static constexpr uint32_t kInitialNodes = 8192;

    ParameterChangeQueue()
        : support::NodePoolQueue<int32_t>(kInitialNodes)
    {
    }
};

} // namespace core
