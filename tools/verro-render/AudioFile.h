#pragma once
// Audio files for the renderer, read and written with libsndfile as 32-bit float channels.

#include <cstdint>
#include <string>
#include <vector>

class AudioFile
{
public:
    // Any format libsndfile reads. False with `error` set on failure.
    bool read(const std::string& path, std::string& error);
    // A 32-bit float WAV file. False with `error` set on failure.
    bool write(const std::string& path, std::string& error) const;

    uint32_t channelCount() const { return uint32_t(channels_.size()); }
    uint64_t frameCount() const { return channels_.empty() ? 0 : channels_[0].size(); }
    uint32_t sampleRate() const { return sampleRate_; }
    float* channel(uint32_t index) { return channels_[index].data(); }
    const float* channel(uint32_t index) const { return channels_[index].data(); }
    // Adds silence at the end, or cuts.
    void resize(uint64_t frames);

private:
    std::vector<std::vector<float>> channels_;
    uint32_t sampleRate_ = 48000;
};
