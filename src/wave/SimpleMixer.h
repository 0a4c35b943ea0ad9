#pragma once

#include <memory>
#include <vector>

#include "support/LimitedProperty.h"
#include "support/PropertyOwner.h"
#include "wave/FloatParameter.h"
#include "wave/Source.h"

namespace wave {

// The weighted sum of up to 16 inputs, each with an owned, ramped gain.
class SimpleMixer : public wave::Source, public support::PropertyOwner
{
public:
    static constexpr int kMaxInputs = 16;

    // [main-thread] New inputs get a copy of the default gain (initially 1, range [0, 1]).
    SimpleMixer(wave::Environment* environment, int inputCount);

    support::LimitedProperty<int> numberOfInputs;

    // [main-thread]
    void setInput(int index, wave::Producer* input);
    wave::Producer* input(int index) const { return inputs_[static_cast<std::size_t>(index)]; }
    // The gain of input index; assign targets to it.
    FloatParameter& gain(int index) { return *gains_[static_cast<std::size_t>(index)]; }

    void propertyChanged(support::AbstractProperty* property) override;
    void produce(wave::Block* block, int count, int flags) override;

private:
    void resizeInputs();

    FloatParameter defaultGain_;
    std::vector<wave::Producer*> inputs_;
    std::vector<std::unique_ptr<FloatParameter>> gains_;
};

} // namespace wave
