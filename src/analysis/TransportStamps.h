#pragma once
// Where the processor stood at its latest block, sent to the core with every measurement transfer so
// that the editor can tell how fresh the audio it shows is.

#include <cstdint>

namespace analysis {

struct TransportStamps
{
    static constexpr int64_t kBeatTimeFactor = int64_t(1) << 31;

    // The host's steady sample clock at the start of the latest host block, -1 when the host has none.
    int64_t steadyTime = -1;
    // The processor's sample position (samples processed since creation) at the start of that block.
    int64_t blockStart = 0;
    // The processor's sample position after its latest block.
    int64_t position = 0;
    // The beat position at the start of that block, in beats x 2^31.
    int64_t beatTime = 0;

    bool operator==(const TransportStamps&) const = default;
};

} // namespace analysis
