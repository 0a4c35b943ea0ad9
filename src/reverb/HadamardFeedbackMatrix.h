#pragma once
// An unnormalised Hadamard mix of N signals (N a power of two) by log2(N) butterfly stages:
// y_i = a + b and y_(i+h) = b - a. The owner applies the factor 1/sqrt(N) as a column coefficient.

#include <vector>

#include "wave/MultiProducer.h"

namespace rv {

class HadamardFeedbackMatrix : public wave::MultiProducer
{
public:
    // [main-thread]
    HadamardFeedbackMatrix(wave::Environment* environment, int size);

    // [main-thread] The N input signals (normally the outputs of a network's lines).
    void setInputs(wave::MultiProducer* source);
    void setInput(int index, wave::Producer* producer) { inputs_[static_cast<size_t>(index)] = producer; }
    // 0.70710677^ceil(log2 N): 1/sqrt(N).
    float normalisation() const { return normalisation_; }
    int signOption = 1;

    void produceAll(wave::Block** blocks, int count, int flags) override;

private:
    std::vector<wave::Producer*> inputs_;
    float normalisation_;
};

} // namespace rv
