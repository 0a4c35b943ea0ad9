#pragma once

#include <cstring>

#include "wave/Producer.h"

namespace wave {

// A producer fed from memory outside the graph (the host's channel buffers). Each cycle copies count
// samples from the read pointer and advances it; missing samples read as zero.
class Input : public Producer
{
public:
    explicit Input(Environment* environment)
        : Producer(environment, true)
    {
    }

    // [audio-thread] Points the input at count samples of caller memory.
    void setSource(const float* data, int count)
    {
        read_ = data;
        left_ = data != nullptr && count > 0 ? count : 0;
    }

    void produce(Block* block, int count, int) override
    {
        float* out = block->data();
        const int n = count < left_ ? count : left_;
        if (n > 0) {
            std::memcpy(out, read_, sizeof(float) * static_cast<std::size_t>(n));
            read_ += n;
            left_ -= n;
        }
        for (int i = n; i < count; ++i)
            out[i] = 0.0f;
        block->setConstant(false);
    }

private:
    const float* read_ = nullptr;
    int left_ = 0;
};

} // namespace wave
