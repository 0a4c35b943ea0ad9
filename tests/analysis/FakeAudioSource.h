#pragma once
// An audio source fed by a test: chunks are appended and the last unlock consumes them.

#include <vector>

#include "analysis/IAudioSource.h"

class FakeAudioSource : public analysis::IAudioSource
{
public:
    FakeAudioSource(int channels, int length)
        : channels_(channels)
        , length_(length)
    {
    }
    // Appends one chunk; `samples` holds channel 0, then channel 1 ...
    void push(const std::vector<float>& samples) { chunks_.push_back(samples); }
    // Appends whole chunks of a signal given sample by sample (the same on every channel).
    template <typename F> void pushSignal(int chunks, F&& signal)
    {
        for (int k = 0; k < chunks; ++k) {
            std::vector<float> samples(static_cast<size_t>(channels_ * length_));
            for (int i = 0; i < length_; ++i) {
                const float v = signal(position_++);
                for (int c = 0; c < channels_; ++c)
                    samples[static_cast<size_t>(c * length_ + i)] = v;
            }
            push(samples);
        }
    }

    int lock() override
    {
        if (locks_++ == 0)
            locked_ = static_cast<int>(chunks_.size());
        return locks_;
    }
    void unlock() override
    {
        if (locks_ > 0 && --locks_ == 0)
            chunks_.erase(chunks_.begin(), chunks_.begin() + locked_);
    }
    int chunkLength() const override { return length_; }
    int chunkCount() const override { return locks_ > 0 ? locked_ : 0; }
    int channelCount() const override { return channels_; }
    const float* chunkData(int chunk, int channel) const override
    {
        return chunks_[static_cast<size_t>(chunk)].data() + static_cast<size_t>(channel * length_);
    }

private:
    int channels_;
    int length_;
    long position_ = 0;
    int locks_ = 0;
    int locked_ = 0;
    std::vector<std::vector<float>> chunks_;
};
