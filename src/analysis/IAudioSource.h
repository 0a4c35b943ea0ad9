#pragma once
// Audio handed from the audio thread to a reader in whole chunks. The reader brackets its reads with
// lock() and unlock(); between them the chunk list does not change.

class IAudioSource
{
public:
    virtual ~IAudioSource() = default;
    // [main-thread]
    virtual void lock() = 0;
    virtual void unlock() = 0;
    virtual int chunkLength() const = 0;
    virtual int chunkCount() const = 0;
    virtual int channelCount() const = 0;
    // Samples of chunk `chunk`, channel `channel` (chunkLength() of them).
    virtual const float* chunkData(int chunk, int channel) const = 0;
};
