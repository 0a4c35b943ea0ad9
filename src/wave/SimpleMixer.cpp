/*
 * Sums up to kMaxInputs producers, each multiplied by its own ramped gain, into one block. The
 * gain vector is kept the same length as the input vector and is resized whenever numberOfInputs
 * changes.
 */
#include "wave/SimpleMixer.h"

#include <algorithm>

#include "wave/BlockOps.h"
#include "wave/Environment.h"

using support::AbstractProperty;

namespace wave {

SimpleMixer::SimpleMixer(wave::Environment* environment, int inputCount)
    : wave::Source(environment)
    , numberOfInputs(this, 0, kMaxInputs, std::clamp(inputCount, 0, kMaxInputs))
    , defaultGain_(environment, 1.0f)
{
    resizeInputs();
}

void SimpleMixer::propertyChanged(AbstractProperty* property)
{
    if (property == &numberOfInputs)
        resizeInputs();
}

void SimpleMixer::resizeInputs()
{
    const std::size_t n = static_cast<std::size_t>(numberOfInputs.value());
    inputs_.resize(n, nullptr);
    // Shrinking drops the gains of the last inputs; growing adds gains built from defaultGain_, so
    // existing inputs keep theirs.
    while (gains_.size() > n)
        gains_.pop_back();
    while (gains_.size() < n)
        gains_.push_back(std::make_unique<FloatParameter>(defaultGain_));
}

void SimpleMixer::setInput(int index, wave::Producer* input)
{
    if (index >= 0 && index < static_cast<int>(inputs_.size()))
        inputs_[static_cast<std::size_t>(index)] = input;
}

void SimpleMixer::produce(wave::Block* block, int count, int)
{
    float* out = block->data();
    bool first = true;
    bool constant = true;
    for (std::size_t k = 0; k < inputs_.size(); ++k) {
        // Every gain renders each cycle, so its ramp stays in step even while its input is absent.
        const wave::Block& g = gains_[k]->renderWithCatchUp(count);
        if (inputs_[k] == nullptr)
            continue;
        const wave::Block& x = inputs_[k]->fetch(count);
        // The output is marked constant only when every connected input and its gain are constant.
        constant = constant && x.isConstant() && g.isConstant();
        wave::ops::mixIn(out, x.data(), g.data(), g.isConstant(), first, count);
        first = false;
    }
    // When no input is connected, the zero block becomes this cycle's output and the own block is
    // left unwritten.
    if (first) {
        setCurrentOutput(&environment_->zeroBlock());
        return;
    }
    block->setConstant(constant);
}

} // namespace wave
