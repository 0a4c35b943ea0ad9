#pragma once
// A magnitude spectrum (linear magnitudes of bins 0 ... length - 1) read between lock() and unlock().

#include <cstdint>

#include "analysis/ILockedSource.h"

namespace analysis {

class SpectrumSource : public ILockedSource
{
public:
    virtual const float* data() const = 0;
    virtual int length() const = 0;
    // Rises by one per new spectrum.
    virtual uint32_t updateCount() const = 0;
};

} // namespace analysis
