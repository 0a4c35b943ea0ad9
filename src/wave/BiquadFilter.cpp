/*
 * Runs a cascade of second-order sections over each block in double precision, using coefficients
 * that a subclass writes per block as segments, each naming a coefficient set and a wet mix.
 * produce() detects position jumps and hard resets and passes the input through while the filter
 * is fully off; otherwise it calls filter(). filter() reads coefficients and segments from the
 * leading filter of a linked pair, presets the state on a fresh start, runs each segment through
 * the sections, applies the enable crossfade and writes float output. The state, the start flag
 * and the crossfade counters are shared by produce, filter, reset and propertyChanged; the partner
 * link is changed only through link() and unlink().
 */
#include "wave/BiquadFilter.h"

#include <algorithm>
#include <cmath>

#include "wave/Environment.h"

BiquadFilter::BiquadFilter(wave::Environment* environment)
    : wave::Filter(environment)
{
    // A redesign at most every 4 samples, plus the carried set and a spare.
    maxSets_ = environment->maxBlockSize() / 4 + 2;
    // For a 512-sample maximum block, maxSets_ is 512 / 4 + 2 = 130, and sets_ then holds 130
    // blocks of kMaxSections coefficients each; coefficientSet(n) returns the start of block n.
    sets_.resize(static_cast<std::size_t>(maxSets_ * kMaxSections));
    // Segments get one slot more than there are sets; addSegment drops any segment beyond this
    // count.
    segments_.resize(static_cast<std::size_t>(maxSets_ + 1));
    // Wet and dry copies of the block in double; filter() writes count samples into each, so count
    // must not exceed the maximum block size read here.
    work_.resize(environment->maxBlockSize());
    dry_.resize(environment->maxBlockSize());
    // The crossfade mix starts at the current enabled value, so a filter built disabled does not
    // fade in on its first block.
    enableMix_ = enabled.value() ? 1.0f : 0.0f;
    makeStateful();
}

void BiquadFilter::setTopology(Topology topology)
{
    // A change clears the state because the two forms keep different things in the four slots:
    // input and output history in direct form, two integrator states in state-variable form.
    if (topology == topology_)
        return;
    topology_ = topology;
    clearState();
}

void BiquadFilter::propertyChanged(AbstractProperty* property)
{
    if (property != &enabled)
        return;
    const float target = enabled.value() ? 1.0f : 0.0f;
    const wave::Environment& env = *environment_;
    // At 48000 Hz, 0.02 s gives 960 samples; a change from 1 to 0 then steps by -1/960 per sample.
    const int length = static_cast<int>(env.sampleRate() * kEnableCrossfadeSeconds);
    // Equal mark and total positions, or a fade shorter than one sample, make the mix jump
    // straight to the target.
    if (env.markPosition() == env.totalPosition() || length < 1) {
        enableMix_ = target;
        enableLeft_ = 0;
        return;
    }
    enableLeft_ = length;
    // The step starts from the current mix, so a fade that is reversed halfway continues from
    // where it stands.
    enableStep_ = (target - enableMix_) / static_cast<float>(length);
}

void BiquadFilter::reset()
{
    clearState();
    // A fade still running is dropped and the mix jumps to the value it was heading for.
    if (enableLeft_ > 0) {
        enableMix_ = enabled.value() ? 1.0f : 0.0f;
        enableLeft_ = 0;
    }
}

void BiquadFilter::clearState()
{
    // All kMaxSections sections are zeroed, not only the active ones, and the next wet block
    // presets its state from its first input sample.
    for (auto& s : state_)
        for (double& v : s)
            v = 0.0;
    startPending_ = true;
}

void BiquadFilter::link(BiquadFilter* partner, bool on)
{
    // Off, null or self unlinks; otherwise both sides first drop their old partners, so no filter
    // ends up in two pairs.
    if (!on || partner == nullptr || partner == this) {
        unlink();
        return;
    }
    unlink();
    partner->unlink();
    // This filter leads and designs; the partner follows and reads this filter's sets, segments
    // and section count in filter().
    partner_ = partner;
    leader_ = true;
    partner->partner_ = this;
    partner->leader_ = false;
}

