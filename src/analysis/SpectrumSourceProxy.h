#pragma once
// The core's copy of a spectrum the processor computes. A new spectrum replaces the stored one when its
// length changed or the reader consumed the stored one (its last unlock); otherwise every bin keeps the
// larger of the two, so peaks between two reads survive.

#include <cstdint>
#include <vector>

#include "analysis/MeasurementStream.h"
#include "analysis/SpectrumSource.h"

namespace analysis {

class SpectrumSourceProxy : public SpectrumSource
{
public:
    static constexpr int kMaxLength = 1 << 16;

    // [main-thread] Reads `length` floats from the stream; a length outside 0 ... kMaxLength or a short
    // stream marks the reader failed and keeps the stored spectrum.
    void receive(uint32_t updateCount, int length, measurement::Reader& reader);

    int lock() override { return ++locks_; }
    void unlock() override;
    const float* data() const override { return spectrum_.data(); }
    int length() const override { return static_cast<int>(spectrum_.size()); }
    uint32_t updateCount() const override { return updateCount_; }

private:
    std::vector<float> spectrum_;
    std::vector<float> incoming_;
    uint32_t updateCount_ = 0;
    bool consumed_ = true;
    int locks_ = 0;
};

} // namespace analysis
