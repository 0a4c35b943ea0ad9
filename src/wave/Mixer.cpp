/*
 * Mixes a list of input and gain pairs into one block, with either a fast weighted sum or one of
 * the Operation combinations folded left to right. Both paths write the first contributing input
 * over the output block and combine later ones into it, so the block never needs clearing. They
 * also track whether every contributing input and gain was constant. When nothing contributes, the
 * environment's zero block is handed out instead. The entry list follows numberOfInputs through
 * propertyChanged, and only QuotientWithHold keeps state between cycles.
 */
#include "wave/Mixer.h"

#include <algorithm>
#include <cmath>

#include "support/ChangeEpsilon.h"
#include "wave/BlockOps.h"
#include "wave/Environment.h"

using support::AbstractProperty;
using support::kChangeEpsilon;

namespace wave {

namespace {
// Floor for the magnitudes in the quotient operations, so a division never runs against zero.
constexpr float kTiny = 1e-9f;
} // namespace

Mixer::Mixer(wave::Environment* environment, int inputCount)
    : wave::Source(environment)
    , numberOfInputs(this, std::max(0, inputCount))
{
    // Entries start with both pointers null, so new slots are skipped until setInput fills them.
    entries_.resize(static_cast<std::size_t>(numberOfInputs.value()));
}

void Mixer::propertyChanged(AbstractProperty* property)
{
    // Shrinking drops the trailing entries; growing appends empty ones. A negative count gives an
    // empty list.
    if (property == &numberOfInputs)
        entries_.resize(static_cast<std::size_t>(std::max(0, numberOfInputs.value())));
}

void Mixer::setInput(int index, wave::Producer* input, wave::Producer* gain)
{
    // An index outside the current entry list is silently ignored.
    if (index < 0 || index >= static_cast<int>(entries_.size()))
        return;
    entries_[static_cast<std::size_t>(index)] = Entry { input, gain };
}

void Mixer::produce(wave::Block* block, int count, int)
{
    if (operation.value() == Operation::Add)
        produceSum(block, count);
    else
        produceOperation(block, count);
}

void Mixer::produceSum(wave::Block* block, int count)
{
    float* out = block->data();
    bool first = true;
    bool constant = true;
    for (const Entry& e : entries_) {
        if (e.input == nullptr)
            continue;
        const wave::Block* g = e.gain != nullptr ? &e.gain->fetch(count) : nullptr;
        // A constant gain within kChangeEpsilon of zero skips the input, which is then not even
        // fetched. This is where the sum saves work.
        if (g != nullptr && g->isConstant() && std::fabs(g->data()[0]) <= kChangeEpsilon)
            continue;
        const wave::Block& x = e.input->fetch(count);
        const bool xc = x.isConstant();
        const bool gc = g == nullptr || g->isConstant();
        constant = constant && xc && gc;
        const float* in = x.data();
        if (gc) {
            const float gv = g != nullptr ? g->data()[0] : 1.0f;
            // The first contributor writes over the block and later ones add to it. A null gain
            // counts as a constant gain of 1.
            if (first)
                wave::ops::scale(out, in, gv, count);
            else
                wave::ops::accumulate(out, in, gv, count);
        } else if (first)
            wave::ops::scale(out, in, g->data(), count);
        else
            wave::ops::accumulate(out, in, g->data(), count);
        first = false;
    }
    // No input contributed (all null or all gated to zero), so the block is left unwritten and the
    // shared zero block becomes the output.
    if (first) {
        setCurrentOutput(&environment_->zeroBlock());
        return;
    }
    block->setConstant(constant);
}

namespace {
// Applies combine to every sample. A constant gain reads only g[0], and a null g stands for gain
// 1.
template <typename Combine>
void combineInto(
    float* __restrict out, const float* __restrict x, const float* g, bool gainConstant, int count, Combine combine)
{
    if (gainConstant) {
        const float gv = g != nullptr ? g[0] : 1.0f;
        for (int i = 0; i < count; ++i)
            out[i] = combine(out[i], x[i], gv);
    } else {
        for (int i = 0; i < count; ++i)
            out[i] = combine(out[i], x[i], g[i]);
    }
}
} // namespace

void Mixer::produceOperation(wave::Block* block, int count)
{
    float* out = block->data();
    bool first = true;
    bool constant = true;
    const Operation op = operation.value();
    for (const Entry& e : entries_) {
        if (e.input == nullptr)
            continue;
        // Unlike the sum, every non-null input and gain is fetched here, even one with a zero
        // gain.
        const wave::Block& xb = e.input->fetch(count);
        const wave::Block* gb = e.gain != nullptr ? &e.gain->fetch(count) : nullptr;
        const bool gc = gb == nullptr || gb->isConstant();
        constant = constant && xb.isConstant() && gc;
        const float* x = xb.data();
        const float* g = gb != nullptr ? gb->data() : nullptr;
        if (first) {
            first = false;
            // The magnitude-based operations seed the accumulator with |x| g rather than g x, so a
            // ratio or maximum starts from a non-negative value.
            const bool magnitude = op == Operation::MaxMagnitude || op == Operation::RatioClamped
                || op == Operation::Quotient || op == Operation::QuotientWithHold;
            if (magnitude)
                combineInto(out, x, g, gc, count, [](float, float xv, float gv) { return std::fabs(xv) * gv; });
            else
                combineInto(out, x, g, gc, count, [](float, float xv, float gv) { return gv * xv; });
            continue;
        }
        switch (op) {
        case Operation::Add:
            combineInto(out, x, g, gc, count, [](float a, float xv, float gv) { return a + gv * xv; });
            break;
        case Operation::Subtract:
            combineInto(out, x, g, gc, count, [](float a, float xv, float gv) { return a - gv * xv; });
            break;
        case Operation::MaxMagnitude:
            combineInto(
                out, x, g, gc, count, [](float a, float xv, float gv) { return std::max(std::fabs(xv) * gv, a); });
            break;
        case Operation::Multiply:
            combineInto(out, x, g, gc, count, [](float a, float xv, float gv) { return a * gv * xv; });
            break;
        case Operation::RatioClamped:
            // Example: a = 0.5 and g x = -2 give 0.25; a = 3 gives 1; a negative a gives 0.
            combineInto(out, x, g, gc, count, [](float a, float xv, float gv) {
                const float d = gv * xv;
                if (d == 0.0f)
                    return 0.0f;
                const float q = a / std::fabs(d);
                return q >= 0.0f ? std::min(q, 1.0f) : 0.0f; // a NaN quotient also gives 0
            });
            break;
        case Operation::Quotient:
            // Both sides are floored, so a = 0 with g x = 0 gives 1e-9 / 1e-9 = 1.
            combineInto(out, x, g, gc, count,
                [](float a, float xv, float gv) { return std::max(a, kTiny) / std::max(std::fabs(gv * xv), kTiny); });
            break;
        case Operation::QuotientWithHold: {
            // The held quotient carries across samples and across cycles. With out = 2 and |g x| =
            // 4 the result is 0.5, and later samples with |g x| <= 1e-9 repeat 0.5.
            float last = lastQuotient_;
            const float gv0 = g != nullptr ? g[0] : 1.0f;
            for (int i = 0; i < count; ++i) {
                const float d = std::fabs((gc ? gv0 : g[i]) * x[i]);
                if (d > kTiny)
                    last = out[i] / d;
                out[i] = last;
            }
            // A non-finite quotient is not carried into the next cycle. The hold restarts at 1.
            lastQuotient_ = std::isfinite(last) ? last : 1.0f;
            break;
        }
        case Operation::Maximum:
            combineInto(out, x, g, gc, count, [](float a, float xv, float gv) { return std::max(gv * xv, a); });
            break;
        case Operation::Minimum:
            combineInto(out, x, g, gc, count, [](float a, float xv, float gv) { return std::min(gv * xv, a); });
            break;
        }
    }
    if (first) {
        setCurrentOutput(&environment_->zeroBlock());
        return;
    }
    block->setConstant(constant);
}

} // namespace wave