void BiquadFilter::unlink()
{
    // The former partner becomes a leader again and designs its own coefficients.
    if (partner_ != nullptr) {
        partner_->partner_ = nullptr;
        partner_->leader_ = true;
    }
    partner_ = nullptr;
    leader_ = true;
}

void BiquadFilter::addSegment(int length, int set, float wetMix)
{
    // Non-positive lengths and segments beyond capacity are dropped without notice; filter() cuts
    // lengths that run past the end of the block.
    if (length <= 0 || segmentCount_ >= static_cast<int>(segments_.size()))
        return;
    segments_[static_cast<std::size_t>(segmentCount_++)] = Segment { length, set, wetMix };
}

void BiquadFilter::carryLastSet()
{
    if (segmentCount_ == 0)
        return;
    const int last = segments_[static_cast<std::size_t>(segmentCount_ - 1)].set;
    // A last segment that already uses set 0 needs no copy.
    if (last != 0)
        std::copy(coefficientSet(last), coefficientSet(last) + kMaxSections, coefficientSet(0));
}

void BiquadFilter::prepareCoefficients(int count)
{
    const std::int32_t cycle = environment_->cycle();
    // One computation per environment cycle, so a follower running in the same cycle finds the
    // leader's coefficients ready. The stamp starts at 0, so the segmentCount_ test keeps a first
    // cycle numbered 0 from skipping the computation.
    if (coefficientStamp_ == cycle && segmentCount_ > 0)
        return;
    computeCoefficients(count);
    coefficientStamp_ = cycle;
}

void BiquadFilter::produce(wave::Block* block, int count, int flags)
{
    const wave::Environment& env = *environment_;
    // Discontinuity: skipped cycles or a hard reset here.
    if (recordedPosition_ != env.totalPosition() || env.hardResetHere())
        clearState();
    // Expected start of the next block; the initial -1 never matches, so the first block also
    // clears the state.
    recordedPosition_ = env.totalPosition() + count;

    const wave::Block& in = fetchInput(count);
    // Fully off with no fade running: the input block is handed on as the current output.
    if (!enabled.value() && enableLeft_ == 0) {
        // Off: the filter does not run; it starts afresh when turned on.
        startPending_ = true;
        setCurrentOutput(&in);
        return;
    }
    filter(in, *block, count, flags);
}

void BiquadFilter::presetState(const BiquadFilter& src, double x0)
{
    // Set 0 is the carried set, the one in use at the start of the block; when linked, src is the
    // leader.
    const Coefficients* k = src.sets_.data();
    for (int s = 0; s < src.sectionCount_; ++s) {
        double* st = state_[s];
        const double* c = k[s].c;
        // Zero input: all four slots at zero is the steady state for either form.
        if (x0 == 0.0) {
            st[0] = st[1] = st[2] = st[3] = 0.0;
            continue;
        }
        if (topology_ == Topology::StateVariable) {
            // Constant input: hp = bp = 0, lp = x.
            st[0] = 0.0;
            st[1] = x0;
            st[2] = st[3] = 0.0;
            // The section's steady output is mlp * x, and the next section is preset with that
            // value.
            x0 *= c[2];
        } else {
            const double den = 1.0 + c[3] + c[4];
            // DC gain of a direct-form section: b = (0.25, 0.5, 0.25), a1 = -0.5, a2 = 0.25 gives
            // y0 = x0 / 0.75. A pole at DC (den near 0) gives y0 = 0.
            const double y0 = std::fabs(den) > 1e-12 ? x0 * (c[0] + c[1] + c[2]) / den : 0.0;
            st[0] = st[1] = x0;
            st[2] = st[3] = y0;
            x0 = y0;
        }
    }
}

