#pragma once
// Copies the signals of two analyzer taps into fixed-size chunks on the audio thread and hands whole
// chunk sets to a reader through lock-free index queues. The audio thread never blocks and never
// allocates; the reader sees complete chunks only. When nobody reads, the buffer fills, sets its
// overflow flag and stops; the next reader lock discards the stale audio and copying resumes.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/IAudioSource.h"
#include "support/NodePoolQueue.h"
#include "support/Property.h"
#include "support/PropertyOwner.h"
#include "wave/Producer.h"

namespace analysis {

class RealTimeAudioBuffer : public wave::Producer, public support::PropertyOwner
{
public:
    static constexpr int kSources = 2;
    static constexpr int kChunkLength = 512;
    static constexpr int kNominalSets = 20;

    // One tap set exposed to the reader.
    class Measurement : public IAudioSource, public support::PropertyOwner
    {
    public:
        Measurement(RealTimeAudioBuffer* owner, int source);
        support::Property<bool> enabled;
        // [main-thread] The producer tapped for channel c.
        void setTap(int channel, wave::Producer* producer) { taps_[static_cast<size_t>(channel)] = producer; }
        wave::Producer* tap(int channel) const { return taps_[static_cast<size_t>(channel)]; }

        int lock() override { return owner_->lockReader(); }
        void unlock() override { owner_->unlockReader(); }
        int chunkLength() const override { return kChunkLength; }
        int chunkCount() const override;
        int channelCount() const override { return owner_->channels_; }
        const float* chunkData(int chunk, int channel) const override;
        void propertyChanged(support::AbstractProperty*) override { owner_->updateActivity(); }

    private:
        RealTimeAudioBuffer* owner_;
        int source_;
        wave::Producer* taps_[2] = { nullptr, nullptr };
    };

    // [main-thread]
    RealTimeAudioBuffer(wave::Environment* environment, int channels);
    ~RealTimeAudioBuffer() override;

    support::Property<bool> stopWhenFull;
    Measurement& measurement(int source) { return *measurements_[static_cast<size_t>(source)]; }
    int setCount() const { return static_cast<int>(blocks_.size()) / (kSources * channels_); }
    bool overflowed() const { return overflow_.load(std::memory_order_acquire); }

    // [audio-thread] Runs in every end-of-cycle pass.
    void produce(wave::Block* block, int count, int flags) override;
    // [audio-thread] Returns every set to the free queue; allocates more sets for a higher rate
    // (only while processing is stopped, as the frame resets then).
    void reset() override;
    void propertyChanged(support::AbstractProperty*) override { }

    // [main-thread] Writes every measurement (channel count, chunk count, samples per chunk, then the
    // samples chunk by chunk and channel by channel) into out, little-endian.
    void writeAudioSources(std::string& out);

private:
    int lockReader();
    void unlockReader();
    void updateActivity();
    int wantedSets() const;
    void addSets(int count);

    int channels_;
    std::vector<std::unique_ptr<wave::Block>> blocks_;
    support::NodePoolQueue<int32_t> free_;
    support::NodePoolQueue<int32_t> filled_;
    std::vector<int32_t> readerList_;
    std::vector<std::unique_ptr<Measurement>> measurements_;
    int32_t current_ = -1;
    int fill_ = 0;
    std::atomic<bool> overflow_ { false };
    int readerLocks_ = 0;
};

} // namespace analysis
