#pragma once
// Audio handed from the audio thread to a reader in whole chunks. The reader brackets its reads with
// lock() and unlock(); between them the chunk list does not change, and the last unlock consumes it.

#include "analysis/ILockedSource.h"

namespace analysis {

class IAudioSource : public ILockedSource
{
public:
    virtual int chunkLength() const = 0;
    // Chunks available since the last unlock.
    virtual int chunkCount() const = 0;
    virtual int channelCount() const = 0;
    // Samples of chunk `chunk`, channel `channel` (chunkLength() of them), oldest chunk first.
    virtual const float* chunkData(int chunk, int channel) const = 0;
};

} // namespace analysis
