#include "reverb/EQStage.h"

#include <algorithm>
#include <cmath>

#include "reverb/BlockKernels.h"
#include "wave/Environment.h"

namespace rv {

namespace {
constexpr float kEpsilon = 1.1920929e-7f;
// Below this gain (dB) a band is designed at +-0.01 dB at least and blended with the dry signal,
// so that 0 dB is an exact pass-through.
constexpr float kSmallGainDb = 0.05f;
constexpr float kMinDesignGainDb = 0.01f;
constexpr int kRecheckInterval = 32; // samples between redesign checks of moving controls
constexpr double kMaxWarpOmega = 3.1315928;
constexpr float kEnableFadeSeconds = 0.02f;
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
        if (env.markPosition() == env.totalPosition()) {
            mix_ = target;
            mixLeft_ = 0;
        } else {
            const int len = std::max(1, static_cast<int>(env.sampleRate() * kEnableFadeSeconds));
            mixStep_ = (target - mix_) / static_cast<float>(len);
            mixLeft_ = len;
        }
        return;
    }
    redesign_ = true;
}

void EQStage::reset()
{
    for (auto& s : state_)
        s[0] = s[1] = s[2] = s[3] = 0.0;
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
    const double omega = octavesToOmega(freq, sr);
    if (sh == Shape::AllPass) {
        const double c = std::tan(std::min(omega, kMaxWarpOmega) / 2.0);
        const double a = (1.0 - c) / (1.0 + c);
        DigitalSection d;
        d.b0 = invert.value() ? -a : a;
        d.b1 = invert.value() ? 1.0 : -1.0;
        d.b2 = 0.0;
        d.a1 = -a;
        d.a2 = 0.0;
        coefficients_[0] = d;
        sections_ = 1;
        blend_ = 1.0f;
        return;
    }
    BandSettings bs;
    bs.shape = sh;
    bs.slope = slope.value();
    bs.q = qValue;
    bs.omega = omega;
    blend_ = 1.0f;
    double g = std::clamp(gainDb, -30.0f, 30.0f);
    if (AnalogFilterPrototype::hasGain(sh) && std::fabs(g) < kSmallGainDb) {
        blend_ = static_cast<float>(std::fabs(g) * 20.0);
        if (std::fabs(g) < kMinDesignGainDb)
            g = g < 0.0 ? -kMinDesignGainDb : kMinDesignGainDb;
    }
    bs.gainDb = g;
    const int previous = sections_;
    sections_ = std::max(1, designDigital(bs, coefficients_));
    for (int i = previous; i < sections_; ++i)
        state_[i][0] = state_[i][1] = state_[i][2] = state_[i][3] = 0.0;
}

namespace {
// Tiny gains: the filtered signal blended with the dry one.
void blendWithInput(const float* in, float* out, float blend, int count)
{
    if (blend < 1.0f)
        for (int i = 0; i < count; ++i)
            out[i] = in[i] + (out[i] - in[i]) * blend;
}
} // namespace

void EQStage::runCascade(const float* in, float* out, int count)
{
    // Up to four sections in one pass; longer cascades run in passes of four.
    const BlockKernels& kernels = blockKernels();
    for (int first = 0; first < sections_; first += 4)
        kernels.cascade(
            coefficients_ + first, state_ + first, std::min(4, sections_ - first), first == 0 ? in : out, out, count);
    blendWithInput(in, out, blend_, count);
}

void EQStage::pairWith(EQStage* other)
{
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
    if (preparedEnd_ == end)
        return steady_;
    preparedEnd_ = end;
    if (lastEnd_ != env.totalPosition() || env.hardResetHere())
        for (auto& s : state_)
            s[0] = s[1] = s[2] = s[3] = 0.0;
    lastEnd_ = end;
    steady_ = false;
    if (isBypassed())
        return false;
    const wave::Block& f = frequency.fetch(count);
    const wave::Block& q = this->q.fetch(count);
    const bool withGain = AnalogFilterPrototype::hasGain(static_cast<Shape>(shape.value()));
    const wave::Block& g = withGain ? gain.fetch(count) : env.zeroBlock();
    if (!f.isConstant() || !q.isConstant() || !g.isConstant())
        return false;
    if (redesign_ || std::fabs(f[0] - lastFrequency_) > kEpsilon || std::fabs(g[0] - lastGain_) > kEpsilon
        || std::fabs(q[0] - lastQ_) > kEpsilon)
        design(f[0], g[0], q[0]);
    steady_ = mixLeft_ == 0 && mix_ >= 1.0f && sections_ <= 4;
    return steady_;
}

void EQStage::updateSilence()
{
    silent_ = std::fabs(state_[0][0]) < 1e-9 && std::fabs(state_[0][2]) < 1e-9 && std::fabs(state_[0][3]) < 1e-9;
}

void EQStage::filter(const wave::Block& input, wave::Block& output, int count, int)
{
    wave::Environment& env = *environment();
    const std::int64_t end = env.totalPosition() + count;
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
    if (steady && p != nullptr && !p->wasPulledThisCycle() && p->prepare(count) && p->sections_ == sections_) {
        const wave::Block& other = fetchFrom(p->input_, count);
        float* otherOut = p->pairOutput_.data();
        blockKernels().cascadePair(
            coefficients_, state_, p->coefficients_, p->state_, sections_, in, other.data(), out, otherOut, count);
        blendWithInput(in, out, blend_, count);
        blendWithInput(other.data(), otherOut, p->blend_, count);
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
        for (int start = 0; start < count; start += kRecheckInterval) {
            const int n = std::min(kRecheckInterval, count - start);
            const float fv = f[f.isConstant() ? 0 : start];
            const float gv = g[g.isConstant() ? 0 : start];
            const float qv = q[q.isConstant() ? 0 : start];
            if (redesign_ || std::fabs(fv - lastFrequency_) > kEpsilon || std::fabs(gv - lastGain_) > kEpsilon
                || std::fabs(qv - lastQ_) > kEpsilon)
                design(fv, gv, qv);
            runCascade(in + start, out + start, n);
        }
    }

    if (mixLeft_ > 0 || mix_ < 1.0f) {
        for (int i = 0; i < count; ++i) {
            if (mixLeft_ > 0) {
                mix_ += mixStep_;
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
