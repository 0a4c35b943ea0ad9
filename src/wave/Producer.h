#pragma once

#include <cstdint>
#include <memory>

#include "wave/BasicBlock.h"
#include "wave/Component.h"

namespace wave {

// A graph node with one output block per processing cycle. Consumers pull it with fetch(); it computes
// its block at most once per cycle. [audio-thread] unless noted.
class Producer : public Component
{
public:
    // Values of the flags argument of process() and produce().
    enum ProcessFlags : int
    {
        kPulled = 0, // a consumer asked for the block
        kUnpulled = 1, // end-of-cycle run of a scheduled producer nobody pulled
        kWritePass = 2, // end-of-cycle write pass of a mode-0 producer (feedback delays)
    };

    // Scheduling modes: where a scheduled producer sits in the environment's per-cycle list.
    enum ScheduleMode : int
    {
        kScheduleFront = 0, // runs first, with kWritePass, every cycle
        kScheduleAfterFront = 1, // runs after the front entries when not pulled
        kScheduleEnd = 2, // runs at the end when not pulled
    };

    // [main-thread] Counts the producer in the environment (which reserves list room for it). Without a
    // block, the producer must point its current output somewhere in produce().
    explicit Producer(Environment* environment, bool withBlock = true);
    Producer(const Producer&) = delete;
    Producer& operator=(const Producer&) = delete;
    virtual ~Producer();

    // Element 0 of the current output block (control signals are read once per block).
    virtual float currentValue() const;
    // Whether the internal state has died away.
    virtual bool isSilent() const { return true; }
    virtual void setActive(bool active);
    // Framework entry point; forwards to produce().
    virtual void process(Block* block, int count, int flags) { produce(block, count, flags); }
    // Writes count samples into block (the producer's own block, null when built without one).
    virtual void produce(Block* block, int count, int flags) = 0;
    // Clears delay memories, filter states, smoothing.
    virtual void reset() { }

    // The block valid for the current cycle, computed on the first call of the cycle.
    const Block& fetch(int count)
    {
        if (stamp_ != currentCycle())
            run(count, kPulled);
        return *current_;
    }

    // The block of another producer for this cycle; the environment's zero block when there is none.
    const Block& fetchFrom(Producer* producer, int count) const;

    // [main-thread] Puts the producer into the environment's per-cycle list with the given mode.
    void schedule(int mode);
    void unschedule();
    // [main-thread] Puts the producer into the environment's reset list.
    void makeStateful();

    bool isActive() const { return active_; }
    int scheduleMode() const { return mode_; }
    bool wasPulledThisCycle() const { return stamp_ == currentCycle(); }
    const Block* currentOutput() const { return current_; }
    Block* ownBlock() const { return ownBlock_; }

    // Used by the environment's end-of-cycle pass and by multi-producer outputs.
    void run(int count, int flags);
    void markProduced(const Block* output);

protected:
    // Makes another block (an input's, a constant) this cycle's output without copying.
    void setCurrentOutput(const Block* block) { current_ = block; }
    void setOwnBlock(Block* block) { ownBlock_ = block; }
    std::int32_t currentCycle() const;

private:
    std::unique_ptr<Block> ownedBlock_;
    Block* ownBlock_ = nullptr;
    int mode_ = kScheduleFront;
    bool active_ = true;
    bool scheduled_ = false;
    bool stateful_ = false;
    std::int32_t stamp_ = 0;
    const Block* current_;
};

} // namespace wave
