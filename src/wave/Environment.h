#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "support/NotifyEvent.h"
#include "wave/BasicBlock.h"

namespace wave {

class Producer;

// The shared context of one block graph (one per processor): the sample rate, the cycle counter that
// drives lazy evaluation, the per-cycle list run by the end-of-cycle pass, the reset list, the sample
// positions that let stages detect discontinuities, and the zero block.
//
// All members belong to the audio thread once processing runs; construction, sample-rate changes and
// graph building happen on the main thread while the audio thread is stopped.
class Environment
{
public:
    static constexpr int kMaxBlockSize = 256;
    static constexpr float kDefaultSampleRate = 44100.0f;

    // What a reset clears. Every kind first marks a discontinuity at the current position.
    enum class ResetKind : int
    {
        Active = 0, // hard-reset position here; reset the active stateful producers; children too
        All = 1, // as Active, but every stateful producer whether active or not (sample-rate change)
        Mark = 2, // mark only (a host event that breaks continuity); children get Mark
        ActiveLocal = 3 // as Active, without visiting children
    };

    Environment();
    // A child environment runs at the parent's rate times rateFactor. The parent does not own it; the
    // child unregisters from its parent when destroyed, so destroy children first.
    Environment(Environment* parent, float rateFactor);
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
    virtual ~Environment();

    virtual int maxBlockSize() const { return maxBlockSize_; }
    // The maximum block size is fixed in this product: listeners need not be tracked.
    virtual void addMaxBlockSizeListener(DynamicMaxBlockSizeListener*) { }
    virtual void removeMaxBlockSizeListener(DynamicMaxBlockSizeListener*) { }

    // [audio-thread] Starts a new cycle (here and in every child) before anything is pulled.
    void beginCycle();
    // [audio-thread] End-of-cycle pass: runs the per-cycle list (unless skip) and advances the total
    // position by count, here and in every child.
    void advance(int count, bool skip = false);
    // [audio-thread] See ResetKind.
    void reset(ResetKind kind);
    // [main-thread] Stores the rate; a real change hard-resets (kind All) and raises sampleRateChanged.
    void setSampleRate(float sampleRate);
    // [audio-thread] True when every stateful producer and every child is silent.
    bool isSilent() const;
    // [main-thread] Before the owner destroys the graph: producers then skip unregistering.
    void markShuttingDown();
    // [audio-thread] Maintained by the processor frame: true during the first second after a start.
    void setStartingUp(bool startingUp);

    float sampleRate() const { return sampleRate_; }
    std::int32_t cycle() const { return cycle_; }
    std::int64_t totalPosition() const { return totalPosition_; }
    std::int64_t markPosition() const { return markPosition_; }
    bool isShuttingDown() const { return shuttingDown_; }
    bool isStartingUp() const { return startingUp_; }
    // True when a hard reset happened at the current position (stages clear their memory).
    bool hardResetHere() const { return hardResetPosition_ == totalPosition_; }

    // The constant zero block: the output of producers before their first cycle and of missing inputs.
    const ConstValueBlock& zeroBlock() const { return *zeroBlock_; }
    // Two scratch blocks that stages may use inside their produce() (never across a fetch).
    Block& scratchBlock(int index) { return *scratch_[index]; }

    // Raised after a real change of the sample rate; the sender is the environment.
    support::NotifyEvent sampleRateChanged;

    // Producer bookkeeping, used by Producer.
    void producerConstructed();
    void insertScheduled(Producer* producer);
    void removeScheduled(Producer* producer);
    void addStateful(Producer* producer);
    void removeProducer(Producer* producer);

    const std::vector<Producer*>& cycleList() const { return cycleList_; }
    int frontCount() const { return frontCount_; }

private:
    void addChild(Environment* child);
    void removeChild(Environment* child);
    void setSampleRateFromParent(float parentRate);

    std::vector<Producer*> cycleList_;
    bool shuttingDown_ = false;
    bool startingUp_ = false;
    int maxBlockSize_ = kMaxBlockSize;
    int producerCount_ = 0;
    int frontCount_ = 0;
    std::int64_t markPosition_ = 0;
    std::vector<Producer*> resetList_;
    std::int64_t hardResetPosition_ = 0;
    std::int64_t totalPosition_ = 0;
    float sampleRate_ = kDefaultSampleRate;
    std::vector<Environment*> children_;
    Environment* parent_ = nullptr;
    float rateFactor_ = 1.0f;
    std::unique_ptr<Block> scratch_[2];
    std::int32_t cycle_ = 0;
    std::unique_ptr<ConstValueBlock> zeroBlock_;
};

} // namespace wave
