/*
 * Lets one component compute several outputs in a single call. Each Output is a Producer whose
 * produce() runs the owner's produceAll() for all outputs and then marks every one of them
 * produced. Whichever output is pulled first in a cycle does the work, and the rest return their
 * blocks.
 */
#include "wave/MultiProducer.h"

#include "wave/Environment.h"

namespace wave {

MultiProducer::Output::Output(MultiProducer* owner, int index)
    : Producer(owner->environment(), false)
    , owner_(owner)
    , index_(index)
{
    // This is null when the owner was built without blocks; the output's block then comes only
    // from markProduced().
    setOwnBlock(owner->outputBlock(index));
}

float MultiProducer::Output::currentValue() const
{
    return owner_->currentValue(index_);
}

void MultiProducer::Output::produce(Block*, int count, int flags)
{
    MultiProducer& o = *owner_;
    // scratch_ is refilled from the owned blocks each time because produceAll() may re-point
    // entries to other blocks.
    for (int i = 0; i < o.outputCount_; ++i)
        o.scratch_[static_cast<std::size_t>(i)] = o.blocks_[static_cast<std::size_t>(i)].get();
    o.produceAll(o.scratch_.data(), count, flags);
    for (int i = 0; i < o.outputCount_; ++i) {
        const Block* b = o.scratch_[static_cast<std::size_t>(i)];
        o.outputs_[static_cast<std::size_t>(i)]->markProduced(b != nullptr ? b : &environment_->zeroBlock());
    }
}

MultiProducer::MultiProducer(Environment* environment, int outputCount, bool withBlocks)
    : Component(environment)
    , outputCount_(outputCount)
{
    blocks_.resize(static_cast<std::size_t>(outputCount));
    if (withBlocks)
        for (auto& b : blocks_)
            b = std::make_unique<Block>(environment);
    outputs_.reserve(static_cast<std::size_t>(outputCount));
    for (int i = 0; i < outputCount; ++i)
        outputs_.push_back(std::make_unique<Output>(this, i));
    scratch_.assign(static_cast<std::size_t>(outputCount), nullptr);
}

MultiProducer::~MultiProducer() = default;

float MultiProducer::currentValue(int index) const
{
    const Block* b = outputs_[static_cast<std::size_t>(index)]->currentOutput();
    return b != nullptr && b->count() > 0 ? b->data()[0] : 0.0f;
}

} // namespace wave