void BiquadFilter::runSection(const Coefficients& k, double* st, double* w, int count) const
{
    const double* c = k.c;
    if (topology_ == Topology::StateVariable) {
        const double g = c[0], kk = c[1], mlp = c[2], mbp = c[3], mhp = c[4];
        // Closes the zero-delay loop in one step; with kk = E / g + g from stateVariable(), kk * g
        // + 1 = E + C + 1.
        const double inv = 1.0 / (kk * g + 1.0);
        double s1 = st[0], s2 = st[1];
        for (int i = 0; i < count; ++i) {
            const double hp = (w[i] - kk * s1 - s2) * inv;
            const double bp = s1 + g * hp;
            const double lp = s2 + g * bp;
            w[i] = mhp * hp + mbp * bp + mlp * lp;
            // Trapezoidal integrator updates: s1 becomes s1 + 2 g hp and s2 becomes s2 + 2 g bp.
            s1 = bp + g * hp;
            s2 = lp + g * bp;
        }
        st[0] = s1;
        st[1] = s2;
        return;
    }
    const double b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[3], a2 = c[4];
    double x1 = st[0], x2 = st[1], y1 = st[2], y2 = st[3];
    for (int i = 0; i < count; ++i) {
        const double x = w[i];
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        w[i] = y;
    }
    st[0] = x1;
    st[1] = x2;
    st[2] = y1;
    st[3] = y2;
}

namespace {
// Direct-form cascade run as a wavefront: at step n section s works on sample n - s, so the sections'
// recursions are independent within a step and overlap in the processor instead of waiting on each
// other's results. Same arithmetic, same results as running the sections one after the other. The
// section count is a template parameter so that the per-section values live in registers.
template <int S>
void cascadeWavefront(const BiquadSectionDesign::Coefficients* set, double (*state)[4], double* w, int count)
{
    // Coefficients and state are copied into local arrays of size S, so the compiler can keep them
    // in registers.
    double b0[S], b1[S], b2[S], a1[S], a2[S], x1[S], x2[S], y1[S], y2[S];
    for (int s = 0; s < S; ++s) {
        b0[s] = set[s].c[0];
        b1[s] = set[s].c[1];
        b2[s] = set[s].c[2];
        a1[s] = set[s].c[3];
        a2[s] = set[s].c[4];
        x1[s] = state[s][0];
        x2[s] = state[s][1];
        y1[s] = state[s][2];
        y2[s] = state[s][3];
    }
    auto step = [&](int s, double& io) {
        const double x = io;
        const double y = b0[s] * x + b1[s] * x1[s] + b2[s] * x2[s] - a1[s] * y1[s] - a2[s] * y2[s];
        x2[s] = x1[s];
        x1[s] = x;
        y2[s] = y1[s];
        y1[s] = y;
        io = y;
    };
    // Example: S = 3, count = 5 gives 7 steps. Step 0 runs section 0 on w[0], step 1 runs sections
    // 0 and 1 on w[1] and w[0], steps 2 to 4 are full, step 5 runs sections 1 and 2 on w[4] and
    // w[3], and step 6 runs section 2 on w[4].
    const int steps = count + S - 1;
    int n = 0;
    // Ramp-up (and short blocks): partial wavefronts.
    for (; n < steps && (n < S - 1 || n >= count); ++n) {
        // first and last clamp s to the sections whose sample n - s lies inside the block; when
        // count < S - 1 this loop covers every step, e.g. count = 1, S = 3 runs section 0, 1 and 2
        // on w[0] at steps 0, 1 and 2.
        const int first = n - count + 1 > 0 ? n - count + 1 : 0;
        const int last = n < S - 1 ? n : S - 1;
        for (int s = first; s <= last; ++s)
            step(s, w[n - s]);
    }
    // Full wavefronts.
    for (; n < count; ++n)
        for (int s = 0; s < S; ++s)
            step(s, w[n - s]);
    // Ramp-down.
    for (; n < steps; ++n)
        for (int s = n - count + 1; s < S; ++s)
            step(s, w[n - s]);
    // Histories are written back so that the next segment or block continues from them.
    for (int s = 0; s < S; ++s) {
        state[s][0] = x1[s];
        state[s][1] = x2[s];
        state[s][2] = y1[s];
        state[s][3] = y2[s];
    }
}
} // namespace

void BiquadFilter::runCascade(const Coefficients* set, int sections, double* w, int count)
{
    // Up to four sections per wavefront keep every value in a register; longer cascades run in groups.
    int done = 0;
    while (done < sections) {
        // Example: 7 sections run as a 4-section wavefront and then a 3-section one; a single
        // leftover section uses runSection. Each group works in place on w and so reads the
        // previous group's output.
        const int group = sections - done >= 4 ? 4 : sections - done;
        switch (group) {
        case 1:
            runSection(set[done], state_[done], w, count);
            break;
        case 2:
            cascadeWavefront<2>(set + done, state_ + done, w, count);
            break;
        case 3:
            cascadeWavefront<3>(set + done, state_ + done, w, count);
            break;
        default:
            cascadeWavefront<4>(set + done, state_ + done, w, count);
            break;
        }
        done += group;
    }
}

