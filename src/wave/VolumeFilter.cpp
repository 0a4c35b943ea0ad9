/*
 * Scales one input by a gain block and an optional second gain signal. produce() chooses among
 * silence, pass-through and the scaling done by filter().
 */
#include "wave/VolumeFilter.h"

#include <cmath>

#include "support/ChangeEpsilon.h"
#include "wave/BlockOps.h"
#include "wave/Environment.h"

using support::kChangeEpsilon;

namespace wave {

namespace {
}

VolumeFilter::VolumeFilter(wave::Environment* environment, float initialGain, float minimum, float maximum)
    : wave::Filter(environment)
    , gain(environment, initialGain, minimum, maximum)
{
}

void VolumeFilter::produce(wave::Block* block, int count, int flags)
{
    // This is checked first, so a silent stage fetches neither its gain nor its input.
    if (silent_ && silent_()) {
        setCurrentOutput(&environment_->zeroBlock());
        return;
    }
    const wave::Block& g = gain.fetch(count);
    // A gain within kChangeEpsilon of zero counts as zero.
    if (g.isConstant() && std::fabs(g.data()[0]) <= kChangeEpsilon) {
        setCurrentOutput(&environment_->zeroBlock());
        return;
    }
    const wave::Block& in = fetchInput(count);
    if (g.isConstant() && g.data()[0] == 1.0f && secondGain_ == nullptr) {
        setCurrentOutput(&in);
        return;
    }
    // The gain block is handed to filter() so it does not fetch the gain again; filter() clears
    // it, so a direct call to filter() fetches the gain itself.
    gainBlock_ = &g;
    filter(in, *block, count, flags);
}

void VolumeFilter::filter(const wave::Block& input, wave::Block& output, int count, int)
{
    const wave::Block& g = gainBlock_ != nullptr ? *gainBlock_ : gain.fetch(count);
    float* out = output.data();
    if (g.isConstant())
        wave::ops::scale(out, input.data(), g.data()[0], count);
    else
        wave::ops::scale(out, input.data(), g.data(), count);
    // The output is constant only when the input, the gain and any second gain all are.
    bool constant = input.isConstant() && g.isConstant();
    if (secondGain_ != nullptr) {
        const wave::Block& g2 = secondGain_->fetch(count);
        if (g2.isConstant())
            wave::ops::multiply(out, g2.data()[0], count);
        else
            wave::ops::multiply(out, g2.data(), count);
        constant = constant && g2.isConstant();
    }
    output.setConstant(constant);
    gainBlock_ = nullptr;
}

} // namespace wave
