/*
 * Maintains the per-graph context: a cycle counter, a sample position with mark and hard-reset
 * stamps, the scheduled and resettable producer lists, and a tree of child environments.
 * beginCycle, advance, reset, setStartingUp and markShuttingDown act here and then recurse into
 * every child, so one call on the root drives the whole tree. A cycle goes beginCycle, then pulls
 * by the graph, then advance. advance runs the scheduled producers the pulls did not reach and
 * moves the position on.
 */
#include "wave/Environment.h"

#include <algorithm>
#include <cmath>

#include "wave/Producer.h"

namespace wave {

namespace {
constexpr float kRateEpsilon = 1.1920929e-7f;
}

Environment::Environment()
{
    scratch_[0] = std::make_unique<Block>(this);
    scratch_[1] = std::make_unique<Block>(this);
    zeroBlock_ = std::make_unique<ConstValueBlock>(this, 0.0f);
}

Environment::Environment(Environment* parent, float rateFactor)
    : Environment()
{
    // The delegated constructor has already created the scratch and zero blocks; without a parent
    // the rate stays at the default.
    parent_ = parent;
    rateFactor_ = rateFactor;
    if (parent_ != nullptr) {
        sampleRate_ = parent_->sampleRate_ * rateFactor_;
        startingUp_ = parent_->startingUp_;
        parent_->addChild(this);
    }
}

Environment::~Environment()
{
    if (parent_ != nullptr)
        parent_->removeChild(this);
    // Clears each child's back pointer, so a child destroyed later does not call removeChild on
    // this freed parent.
    for (Environment* child : children_)
        child->parent_ = nullptr;
}

void Environment::addChild(Environment* child)
{
    children_.push_back(child);
}

void Environment::removeChild(Environment* child)
{
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void Environment::beginCycle()
{
    // Wraps after 2^32 cycles (months of audio); only equality with a stamp matters.
    cycle_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(cycle_) + 1u);
    for (Environment* child : children_)
        child->beginCycle();
}

void Environment::advance(int count, bool skip)
{
    if (!skip) {
        // Index loop: a producer may not change the list while it runs, but the list is not copied.
        for (std::size_t i = 0; i < cycleList_.size(); ++i) {
            Producer* p = cycleList_[i];
            // Front producers run every cycle with kWritePass; the rest run here only when nothing
            // pulled them this cycle, so a pulled producer is not run again.
            if (p->scheduleMode() == Producer::kScheduleFront)
                p->run(count, Producer::kWritePass);
            else if (!p->wasPulledThisCycle())
                p->run(count, Producer::kUnpulled);
        }
    }
    totalPosition_ += count;
    for (Environment* child : children_)
        child->advance(count, skip);
}

void Environment::reset(ResetKind kind)
{
    // Every kind stamps the mark position; FloatParameter::catchUp compares against it so a ramp
    // is not continued across the break.
    markPosition_ = totalPosition_;
    switch (kind) {
    case ResetKind::Mark:
        for (Environment* child : children_)
            child->reset(ResetKind::Mark);
        return;
    case ResetKind::Active:
    case ResetKind::All:
    case ResetKind::ActiveLocal:
        break;
    }
    // hardResetHere() stays true until the next advance moves totalPosition_ past this stamp.
    hardResetPosition_ = totalPosition_;
    for (std::size_t i = 0; i < resetList_.size(); ++i) {
        Producer* p = resetList_[i];
        if (kind == ResetKind::All || p->isActive())
            p->reset();
    }
    if (kind == ResetKind::ActiveLocal)
        return;
    for (Environment* child : children_)
        child->reset(kind);
}

void Environment::setSampleRate(float sampleRate)
{
    const float old = sampleRate_;
    sampleRate_ = sampleRate;
    for (Environment* child : children_)
        child->setSampleRateFromParent(sampleRate);
    // Children are updated even without a change here; each resets on its own when its derived
    // rate changes.
    if (std::fabs(sampleRate - old) > kRateEpsilon) {
        reset(ResetKind::All);
        sampleRateChanged.fire(this);
    }
}

void Environment::setSampleRateFromParent(float parentRate)
{
    setSampleRate(parentRate * rateFactor_);
}

bool Environment::isSilent() const
{
    for (const Producer* p : resetList_)
        if (!p->isSilent())
            return false;
    for (const Environment* child : children_)
        if (!child->isSilent())
            return false;
    return true;
}

void Environment::markShuttingDown()
{
    shuttingDown_ = true;
    for (Environment* child : children_)
        child->markShuttingDown();
}

void Environment::setStartingUp(bool startingUp)
{
    startingUp_ = startingUp;
    for (Environment* child : children_)
        child->setStartingUp(startingUp);
}

void Environment::producerConstructed()
{
    ++producerCount_;
    // Reserve now so that (un)registration during processing never allocates.
    cycleList_.reserve(static_cast<std::size_t>(producerCount_));
    resetList_.reserve(static_cast<std::size_t>(producerCount_));
}

void Environment::insertScheduled(Producer* producer)
{
    switch (producer->scheduleMode()) {
    case Producer::kScheduleFront:
        // Front producers go to the very start, so the most recently inserted one runs first;
        // kScheduleAfterFront goes right after the front block, others at the end.
        cycleList_.insert(cycleList_.begin(), producer);
        ++frontCount_;
        break;
    case Producer::kScheduleAfterFront:
        cycleList_.insert(cycleList_.begin() + frontCount_, producer);
        break;
    default:
        cycleList_.push_back(producer);
        break;
    }
}

void Environment::removeScheduled(Producer* producer)
{
    // The backward scan keeps erasing from skipping the next entry. Every copy of the producer is
    // removed, and frontCount_ shrinks when the copy sat in the front block.
    for (std::size_t i = cycleList_.size(); i-- > 0;) {
        if (cycleList_[i] != producer)
            continue;
        if (static_cast<int>(i) < frontCount_)
            --frontCount_;
        cycleList_.erase(cycleList_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Environment::addStateful(Producer* producer)
{
    resetList_.push_back(producer);
}

void Environment::removeProducer(Producer* producer)
{
    removeScheduled(producer);
    resetList_.erase(std::remove(resetList_.begin(), resetList_.end(), producer), resetList_.end());
}

} // namespace wave
