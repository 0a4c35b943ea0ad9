/*
 * Computes the left and right gain signals from the level and pan buses once per cycle. A constant
 * pan of exactly 0 takes a shortcut: both outputs share one block, the level block itself or its
 * negation. Any other pan computes both channels sample by sample, reading a constant input's
 * first sample for every index.
 */
#include "wave/LevelPanConverter.h"

#include <algorithm>

#include "wave/Environment.h"

namespace wave {

LevelPanConverter::LevelPanConverter(wave::Environment* environment)
    : wave::MultiProducer(environment, 2)
    , level(environment, 1.0f, 0.0f, kMaxLevel)
    , pan(environment, 0.0f, -1.0f, 1.0f)
{
}

void LevelPanConverter::produceAll(wave::Block** blocks, int count, int)
{
    const wave::Block& v = level.fetch(count);
    const wave::Block& p = pan.fetch(count);
    const bool inv = invert.value();
    float* l = blocks[0]->data();
    float* r = blocks[1]->data();
    // Only a constant pan block is checked at its first sample, so a ramping pan that passes
    // through 0 takes the general path.
    if (p.isConstant() && p.data()[0] == 0.0f) {
        if (!inv) {
            // Both outputs are re-pointed to the block forwardBlock returns for the level, and no
            // samples are written.
            blocks[0] = blocks[1] = forwardBlock(v);
            return;
        }
        const float* vv = v.data();
        // A constant level negates one sample and copies it across the block so every sample holds
        // the value.
        const int n = v.isConstant() ? std::min(count, 1) : count;
        for (int i = 0; i < n; ++i)
            l[i] = -vv[i];
        if (v.isConstant())
            for (int i = 1; i < count; ++i)
                l[i] = l[0];
        blocks[0]->setConstant(v.isConstant());
        // The right output shares the negated left block, since both gains are equal at pan 0.
        blocks[1] = blocks[0];
        return;
    }
    const float sign = inv ? -1.0f : 1.0f;
    const bool constant = v.isConstant() && p.isConstant();
    const float* vv = v.data();
    const float* pv = p.data();
    for (int i = 0; i < count; ++i) {
        const float vi = (v.isConstant() ? vv[0] : vv[i]) * sign;
        const float pi = p.isConstant() ? pv[0] : pv[i];
        // Pan attenuates only the opposite side. With v = 2 and p = 0.5, l = 1 and r = 2; with p =
        // -0.5, l = 2 and r = 1.
        l[i] = vi * (1.0f - std::max(pi, 0.0f));
        r[i] = vi * (1.0f + std::min(pi, 0.0f));
    }
    blocks[0]->setConstant(constant);
    blocks[1]->setConstant(constant);
}

} // namespace wave
