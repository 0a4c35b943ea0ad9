#pragma once

#include <memory>
#include <vector>

#include "support/LimitedProperty.h"
#include "support/PropertyOwner.h"
#include "wave/FloatParameter.h"
#include "wave/MultiProducer.h"

namespace wave {

// M weighted sums of the same up to 16 inputs: output j = sum over inputs i of gain(i, j) * input i,
// with one owned, ramped gain per input and output (a matrix mixer; the feedback network's columns).
class MultiMixer : public wave::MultiProducer, public support::PropertyOwner
{
public:
    static constexpr int kMaxInputs = 16;

    // [main-thread] Gains start at 1 with the range [0, 1] unless set otherwise.
    MultiMixer(wave::Environment* environment, int outputCount, int inputCount);

    support::LimitedProperty<int> numberOfInputs;

    // [main-thread]
    void setInput(int index, wave::Producer* input);
    wave::Producer* input(int index) const { return inputs_[static_cast<std::size_t>(index)]; }
    FloatParameter& gain(int input, int output)
    {
        return *gains_[static_cast<std::size_t>(input * outputCount() + output)];
    }

    void propertyChanged(support::AbstractProperty* property) override;
    void produceAll(wave::Block** blocks, int count, int flags) override;

private:
    void resizeInputs();

    FloatParameter defaultGain_;
    std::vector<wave::Producer*> inputs_;
    std::vector<std::unique_ptr<FloatParameter>> gains_;
    std::vector<const wave::Block*> gainBlocks_;
};

} // namespace wave
