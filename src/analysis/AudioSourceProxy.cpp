/*
 * Keeps the newest chunks of multichannel audio from measurement messages in a ring for a reader
 * that locks it. receive writes chunks at an ever-growing write_ counter, and slot maps counters
 * to ring storage. lock fixes the unread range as a window that chunkCount and chunkData expose,
 * and the last unlock marks that window as read. While a lock is held, incoming chunks that would
 * overwrite the window are dropped, and so are format changes.
 */
#include "analysis/AudioSourceProxy.h"

#include <algorithm>
#include <cmath>

namespace analysis {

// Capacity is clamped to at least one sample. If a format is known and no lock is held, the ring
// is rebuilt at once and its contents are dropped; otherwise the new capacity takes effect at the
// next reallocate.
void AudioSourceProxy::setCapacity(int samples)
{
    samples = std::max(samples, 1);
    if (samples == capacity_)
        return;
    capacity_ = samples;
    if (length_ > 0 && locks_ == 0)
        reallocate(channels_, length_);
}

void AudioSourceProxy::reallocate(int channels, int length)
{
    channels_ = channels;
    length_ = length;
    // Enough whole chunks for a quarter of the capacity: capacity 48000 and length 512 give
    // ceil(12511 / 512) = 25 chunks.
    const double chunksWanted = std::ceil((capacity_ * 0.25 + length - 1) / length);
    ringChunks_ = static_cast<int>(std::clamp(chunksWanted, 1.0, 65536.0));
    ring_.assign(static_cast<size_t>(ringChunks_) * static_cast<size_t>(channels) * static_cast<size_t>(length), 0.0f);
    write_ = 0;
    read_ = 0;
}

float* AudioSourceProxy::slot(int64_t chunk, int channel)
{
    // Chunk counters only grow; the modulo maps them into the ring, which is laid out chunk by
    // chunk, then channel by channel.
    const int64_t k = chunk % ringChunks_;
    return ring_.data()
        + (static_cast<size_t>(k) * static_cast<size_t>(channels_) + static_cast<size_t>(channel))
        * static_cast<size_t>(length_);
}

void AudioSourceProxy::receive(int channels, int chunks, int length, measurement::Reader& reader)
{
    if (channels <= 0 || chunks <= 0 || length <= 0 || reader.failed())
        return;
    if (channels > kMaxChannels || length > kMaxChunkLength) {
        reader.fail();
        return;
    }
    const size_t floats = static_cast<size_t>(chunks) * static_cast<size_t>(channels) * static_cast<size_t>(length);
    // At four bytes per float, a header that promises more samples than the message holds fails
    // the reader instead of reading past its end.
    if (floats > reader.remaining() / 4) {
        reader.fail();
        return;
    }
    if (channels != channels_ || length != length_) {
        // Changing the format would drop the locked chunks, so while locked the samples are
        // consumed and thrown away.
        if (locks_ > 0) {
            reader.readFloats(nullptr, floats);
            return;
        }
        reallocate(channels, length);
    }
    // Only the newest ring's worth of the message can survive.
    const int skip = std::max(chunks - ringChunks_, 0);
    reader.readFloats(nullptr, static_cast<size_t>(skip) * static_cast<size_t>(channels) * static_cast<size_t>(length));
    for (int k = skip; k < chunks; ++k) {
        // While locked, a chunk that would land on the oldest locked slot is read into nothing and
        // write_ stays put, so the locked window keeps its data.
        const bool overwritesLocked = locks_ > 0 && write_ - lockedStart_ >= ringChunks_;
        for (int c = 0; c < channels; ++c)
            reader.readFloats(overwritesLocked ? nullptr : slot(write_, c), static_cast<size_t>(length));
        if (!overwritesLocked)
            ++write_;
    }
}

void AudioSourceProxy::clear()
{
    if (locks_ == 0)
        read_ = write_;
}

int AudioSourceProxy::lock()
{
    if (locks_++ == 0) {
        // Only the last ringChunks_ chunks still exist in the ring, so older unread ones are given
        // up.
        read_ = std::max(read_, write_ - ringChunks_);
        lockedStart_ = read_;
        lockedCount_ = static_cast<int>(write_ - read_);
    }
    return locks_;
}

void AudioSourceProxy::unlock()
{
    // An unbalanced unlock is ignored. Only the outermost unlock marks the locked chunks as read;
    // anything received meanwhile stays unread.
    if (locks_ == 0 || --locks_ > 0)
        return;
    read_ = lockedStart_ + lockedCount_;
    lockedCount_ = 0;
}

int AudioSourceProxy::chunkCount() const
{
    return locks_ > 0 ? lockedCount_ : 0;
}

const float* AudioSourceProxy::chunkData(int chunk, int channel) const
{
    // chunk counts from the start of the locked window; outside a lock chunkCount is zero, so
    // every request yields nullptr.
    if (chunk < 0 || chunk >= chunkCount() || channel < 0 || channel >= channels_)
        return nullptr;
    return const_cast<AudioSourceProxy*>(this)->slot(lockedStart_ + chunk, channel);
}

} // namespace analysis
