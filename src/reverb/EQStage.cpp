/*
 * Runs one EQ band as a series of second-order sections with 64-bit state, redesigning the
 * coefficients when frequency, gain or Q moves and fading in or out when enabled changes. prepare,
 * cached per cycle end, detects a restart and designs for constant controls. filter then runs the
 * cascade itself, splitting the block at redesign points. When this stage and its partner are both
 * steady with equal section counts, it instead runs both through cascadePair and leaves the
 * partner's result in pairOutput_ for the partner's own filter call to copy.
 */
#include "reverb/EQStage.h"

#include <algorithm>
#include <cmath>

#include "reverb/BlockKernels.h"
#include "support/ChangeEpsilon.h"
#include "wave/EQFilter.h"
#include "wave/Environment.h"

using support::AbstractProperty;
using support::kChangeEpsilon;
using wave::AnalogFilterPrototype;
using wave::EQFilter;

namespace rv {

namespace {
constexpr float kFastMoveOctaves = 0.1f; // a larger frequency move is followed within 4 samples
constexpr int kStep = 4;
constexpr int kSlowStep = 32; // samples between redesign checks of slowly moving controls
constexpr float kEnableFadeSeconds = 0.02f;

// Coefficients map in order b0 b1 b2 a1 a2, with no sign change.
DigitalSection toSection(const EQFilter::Coefficients& k)
{
    DigitalSection d;
    d.b0 = k.c[0];
    d.b1 = k.c[1];
    d.b2 = k.c[2];
    d.a1 = k.c[3];
    d.a2 = k.c[4];
    return d;
}
} // namespace

EQStage::EQStage(wave::Environment* env, Shape s, float slopeValue)
    : wave::Filter(env)
    , frequency(env, 10.0f, 0.0f, 15.0f)
    , gain(env, 0.0f, -30.0f, 30.0f)
    , q(env, 1.0f, 0.025f, 40.0f)
    , shape(this, static_cast<int>(s))
    , slope(this, slopeValue)
    , enabled(this, true)
    , invert(this, false)
{
    makeStateful();
}

void EQStage::propertyChanged(AbstractProperty* property)
{
    if (property == &enabled) {
        const wave::Environment& env = *environment();
        const float target = enabled.value() ? 1.0f : 0.0f;
        // When the mark and total positions match, the new mix applies at once; otherwise it ramps
        // linearly, e.g. at 48000 Hz over 960 samples in steps of 1/960.
        if (env.markPosition() == env.totalPosition()) {
            mix_ = target;
            mixLeft_ = 0;
        } else {
            // max(1) keeps the fade length from being zero at very low sample rates.
            const int len = std::max(1, static_cast<int>(env.sampleRate() * kEnableFadeSeconds));
            mixStep_ = (target - mix_) / static_cast<float>(len);
            mixLeft_ = len;
        }
        return;
    }
    // Any other property only flags a redesign, which is carried out in prepare or filter.
    redesign_ = true;
}

void EQStage::reset()
{
    for (auto& s : state_)
        s[0] = s[1] = s[2] = s[3] = 0.0;
    starting_ = true;
    // A frequency of -1 lies outside the 0 ... 15 range, and ends of -1 match no cycle, so nothing
    // cached survives a reset.
    lastFrequency_ = -1.0f;
    redesign_ = true;
    silent_ = true;
    preparedEnd_ = pairedEnd_ = -1;
}

void EQStage::design(float freq, float gainDb, float qValue)
{
    lastFrequency_ = freq;
    lastGain_ = gainDb;
    lastQ_ = qValue;
    redesign_ = false;
    const Shape sh = static_cast<Shape>(shape.value());
    const double sr = environment()->sampleRate();
    const int previous = sections_;
    if (sh == Shape::AllPass) {
        coefficients_[0] = toSection(EQFilter::allPassSection(freq, sr, invert.value()));
        sections_ = 1;
        blend_ = 1.0f;
    } else {
        EQFilter::Coefficients sets[kMaxSections];
        const int n = EQFilter::designSections(prototype_, sh, std::round(slope.value()), freq, gainDb, qValue, sr,
            EQFilter::CoefficientCalculation::MagnitudeMatched, sets, blend_);
        for (int i = 0; i < n; ++i)
            coefficients_[i] = toSection(sets[i]);
        if (n == 0) // a cut at slope 0 dB/oct: a pass-through
            coefficients_[0] = DigitalSection {};
        // sections_ is never zero, so runCascade always makes at least one pass.
        sections_ = std::max(1, n);
    }
    // Sections added by this design start from zero state, while the sections kept retain theirs
    // so the output runs on without a reset.
    for (int i = previous; i < sections_; ++i)
        state_[i][0] = state_[i][1] = state_[i][2] = state_[i][3] = 0.0;
}

namespace {
// Tiny gains: the filtered signal blended with the dry one.
void blendWithInput(const float* in, float* out, float blend, int count)
{
    // For example, with blend 0.25, in 1 and filtered 2, the result is 1.25; a blend of 1 or more
    // leaves the output alone.
    if (blend < 1.0f)
        for (int i = 0; i < count; ++i)
            out[i] = in[i] + (out[i] - in[i]) * blend;
}
} // namespace

void EQStage::settle(float x)
{
    starting_ = false;
    // Held since ever, x leaves every section at its DC response: inputs x, outputs H(1) x, which is
    // the next section's input. A first sample of 0 (or a bad one) leaves the state at zero.
    double v = std::isfinite(x) ? static_cast<double>(x) : 0.0;
    for (int i = 0; i < kMaxSections; ++i) {
        double* s = state_[i];
        if (i >= sections_ || v == 0.0) {
            s[0] = s[1] = s[2] = s[3] = 0.0;
            continue;
        }
        const DigitalSection& c = coefficients_[i];
        // DC gain is sum(b) / (1 + a1 + a2) under the minus-a recursion; e.g. b0 1 and a1 -0.5
        // give y = 2v. A near-zero denominator yields 0.
        const double den = 1.0 + c.a1 + c.a2;
        const double y = std::fabs(den) > 1e-12 ? v * (c.b0 + c.b1 + c.b2) / den : 0.0;
        // x1 and x2 hold the input; y1 and y2 hold the settled output.
        s[0] = s[1] = v;
        s[2] = s[3] = y;
        v = y;
    }
}

void EQStage::runCascade(const float* in, float* out, int count)
{
    if (starting_)
        settle(in[0]);
    // Up to four sections in one pass; longer cascades run in passes of four.
    const BlockKernels& kernels = blockKernels();
    // With 6 sections: a pass of 4 reads in and writes out, then a pass of 2 runs in place on out.
    for (int first = 0; first < sections_; first += 4)
        kernels.cascade(
            coefficients_ + first, state_ + first, std::min(4, sections_ - first), first == 0 ? in : out, out, count);
    blendWithInput(in, out, blend_, count);
}

void EQStage::pairWith(EQStage* other)
{
    // A null or self partner is ignored. Pairing is mutual, and each side's pairOutput_ is sized
    // to the maximum block.
    if (other == nullptr || other == this)
        return;
    partner_ = other;
    other->partner_ = this;
    for (EQStage* s : { this, other })
        s->pairOutput_.resize(s->environment()->maxBlockSize());
}

bool EQStage::prepare(int count)
{
    wave::Environment& env = *environment();
    const std::int64_t end = env.totalPosition() + count;
    // The partner may call prepare for this stage in the same cycle, so repeat calls return the
    // cached result without fetching the controls again.
    if (preparedEnd_ == end)
        return steady_;
    preparedEnd_ = end;
    // A cycle that does not begin where the last one ended, or a hard reset, restarts the run so
    // settle reinitialises the state.
    if (lastEnd_ != env.totalPosition() || env.hardResetHere())
        starting_ = true;
    lastEnd_ = end;
    steady_ = false;
    if (isBypassed()) {
        starting_ = true; // a stage switched off starts a new run when it is switched on again
        return false;
    }
    const wave::Block& f = frequency.fetch(count);
    const wave::Block& q = this->q.fetch(count);
    const bool withGain = AnalogFilterPrototype::hasGain(static_cast<Shape>(shape.value()));
    const wave::Block& g = withGain ? gain.fetch(count) : env.zeroBlock();
    // Moving controls are never steady; filter redesigns per segment instead.
    if (!f.isConstant() || !q.isConstant() || !g.isConstant())
        return false;
    if (redesign_ || std::fabs(f[0] - lastFrequency_) > kChangeEpsilon || std::fabs(g[0] - lastGain_) > kChangeEpsilon
        || std::fabs(q[0] - lastQ_) > kChangeEpsilon)
        design(f[0], g[0], q[0]);
    // Steady also needs no fade pending, full mix, and at most 4 sections, so that one cascadePair
    // pass covers them.
    steady_ = mixLeft_ == 0 && mix_ >= 1.0f && sections_ <= 4;
    return steady_;
}

void EQStage::updateSilence()
{
    // Only the first section's state is tested.
    silent_ = std::fabs(state_[0][0]) < 1e-9 && std::fabs(state_[0][2]) < 1e-9 && std::fabs(state_[0][3]) < 1e-9;
}

void EQStage::filter(const wave::Block& input, wave::Block& output, int count, int)
{
    wave::Environment& env = *environment();
    const std::int64_t end = env.totalPosition() + count;
    // pairedEnd_ is set by the partner when it filtered both signals this cycle.
    if (partner_ != nullptr && pairedEnd_ == end) {
        // The partner filtered this signal with its own in this cycle.
        std::copy(pairOutput_.data(), pairOutput_.data() + count, output.data());
        output.setConstant(false);
        return;
    }
    const bool steady = prepare(count);
    if (isBypassed()) {
        setCurrentOutput(&input);
        silent_ = true;
        return;
    }
    float* out = output.data();
    const float* in = input.data();
    EQStage* p = partner_;
    // Pairing needs a partner that is not yet pulled this cycle, is steady itself, and has the
    // same section count.
    if (steady && p != nullptr && !p->wasPulledThisCycle() && p->prepare(count) && p->sections_ == sections_) {
        const wave::Block& other = fetchFrom(p->input_, count);
        float* otherOut = p->pairOutput_.data();
        if (starting_)
            settle(in[0]);
        if (p->starting_)
            p->settle(other[0]);
        blockKernels().cascadePair(
            coefficients_, state_, p->coefficients_, p->state_, sections_, in, other.data(), out, otherOut, count);
        blendWithInput(in, out, blend_, count);
        blendWithInput(other.data(), otherOut, p->blend_, count);
        // Marks the partner so its own filter call copies pairOutput_ rather than filtering again.
        p->pairedEnd_ = end;
        p->updateSilence();
        output.setConstant(false);
        updateSilence();
        return;
    }

    const wave::Block& f = frequency.fetch(count);
    const wave::Block& q = this->q.fetch(count);
    const bool withGain = AnalogFilterPrototype::hasGain(static_cast<Shape>(shape.value()));
    const wave::Block& g = withGain ? gain.fetch(count) : env.zeroBlock();
    if (f.isConstant() && q.isConstant() && g.isConstant())
        runCascade(in, out, count); // designed in prepare
    else {
        // Moving controls: redesign in the 4-sample group where the frequency jumped, or at every
        // 32nd sample when anything moved; each design starts a new segment.
        int start = 0;
        for (int i = 0; i < count; i += kStep) {
            const float fv = f[f.isConstant() ? 0 : i];
            const float gv = g[g.isConstant() ? 0 : i];
            const float qv = q[q.isConstant() ? 0 : i];
            const bool slowCheck = (i % kSlowStep) == 0;
            // The negated test also redesigns on a NaN frequency. A jump of 0.2 octaves redesigns
            // at the current 4-sample group, while one of 0.05 waits for the next multiple of 32.
            const bool redesign = redesign_ || !(std::fabs(fv - lastFrequency_) <= kFastMoveOctaves)
                || (slowCheck
                    && (std::fabs(fv - lastFrequency_) > kChangeEpsilon || std::fabs(gv - lastGain_) > kChangeEpsilon
                        || std::fabs(qv - lastQ_) > kChangeEpsilon));
            if (!redesign)
                continue;
            // The samples since the last design run with the old coefficients before the new ones
            // take over.
            if (i > start)
                runCascade(in + start, out + start, i - start);
            start = i;
            design(fv, gv, qv);
        }
        runCascade(in + start, out + start, count - start);
    }

    if (mixLeft_ > 0 || mix_ < 1.0f) {
        for (int i = 0; i < count; ++i) {
            if (mixLeft_ > 0) {
                mix_ += mixStep_;
                // The last fade step snaps mix_ to exactly 1 or 0, so no rounding residue keeps
                // the fade loop running; at 0 the output equals the input.
                if (--mixLeft_ == 0)
                    mix_ = enabled.value() ? 1.0f : 0.0f;
            }
            out[i] = in[i] + (out[i] - in[i]) * mix_;
        }
    }
    output.setConstant(false);
    updateSilence();
}

} // namespace rv
