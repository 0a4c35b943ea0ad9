/*
 * Moves audio between files and per-channel float vectors. read opens any file libsndfile accepts,
 * checks its shape, reads all frames interleaved and splits them into one vector per channel.
 * write interleaves the channels back into a 32-bit float WAV, and resize pads each channel with
 * zero samples or cuts it.
 */
#include "AudioFile.h"

#include <sndfile.h>

bool AudioFile::read(const std::string& path, std::string& error)
{
    SF_INFO info {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    // A bound on what we are willing to hold: ten minutes of audio at 384 kHz, eight channels.
    constexpr sf_count_t kMaxFrames = sf_count_t(384000) * 600;
    if (info.channels < 1 || info.channels > 8 || info.samplerate < 1000 || info.samplerate > 384000 || info.frames < 0
        || info.frames > kMaxFrames) {
        sf_close(file);
        error = path + ": unsupported channel count, sample rate or length";
        return false;
    }
    std::vector<float> interleaved(std::size_t(info.frames) * std::size_t(info.channels));
    const sf_count_t frames = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    // The channels are sized from the frames actually read, which can be fewer than the count in
    // the header.
    channels_.assign(std::size_t(info.channels), std::vector<float>(std::size_t(frames)));
    // Interleaved sample i*channels+c goes to channel c, so stereo L0 R0 L1 R1 gives channel 0 the
    // samples L0 L1.
    for (sf_count_t i = 0; i < frames; ++i)
        for (int c = 0; c < info.channels; ++c)
            channels_[std::size_t(c)][std::size_t(i)]
                = interleaved[std::size_t(i) * std::size_t(info.channels) + std::size_t(c)];
    // Only a successful read changes the sample rate; a failed read leaves the channels and the
    // rate as they were.
    sampleRate_ = uint32_t(info.samplerate);
    return true;
}

bool AudioFile::write(const std::string& path, std::string& error) const
{
    SF_INFO info {};
    info.samplerate = int(sampleRate_);
    info.channels = int(channels_.size());
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    const uint64_t frames = frameCount();
    std::vector<float> interleaved(std::size_t(frames) * channels_.size());
    for (uint64_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < channels_.size(); ++c)
            interleaved[std::size_t(i) * channels_.size() + c] = channels_[c][std::size_t(i)];
    const sf_count_t written = sf_writef_float(file, interleaved.data(), sf_count_t(frames));
    sf_close(file);
    // A short write counts as a failure even though the file was created.
    if (written != sf_count_t(frames)) {
        error = "cannot write all of " + path;
        return false;
    }
    return true;
}

void AudioFile::resize(uint64_t frames)
{
    for (auto& channel : channels_)
        channel.resize(std::size_t(frames), 0.0f);
}
