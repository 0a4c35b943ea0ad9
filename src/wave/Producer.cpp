/*
 * Keeps a producer's per-cycle output: run() computes into its block and stamps the cycle, so
 * fetch() computes at most once per cycle. The scheduled and stateful flags decide which
 * environment lists the producer is entered into and removed from.
 */
#include "wave/Producer.h"

#include "wave/Environment.h"

namespace wave {

Producer::Producer(Environment* environment, bool withBlock)
    : Component(environment)
    , current_(&environment->zeroBlock())
{
    if (withBlock) {
        ownedBlock_ = std::make_unique<Block>(environment);
        ownBlock_ = ownedBlock_.get();
    }
    environment->producerConstructed();
}

Producer::~Producer()
{
    if (!environment_->isShuttingDown() && (scheduled_ || stateful_))
        environment_->removeProducer(this);
}

float Producer::currentValue() const
{
    return current_ != nullptr && current_->count() > 0 ? current_->data()[0] : 0.0f;
}

void Producer::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    if (scheduled_) {
        if (active)
            environment_->insertScheduled(this);
        else
            environment_->removeScheduled(this);
    }
    // Reactivating a stateful producer clears its state, so nothing left from before it was
    // switched off is heard.
    if (active && stateful_)
        reset();
}

const Block& Producer::fetchFrom(Producer* producer, int count) const
{
    if (producer == nullptr)
        return environment_->zeroBlock();
    return producer->fetch(count);
}

void Producer::schedule(int mode)
{
    if (scheduled_) {
        if (active_)
            environment_->removeScheduled(this);
    }
    mode_ = mode;
    scheduled_ = true;
    if (active_)
        environment_->insertScheduled(this);
}

void Producer::unschedule()
{
    if (!scheduled_)
        return;
    if (active_)
        environment_->removeScheduled(this);
    scheduled_ = false;
}

void Producer::makeStateful()
{
    if (stateful_)
        return;
    stateful_ = true;
    environment_->addStateful(this);
}

void Producer::run(int count, int flags)
{
    // The output is pointed at the own block before process(), so produce() can still re-point it
    // with setCurrentOutput(); the stamp is set afterwards.
    if (ownBlock_ != nullptr)
        current_ = ownBlock_;
    process(ownBlock_, count, flags);
    stamp_ = environment_->cycle();
}

void Producer::markProduced(const Block* output)
{
    current_ = output;
    stamp_ = environment_->cycle();
}

std::int32_t Producer::currentCycle() const
{
    return environment_->cycle();
}

} // namespace wave
