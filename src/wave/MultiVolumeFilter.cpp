/*
 * Applies mid/side and left/right gains to a stereo pair in the order processingOrder picks and
 * writes the two output blocks. When all four gains are a constant 1, it hands the input blocks on
 * as the outputs instead.
 */
#include "wave/MultiVolumeFilter.h"

#include "wave/Environment.h"

namespace wave {

namespace {
constexpr float kMaxMidSide = 2.0f;
constexpr float kMaxLeftRight = 64.0f;

bool isConstantOne(const wave::Block& b)
{
    return b.isConstant() && b.data()[0] == 1.0f;
}

// out = in * g (g a block, constant or not); out may equal in.
void applyGain(float* out, const float* in, const wave::Block& g, int count)
{
    if (g.isConstant()) {
        const float v = g.data()[0];
        for (int i = 0; i < count; ++i)
            out[i] = in[i] * v;
    } else {
        const float* gv = g.data();
        for (int i = 0; i < count; ++i)
            out[i] = in[i] * gv[i];
    }
}
} // namespace

MultiVolumeFilter::MultiVolumeFilter(wave::Environment* environment)
    : wave::MultiFilter(environment, 2, 2)
    , midGain(environment, 1.0f, 0.0f, kMaxMidSide)
    , sideGain(environment, 1.0f, 0.0f, kMaxMidSide)
    , leftGain(environment, 1.0f, 0.0f, kMaxLeftRight)
    , rightGain(environment, 1.0f, 0.0f, kMaxLeftRight)
{
}

void MultiVolumeFilter::filterAll(const wave::Block* const* inputs, wave::Block** outputs, int count, int)
{
    const wave::Block& gm = midGain.fetch(count);
    const wave::Block& gs = sideGain.fetch(count);
    const wave::Block& gl = leftGain.fetch(count);
    const wave::Block& gr = rightGain.fetch(count);
    // All four gains are fetched before the bypass test, so each is rendered every cycle whether
    // or not it is applied.
    const bool msUnity = isConstantOne(gm) && isConstantOne(gs);
    const bool lrUnity = isConstantOne(gl) && isConstantOne(gr);
    if (msUnity && lrUnity) {
        outputs[0] = forwardBlock(*inputs[0]);
        outputs[1] = forwardBlock(*inputs[1]);
        return;
    }
    float* l = outputs[0]->data();
    float* r = outputs[1]->data();
    const float* inL = inputs[0]->data();
    const float* inR = inputs[1]->data();
    const bool lrFirst = processingOrder.value() == ProcessingOrder::LeftRightFirst;
    if (lrFirst) {
        applyGain(l, inL, gl, count);
        applyGain(r, inR, gr, count);
    } else {
        // With mid/side first, the inputs are copied so the later stages can work in place in the
        // output blocks.
        for (int i = 0; i < count; ++i) {
            l[i] = inL[i];
            r[i] = inR[i];
        }
    }
    if (!msUnity) {
        const bool constant = gm.isConstant() && gs.isConstant();
        const float* m = gm.data();
        const float* s = gs.data();
        // Mid is the average scaled by the mid gain, and side is half the difference scaled by the
        // side gain; l = mid - side and r = mid + side restore the pair at unity. With l = 1 and r
        // = 0, side gain 0 gives 0.5 on both, and side gain 2 gives 1.5 and -0.5.
        for (int i = 0; i < count; ++i) {
            const float mid = (l[i] + r[i]) * 0.5f * (constant ? m[0] : m[i]);
            const float side = (r[i] - l[i]) * 0.5f * (constant ? s[0] : s[i]);
            l[i] = mid - side;
            r[i] = mid + side;
        }
    }
    if (!lrFirst) {
        applyGain(l, l, gl, count);
        applyGain(r, r, gr, count);
    }
    // The output is constant only when both inputs and all four gains are, even for gains that
    // were skipped as unity.
    const bool constant = inputs[0]->isConstant() && inputs[1]->isConstant() && gm.isConstant() && gs.isConstant()
        && gl.isConstant() && gr.isConstant();
    outputs[0]->setConstant(constant);
    outputs[1]->setConstant(constant);
}

} // namespace wave
