/*
 * Mixes the same set of inputs into several outputs, each output a weighted sum with its own gain
 * per input. Gains live in one flat vector, with one row per input and one column per output, and
 * it is resized whenever numberOfInputs changes. produceAll() renders every gain first, then
 * builds each output from the inputs whose gain is not a constant zero.
 */
#include "wave/MultiMixer.h"

#include <algorithm>

#include "wave/BlockOps.h"
#include "wave/Environment.h"

using support::AbstractProperty;

namespace wave {

MultiMixer::MultiMixer(wave::Environment* environment, int outputCount, int inputCount)
    : wave::MultiProducer(environment, outputCount)
    , numberOfInputs(this, 0, kMaxInputs, std::clamp(inputCount, 0, kMaxInputs))
    , defaultGain_(environment, 1.0f)
{
    resizeInputs();
}

void MultiMixer::propertyChanged(AbstractProperty* property)
{
    if (property == &numberOfInputs)
        resizeInputs();
}

void MultiMixer::resizeInputs()
{
    const std::size_t n = static_cast<std::size_t>(numberOfInputs.value());
    const std::size_t m = static_cast<std::size_t>(outputCount());
    inputs_.resize(n, nullptr);
    // Gains are indexed input * outputs + output, so trimming or growing whole rows at the end
    // keeps every surviving pair at its index; with 2 outputs, input 3's gain to output 1 stays at
    // 7.
    while (gains_.size() > n * m)
        gains_.pop_back();
    while (gains_.size() < n * m)
        gains_.push_back(std::make_unique<FloatParameter>(defaultGain_));
    gainBlocks_.assign(n * m, nullptr);
}

void MultiMixer::setInput(int index, wave::Producer* input)
{
    if (index >= 0 && index < static_cast<int>(inputs_.size()))
        inputs_[static_cast<std::size_t>(index)] = input;
}

void MultiMixer::produceAll(wave::Block** blocks, int count, int)
{
    const int m = outputCount();
    const std::size_t n = inputs_.size();
    // Every gain renders each cycle, including those of absent inputs or zero gain, so their ramps
    // stay in step.
    for (std::size_t k = 0; k < gains_.size(); ++k)
        gainBlocks_[k] = &gains_[k]->renderWithCatchUp(count);
    for (int j = 0; j < m; ++j) {
        float* out = blocks[j]->data();
        bool first = true;
        bool constant = true;
        for (std::size_t i = 0; i < n; ++i) {
            if (inputs_[i] == nullptr)
                continue;
            const wave::Block& g = *gainBlocks_[i * static_cast<std::size_t>(m) + static_cast<std::size_t>(j)];
            // A constant zero gain skips the input entirely, so it is not even fetched.
            if (g.isConstant() && g.data()[0] == 0.0f)
                continue;
            const wave::Block& x = inputs_[i]->fetch(count);
            constant = constant && x.isConstant() && g.isConstant();
            wave::ops::mixIn(out, x.data(), g.data(), g.isConstant(), first, count);
            first = false;
        }
        if (first)
            blocks[j] = forwardBlock(environment_->zeroBlock());
        else
            blocks[j]->setConstant(constant);
    }
}

} // namespace wave
