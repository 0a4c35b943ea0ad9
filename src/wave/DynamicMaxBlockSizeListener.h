#pragma once

namespace wave {

// Something sized by the environment's maximum block size: told when that maximum changes so that it
// can resize itself. [main-thread]
class DynamicMaxBlockSizeListener
{
public:
    virtual void maxBlockSizeChanged() = 0;
    virtual ~DynamicMaxBlockSizeListener() = default;
};

} // namespace wave
