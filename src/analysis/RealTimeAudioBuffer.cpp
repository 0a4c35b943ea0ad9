/*
 * Implements the audio-thread chunk buffer. blocks_ holds every chunk, grouped in sets of kSources
 * x channels_ blocks, and a set travels between the queues as the index of its first block.
 * produce takes a set from free_ (or, with stopWhenFull off, the oldest set from filled_), fills
 * it over as many cycles as needed and pushes it onto filled_ once it is full. The reader's first
 * lockReader moves the filled sets into readerList_, which Measurement reads; the last
 * unlockReader returns them to free_. writeAudioSources serialises both measurements under one
 * shared lock.
 */
#include "analysis/RealTimeAudioBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analysis/MeasurementStream.h"
#include "wave/Environment.h"

namespace analysis {

namespace {
constexpr uint32_t kInitialNodes = 1024;
// Above this rate the set count scales up; at lower rates it stays at kNominalSets.
constexpr float kReferenceRate = 96000.0f;
constexpr float kHighestRate = 768000.0f;

} // namespace

RealTimeAudioBuffer::Measurement::Measurement(RealTimeAudioBuffer* owner, int source)
    : enabled(this, true)
    , owner_(owner)
    , source_(source)
{
}

int RealTimeAudioBuffer::Measurement::chunkCount() const
{
    // Both measurements read the same reader list, so their chunk counts are always equal.
    return static_cast<int>(owner_->readerList_.size());
}

const float* RealTimeAudioBuffer::Measurement::chunkData(int chunk, int channel) const
{
    const int base = owner_->readerList_[static_cast<size_t>(chunk)];
    // A set holds its blocks source by source, then channel by channel; with 2 channels, source 1
    // channel 0 is at base + 2.
    const size_t index = static_cast<size_t>(base)
        + static_cast<size_t>(owner_->channels_) * static_cast<size_t>(source_) + static_cast<size_t>(channel);
    return owner_->blocks_[index]->data();
}

RealTimeAudioBuffer::RealTimeAudioBuffer(wave::Environment* env, int channels)
    : wave::Producer(env, true)
    , stopWhenFull(this, true)
    , channels_(std::clamp(channels, 1, 2))
    , free_(kInitialNodes)
    , filled_(kInitialNodes)
{
    for (int s = 0; s < kSources; ++s)
        measurements_.push_back(std::make_unique<Measurement>(this, s));
    addSets(wantedSets());
    readerList_.reserve(static_cast<size_t>(setCount()) * 4);
    schedule(kScheduleFront);
    makeStateful();
}

RealTimeAudioBuffer::~RealTimeAudioBuffer() = default;

int RealTimeAudioBuffer::wantedSets() const
{
    const float rate = std::min(environment()->sampleRate(), kHighestRate);
    // lround(20 * max(rate / 96000, 1)): 44100 gives 20 sets, 192000 gives 40, and 768000 or more
    // gives 160.
    return static_cast<int>(std::lround(kNominalSets * std::max(rate / kReferenceRate, 1.0f)));
}

void RealTimeAudioBuffer::addSets(int count)
{
    const int setSize = kSources * channels_;
    for (int s = 0; s < count; ++s) {
        // The set is known by the index of its first block, which is the value the queues carry.
        const int32_t base = static_cast<int32_t>(blocks_.size());
        for (int b = 0; b < setSize; ++b) {
            // Chunks are longer than a graph block: size them by hand.
            auto block = std::make_unique<wave::Block>(environment());
            block->resize(kChunkLength);
            blocks_.push_back(std::move(block));
        }
        free_.push(base);
    }
}

void RealTimeAudioBuffer::updateActivity()
{
    // The producer runs only while at least one of the two measurements is enabled.
    setActive(measurements_[0]->enabled.value() || measurements_[1]->enabled.value());
}

void RealTimeAudioBuffer::reset()
{
    int32_t base;
    // Filled sets and the set being filled go back to free_. Sets in readerList_ stay with the
    // reader until its last unlock.
    while (filled_.pop(base))
        free_.push(base);
    if (current_ >= 0)
        free_.push(current_);
    current_ = -1;
    fill_ = 0;
    // The set count only grows: a lower rate keeps the sets already allocated.
    const int more = wantedSets() - setCount();
    if (more > 0)
        addSets(more);
}

void RealTimeAudioBuffer::produce(wave::Block* block, int count, int)
{
    block->setConstant(true);
    // While the overflow flag is set, nothing is copied; the reader's next lock clears it.
    if (overflow_.load(std::memory_order_acquire))
        return;
    const float* taps[kSources][2];
    for (int s = 0; s < kSources; ++s)
        for (int c = 0; c < channels_; ++c) {
            const wave::Block& b = fetchFrom(measurements_[static_cast<size_t>(s)]->tap(c), count);
            taps[s][c] = b.isConstant() ? nullptr : b.data();
            // Each source has its own scratch block, so the two sources' expanded constants do not
            // overwrite each other.
            if (b.isConstant()) {
                // A constant block holds its value in element 0 only as far as the reader is concerned:
                // expand it into the scratch block.
                float* scratch = environment()->scratchBlock(s).data();
                std::fill(scratch, scratch + count, b[0]);
                taps[s][c] = scratch;
            }
        }
    int done = 0;
    while (done < count) {
        if (current_ < 0) {
            int32_t base;
            if (!free_.pop(base)) {
                // With stopWhenFull off, the oldest filled set is reused and its audio is lost.
                // Otherwise, or when no set is filled either, the buffer overflows and the rest of
                // this cycle is dropped.
                if (stopWhenFull.value() || !filled_.pop(base)) {
                    overflow_.store(true, std::memory_order_release);
                    return;
                }
            }
            current_ = base;
            fill_ = 0;
        }
        // A cycle may straddle chunks: with fill_ 500 and count 128, 12 samples finish this set
        // and the remaining 116 start the next one.
        const int n = std::min(kChunkLength - fill_, count - done);
        for (int s = 0; s < kSources; ++s)
            for (int c = 0; c < channels_; ++c) {
                const size_t block = static_cast<size_t>(current_)
                    + static_cast<size_t>(channels_) * static_cast<size_t>(s) + static_cast<size_t>(c);
                std::memcpy(blocks_[block]->data() + fill_, taps[s][c] + done, sizeof(float) * static_cast<size_t>(n));
            }
        fill_ += n;
        done += n;
        if (fill_ == kChunkLength) {
            filled_.tryPush(current_);
            current_ = -1;
            fill_ = 0;
        }
    }
}

int RealTimeAudioBuffer::lockReader()
{
    // Nested locks only count; just the first one takes in the filled sets.
    if (readerLocks_++ > 0)
        return readerLocks_;
    int32_t base;
    const bool overflow = overflow_.load(std::memory_order_acquire);
    // After an overflow the queued sets hold audio from before the stop, so they go straight back
    // to free_. Clearing the flag afterwards lets produce resume with fresh audio.
    while (filled_.pop(base)) {
        if (overflow)
            free_.push(base);
        else
            readerList_.push_back(base);
    }
    if (overflow)
        overflow_.store(false, std::memory_order_release);
    return readerLocks_;
}

void RealTimeAudioBuffer::unlockReader()
{
    // An unlock without a lock is ignored; only the last unlock returns the sets.
    if (readerLocks_ == 0 || --readerLocks_ > 0)
        return;
    for (auto it = readerList_.rbegin(); it != readerList_.rend(); ++it)
        free_.push(*it);
    readerList_.clear();
}

void RealTimeAudioBuffer::writeAudioSources(std::string& out)
{
    // The largest transfer (every set handed over) is reserved at once, so the stream grows only once.
    const size_t largest
        = static_cast<size_t>(kSources) * (12 + 4 * static_cast<size_t>(blocks_.size() / kSources) * kChunkLength);
    out.reserve(out.size() + largest + 256);
    // Both measurements share one lock count, so the second lock only counts up, and both see the
    // same chunk list.
    for (auto& m : measurements_)
        m->lock();
    for (auto& m : measurements_) {
        const int chunks = m->chunkCount();
        measurement::appendInt(out, channels_);
        measurement::appendInt(out, chunks);
        measurement::appendInt(out, kChunkLength);
        for (int k = 0; k < chunks; ++k)
            for (int c = 0; c < channels_; ++c)
                measurement::appendFloats(out, m->chunkData(k, c), kChunkLength);
    }
    // The last unlock hands every written set back to free_.
    for (auto& m : measurements_)
        m->unlock();
}

} // namespace analysis
