#pragma once

#include <vector>

#include "support/Property.h"
#include "support/PropertyOwner.h"
#include "wave/Source.h"

namespace wave {

// Combines any number of inputs, each scaled by its own gain signal, with an arithmetic operation.
// Add (the default) is the weighted sum: inputs whose gain is a constant 0 cost nothing, and the
// output is constant when every input and gain is. The other operations combine the scaled inputs
// left to right (see Operation); absent inputs are skipped.
class Mixer : public wave::Source, public support::PropertyOwner
{
public:
    enum class Operation : int
    {
        Add = 0, // acc + g x
        Subtract = 1, // acc - g x
        MaxMagnitude = 2, // max(|x| g, acc)
        Multiply = 3, // acc g x
        RatioClamped = 4, // acc / |g x| clamped into [0, 1]; 0 when undefined
        Quotient = 5, // max(acc, 1e-9) / max(|g x|, 1e-9)
        QuotientWithHold = 6, // acc / |g x|, or the previous quotient when |g x| <= 1e-9
        Maximum = 7, // max(g x, acc)
        Minimum = 8, // min(g x, acc)
    };

    struct Entry
    {
        wave::Producer* input = nullptr;
        wave::Producer* gain = nullptr; // null: gain 1
    };

    // [main-thread]
    Mixer(wave::Environment* environment, int inputCount);

    support::Property<int> numberOfInputs;
    support::Property<Operation> operation { this, Operation::Add };

    // [main-thread] Sets input index and its gain signal.
    void setInput(int index, wave::Producer* input, wave::Producer* gain = nullptr);
    const Entry& entry(int index) const { return entries_[static_cast<std::size_t>(index)]; }

    void propertyChanged(support::AbstractProperty* property) override;
    void produce(wave::Block* block, int count, int flags) override;

private:
    void produceSum(wave::Block* block, int count);
    void produceOperation(wave::Block* block, int count);

    std::vector<Entry> entries_;
    float lastQuotient_ = 1.0f;
};

} // namespace wave
