#pragma once

#include <vector>

#include "wave/MultiProducer.h"

namespace wave {

// A multi-producer with N inputs: fetches each input's block and filters them all together.
class MultiFilter : public MultiProducer
{
public:
    MultiFilter(Environment* environment, int outputCount, int inputCount = 2, bool withBlocks = true)
        : MultiProducer(environment, outputCount, withBlocks)
        , inputs_(static_cast<std::size_t>(inputCount), nullptr)
        , inputBlocks_(static_cast<std::size_t>(inputCount), nullptr)
    {
    }

    void setInput(int index, Producer* input) { inputs_[static_cast<std::size_t>(index)] = input; }
    Producer* input(int index) const { return inputs_[static_cast<std::size_t>(index)]; }
    int inputCount() const { return static_cast<int>(inputs_.size()); }

    void produceAll(Block** blocks, int count, int flags) override
    {
        for (std::size_t i = 0; i < inputs_.size(); ++i)
            inputBlocks_[i] = &output(0).fetchFrom(inputs_[i], count);
        filterAll(inputBlocks_.data(), blocks, count, flags);
    }

    // [audio-thread] Computes (or re-points) the output blocks from the input blocks.
    virtual void filterAll(const Block* const* inputs, Block** outputs, int count, int flags) = 0;

private:
    std::vector<Producer*> inputs_;
    std::vector<const Block*> inputBlocks_;
};

} // namespace wave
