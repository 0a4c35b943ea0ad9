#pragma once

#include <memory>
#include <vector>

#include "wave/Component.h"
#include "wave/Producer.h"

namespace wave {

// A component with N outputs computed together, once per cycle, whichever output is pulled first.
class MultiProducer : public Component
{
public:
    // One output of the owner; consumers pull it like any producer.
    class Output : public Producer
    {
    public:
        Output(MultiProducer* owner, int index);
        float currentValue() const override;
        bool isSilent() const override { return owner_->isSilent(); }
        void produce(Block* block, int count, int flags) override;
        void reset() override { owner_->reset(); }
        int index() const { return index_; }

    private:
        MultiProducer* owner_;
        int index_;
    };

    // [main-thread] Without blocks, produceAll() must point every entry of its blocks array elsewhere.
    MultiProducer(Environment* environment, int outputCount, bool withBlocks = true);
    MultiProducer(const MultiProducer&) = delete;
    MultiProducer& operator=(const MultiProducer&) = delete;
    virtual ~MultiProducer();

    // Element 0 of output index's current block.
    virtual float currentValue(int index) const;
    // [audio-thread] Fills (or re-points) all N output blocks.
    virtual void produceAll(Block** blocks, int count, int flags) = 0;
    virtual void reset() { }
    virtual bool isSilent() const { return true; }

    int outputCount() const { return outputCount_; }
    Output& output(int index) { return *outputs_[static_cast<std::size_t>(index)]; }
    Block* outputBlock(int index) const { return blocks_[static_cast<std::size_t>(index)].get(); }

protected:
    // For produceAll(): hands out another block (an input's, the zero block) as an output. Blocks
    // re-pointed this way are only read by consumers.
    static Block* forwardBlock(const Block& block) { return const_cast<Block*>(&block); }

private:
    friend class Output;
    int outputCount_;
    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<std::unique_ptr<Output>> outputs_;
    std::vector<Block*> scratch_;
};

} // namespace wave