void BiquadFilter::filter(const wave::Block& input, wave::Block& output, int count, int)
{
    // A follower uses the leader's coefficients, segments and section count but keeps its own
    // state, crossfade and topology.
    BiquadFilter& src = (partner_ != nullptr && !leader_) ? *partner_ : *this;
    src.prepareCoefficients(count);
    const int sections = src.sectionCount_;

    // Nothing to do: no sections, every segment dry, and no crossfade running.
    bool allDry = sections == 0;
    if (!allDry) {
        allDry = true;
        for (int g = 0; g < src.segmentCount_; ++g)
            if (src.segments_[static_cast<std::size_t>(g)].wetMix != 0.0f)
                allDry = false;
    }
    if (allDry && enableLeft_ == 0) {
        startPending_ = true;
        setCurrentOutput(&input);
        return;
    }

    const float* in = input.data();
    double* w = work_.data();
    double* dry = dry_.data();
    // A constant input block is valid only at element 0, so it is expanded to count samples; dry
    // keeps the input for the wet-mix blends.
    const bool constantIn = input.isConstant();
    for (int i = 0; i < count; ++i)
        dry[i] = constantIn ? in[0] : in[i];
    for (int i = 0; i < count; ++i)
        w[i] = dry[i];

    // startPending_ is cleared only here, so a block with no sections leaves the preset to the
    // next block.
    if (startPending_ && sections > 0) {
        presetState(src, dry[0]);
        startPending_ = false;
    }

    int pos = 0;
    // Segments are used in order from sample 0. Samples after the last segment keep the dry copy
    // in w and pass unfiltered.
    for (int g = 0; g < src.segmentCount_ && pos < count; ++g) {
        const Segment& seg = src.segments_[static_cast<std::size_t>(g)];
        const int len = std::min(seg.length, count - pos);
        const Coefficients* set = src.sets_.data() + static_cast<std::size_t>(seg.set * kMaxSections);
        // The wavefront is used only in direct form with two or more sections; state-variable
        // sections run one after the other.
        if (topology_ == Topology::DirectForm && sections > 1)
            runCascade(set, sections, w + pos, len);
        else
            for (int s = 0; s < sections; ++s)
                runSection(set[s], state_[s], w + pos, len);
        // Blend per segment: wetMix 0.25 gives 0.75 dry + 0.25 wet, while the state still advances
        // through the full filter.
        if (seg.wetMix != 1.0f) {
            const double m = seg.wetMix;
            for (int i = pos; i < pos + len; ++i)
                w[i] = dry[i] + (w[i] - dry[i]) * m;
        }
        pos += len;
    }

    if (enableLeft_ > 0) {
        float mix = enableMix_;
        for (int i = 0; i < count; ++i) {
            if (enableLeft_ > 0) {
                mix += enableStep_;
                // On its last sample the fade snaps to the current enabled value, so rounding in
                // the step cannot leave the mix at, say, 0.9999.
                if (--enableLeft_ == 0)
                    mix = enabled.value() ? 1.0f : 0.0f;
            }
            w[i] = dry[i] + (w[i] - dry[i]) * mix;
        }
        enableMix_ = mix;
    }

    float* out = output.data();
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<float>(w[i]);
    // The output is never flagged constant, even when the input was.
    output.setConstant(false);

    // A NaN or infinity in the state would stay there for good: start afresh instead.
    double check = 0.0;
    // x * 0.0 is 0 for finite x and NaN for infinity or NaN, so the sum stays 0 only when every
    // slot of the active sections is finite.
    for (int s = 0; s < sections; ++s)
        check += state_[s][0] * 0.0 + state_[s][1] * 0.0 + state_[s][2] * 0.0 + state_[s][3] * 0.0;
    if (check != 0.0 || std::isnan(check)) {
        clearState();
        ++nonFiniteResets_;
    }
}
