#pragma once
// The core's copy of a level source (a meter) of the processor: five values and a state word per
// transfer, and a request word whose bits ask the processor's source for its two resets with the next
// transfer.

#include <array>
#include <cstdint>

#include "analysis/ILevelSource.h"
#include "analysis/MeasurementStream.h"

namespace analysis {

class LevelSourceProxy : public ILevelSource
{
public:
    // [main-thread]
    void receive(measurement::Reader& reader);
    float value(int index) const override
    {
        return index >= 0 && index < kValueCount ? values_[static_cast<size_t>(index)] : 0.0f;
    }
    int state() const override { return state_; }

    // Bits of ILevelSource::Request, sent with the next transfer.
    void request(unsigned bits) { request_ |= bits; }
    // The pending request bits, cleared.
    unsigned takeRequest()
    {
        const unsigned bits = request_;
        request_ = 0;
        return bits;
    }

private:
    std::array<float, kValueCount> values_ {};
    int32_t state_ = 0;
    unsigned request_ = 0;
};

} // namespace analysis
