#pragma once

#include "wave/Producer.h"

namespace wave {

// Base of producers that generate or combine signals without one framework input (mixers, parameter
// sources).
class Source : public Producer
{
public:
    explicit Source(Environment* environment, bool withBlock = true)
        : Producer(environment, withBlock)
    {
    }
};

} // namespace wave
