/*
 * Implements both memory streams. Each constructor points the C record's ctx at the object and
 * installs a static callback, which casts ctx back and serves the request from data_. A maxPerCall
 * of 0 is raised to 1 so that callers looping until all bytes have moved still make progress.
 * Every call is counted, including failing ones.
 */
#include "StateStreams.h"

#include <algorithm>
#include <cstring>

namespace tinyhost {

StateOutputStream::StateOutputStream(std::size_t maxPerCall)
    : maxPerCall_(std::max<std::size_t>(maxPerCall, 1))
{
    record_.ctx = this;
    record_.write = write;
}

int64_t StateOutputStream::write(const clap_ostream* stream, const void* buffer, uint64_t size)
{
    auto* self = static_cast<StateOutputStream*>(stream->ctx);
    ++self->calls_;
    // The check uses the bytes already taken. With failAfter(10) at 4 bytes per call, the third
    // write succeeds (12 taken in all) and the fourth fails.
    if (self->data_.size() >= self->failAfter_)
        return -1;
    if (buffer == nullptr && size > 0)
        return -1;
    const std::size_t count = std::size_t(std::min<uint64_t>(size, self->maxPerCall_));
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    self->data_.insert(self->data_.end(), bytes, bytes + count);
    return int64_t(count);
}

StateInputStream::StateInputStream(std::vector<uint8_t> data, std::size_t maxPerCall)
    : data_(std::move(data))
    , maxPerCall_(std::max<std::size_t>(maxPerCall, 1))
{
    record_.ctx = this;
    record_.read = read;
}

int64_t StateInputStream::read(const clap_istream* stream, void* buffer, uint64_t size)
{
    auto* self = static_cast<StateInputStream*>(stream->ctx);
    ++self->calls_;
    if (self->position_ >= self->failAfter_)
        return -1;
    if (buffer == nullptr && size > 0)
        return -1;
    // This cannot underflow, because position_ only advances by count, which is at most remaining.
    // At the end count is 0, and returning 0 reports end of stream.
    const std::size_t remaining = self->data_.size() - self->position_;
    const std::size_t count
        = std::size_t(std::min<uint64_t>({ size, uint64_t(remaining), uint64_t(self->maxPerCall_) }));
    if (count > 0)
        std::memcpy(buffer, self->data_.data() + self->position_, count);
    self->position_ += count;
    return int64_t(count);
}

} // namespace tinyhost
