#pragma once
// The core's copy of one audio source of the processor: the chunks of every measurement transfer go
// into a ring of whole chunks that holds about a quarter of a second of audio. A reader (the spectrum
// analyzer) sees the chunks that arrived since its last unlock, oldest first; when more arrived than
// the ring holds, the oldest are gone. Chunks the reader has locked are never overwritten: a transfer
// that would overwrite them drops its own chunks instead.

#include <cstdint>
#include <vector>

#include "analysis/IAudioSource.h"
#include "analysis/MeasurementStream.h"

namespace analysis {

class AudioSourceProxy : public IAudioSource
{
public:
    static constexpr int kMaxChannels = 8;
    static constexpr int kMaxChunkLength = 1 << 16;

    // [main-thread] The ring holds ceil((capacity * 0.25 + chunk - 1) / chunk) chunks; capacity is the
    // sample rate, so a quarter of a second.
    void setCapacity(int samples);
    int capacity() const { return capacity_; }

    // [main-thread] Reads `chunks` chunks of `channels` x `length` samples from the stream. Nothing is
    // stored when any count is 0 or negative, the counts are out of range or the stream is short (the
    // reader is then marked failed). A new chunk length or channel count reallocates the ring.
    void receive(int channels, int chunks, int length, measurement::Reader& reader);
    // [main-thread] Forgets every chunk (not while locked).
    void clear();

    int lock() override;
    void unlock() override;
    int chunkLength() const override { return length_; }
    int chunkCount() const override;
    int channelCount() const override { return channels_; }
    const float* chunkData(int chunk, int channel) const override;

    int ringChunks() const { return ringChunks_; }

private:
    void reallocate(int channels, int length);
    float* slot(int64_t chunk, int channel);

    int capacity_ = 44100;
    int channels_ = 0;
    int length_ = 0;
    int ringChunks_ = 0;
    std::vector<float> ring_;
    int64_t write_ = 0;
    int64_t read_ = 0;
    int locks_ = 0;
    int64_t lockedStart_ = 0;
    int lockedCount_ = 0;
};

} // namespace analysis
