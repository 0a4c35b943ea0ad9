/*
 * Mixes two producer inputs into one block under a mix control that runs from −1 (input A only) to
 * +1 (input B only), using one of three gain laws. gains holds the per-law formulas for a single
 * control value. produce applies them once per block when the control block is constant, and per
 * sample otherwise.
 */
#include "wave/EffectMixer.h"

#include <algorithm>
#include <cmath>

#include "support/ChangeEpsilon.h"
#include "wave/BlockOps.h"
#include "wave/Environment.h"

using support::kChangeEpsilon;

namespace wave {

namespace {
constexpr float kQuarterPi = 0.78539816f;
} // namespace

EffectMixer::EffectMixer(wave::Environment* environment)
    : wave::Source(environment)
    , mix(environment, 0.0f, -1.0f, 1.0f)
{
}

void EffectMixer::gains(PanningLaw law, float l, float& gA, float& gB)
{
    l = std::clamp(l, -1.0f, 1.0f);
    switch (law) {
    case PanningLaw::BothFull:
        // Example l = 0.5: gA = 0.5, gB = 1; at l = 0 both gains are 1.
        gA = 1.0f - std::max(l, 0.0f);
        gB = 1.0f + std::min(l, 0.0f);
        break;
    case PanningLaw::Linear:
        gB = (l + 1.0f) * 0.5f;
        gA = 1.0f - gB;
        break;
    case PanningLaw::EqualPower:
        gB = std::sin((l + 1.0f) * kQuarterPi);
        // max(0, …) stops rounding of gB² above 1 from giving a NaN; at l = 0 both gains are
        // sin(π/4) ≈ 0.707.
        gA = std::sqrt(std::max(0.0f, 1.0f - gB * gB));
        break;
    }
}

void EffectMixer::produce(wave::Block* block, int count, int)
{
    const wave::Block& m = mix.fetch(count);
    if (m.isConstant()) {
        const float l = m.data()[0];
        // At either end only the chosen input is fetched and its block becomes the output, so the
        // other input is not pulled this cycle.
        if (std::fabs(l + 1.0f) <= kChangeEpsilon) {
            setCurrentOutput(&fetchFrom(inputA_, count));
            return;
        }
        if (std::fabs(l - 1.0f) <= kChangeEpsilon) {
            setCurrentOutput(&fetchFrom(inputB_, count));
            return;
        }
    }
    const wave::Block& a = fetchFrom(inputA_, count);
    const wave::Block& b = fetchFrom(inputB_, count);
    float* out = block->data();
    const PanningLaw law = panningLaw.value();
    if (m.isConstant()) {
        float gA, gB;
        gains(law, m.data()[0], gA, gB);
        wave::ops::mix2(out, a.data(), gA, b.data(), gB, count);
        // The result is constant only when both inputs are, since the gains are already the same
        // for every sample.
        block->setConstant(a.isConstant() && b.isConstant());
        return;
    }
    const float* l = m.data();
    const float* x = a.data();
    const float* y = b.data();
    switch (law) {
    case PanningLaw::BothFull:
        for (int i = 0; i < count; ++i) {
            const float li = std::clamp(l[i], -1.0f, 1.0f);
            out[i] = x[i] * (1.0f - std::max(li, 0.0f)) + y[i] * (1.0f + std::min(li, 0.0f));
        }
        break;
    case PanningLaw::Linear:
        for (int i = 0; i < count; ++i) {
            const float gB = (std::clamp(l[i], -1.0f, 1.0f) + 1.0f) * 0.5f;
            out[i] = x[i] * (1.0f - gB) + y[i] * gB;
        }
        break;
    case PanningLaw::EqualPower:
        for (int i = 0; i < count; ++i) {
            float gA, gB;
            // gains clamps each sample's control value, as the two loops above do inline.
            gains(law, l[i], gA, gB);
            out[i] = x[i] * gA + y[i] * gB;
        }
        break;
    }
    block->setConstant(false);
}

} // namespace wave
