/*
 * Turns a delay-time control into reads of the shared memory. filter() converts the control to
 * samples and can pass it through a two-pole smoother. It takes one readWhole when the control is
 * constant and neither the smoother nor a two-head crossfade is moving. Otherwise it builds
 * per-sample delays in a scratch block for the chosen interpolation. Smoother and head state
 * persist across blocks until reset().
 */
#include "wave/DelayLine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wave/Environment.h"

using support::AbstractProperty;

namespace wave {

namespace {
constexpr double kSmootherMaxG = 0.95;
constexpr double kSmootherDamping = 2.0;
// A smoother within this many samples of its target counts as settled.
constexpr double kSettled = 0.001;
// The old head fades by 36 dB over the crossfade, then linearly to 0 below B = 0.1, where both laws
// give 10^(-0.9 * 36 / 20) = 0.023988.
constexpr float kFadeDb = 36.0f;
constexpr float kFadeKnee = 0.1f;
constexpr float kFadeKneeSlope = 0.23988324f;
} // namespace

DelayLine::DelayLine(wave::Environment* environment, float maxDelayMs)
    : DelayLineBase(environment, maxDelayMs)
    , delayTime(environment, 0.0f)
{
    updateDelayRange();
    recomputeSmoother();
    // At least one sample keeps the inverse finite; 48000 Hz gives 4080 samples.
    headLength_ = std::max(1, static_cast<int>(environment->sampleRate() * kTwoHeadSeconds));
    headLengthInverse_ = 1.0f / static_cast<float>(headLength_);
}

void DelayLine::updateDelayRange()
{
    if (delayInterpretation.value() == DelayInterpretation::Samples)
        delayTime.setRange(0.0f, static_cast<float>(maxDelaySamples()));
    else
        delayTime.setRange(0.0f, maxDelayMs_);
}

void DelayLine::propertyChanged(AbstractProperty* property)
{
    if (property == &smootherFrequency)
        recomputeSmoother();
    else if (property == &delayInterpretation)
        updateDelayRange();
}

void DelayLine::recomputeSmoother()
{
    const double f = std::max(0.0f, smootherFrequency.value()) / static_cast<double>(environment_->sampleRate());
    // g = 2 sin(pi f / fs), capped at 0.95; 5 Hz at 48000 Hz gives about 6.5e-4. A zero or
    // negative frequency gives g 0, which freezes the smoother.
    smootherG_ = std::min(2.0 * std::sin(std::numbers::pi * std::min(f, 1.0)), kSmootherMaxG);
}

void DelayLine::setMaxDelay(float maxDelayMs)
{
    DelayLineBase::setMaxDelay(maxDelayMs);
    updateDelayRange();
}

void DelayLine::reset()
{
    DelayLineBase::reset();
    updateDelayRange();
    recomputeSmoother();
    smootherFirstRun_ = true;
    smootherValue_ = smootherVelocity_ = 0.0;
    headLength_ = std::max(1, static_cast<int>(environment_->sampleRate() * kTwoHeadSeconds));
    headLengthInverse_ = 1.0f / static_cast<float>(headLength_);
    headCrossfading_ = false;
    headsStarted_ = false;
    headPosition_ = 0;
    activeHead_ = 0;
}

float DelayLine::toSamples(float value) const
{
    const float s = delayInterpretation.value() == DelayInterpretation::Samples
        ? value
        : value * environment_->sampleRate() * 0.001f;
    const float hi = static_cast<float>(delay_.maxDelay());
    return s > 0.0f ? (s < hi ? s : hi) : 0.0f; // NaN reads as 0
}

int DelayLine::wholeSamples(float value) const
{
    const float s = toSamples(value);
    // Samples round and milliseconds truncate: 10.6 samples gives 11, while 10.6 ms at 48000 Hz
    // (508.8 samples) gives 508.
    return delayInterpretation.value() == DelayInterpretation::Samples ? static_cast<int>(std::lround(s))
                                                                       : static_cast<int>(s);
}

void DelayLine::filter(const wave::Block&, wave::Block& output, int count, int)
{
    const wave::Block& control = delayTime.fetch(count);
    const float* c = control.data();
    float* out = output.data();
    output.setConstant(false);
    const int h = clampDelay(wholeSamples(c[0]));
    const ReadType type = readType.value();

    if (type == ReadType::SwitchedWhole) {
        readSwitched(h, out, count);
        return;
    }

    const bool smooth = smoothing.value();
    // The smoother counts as moving until both its distance to h and its velocity fall under
    // kSettled; its first run also counts.
    const bool smootherMoving = smooth
        && (smootherFirstRun_ || std::fabs(smootherValue_ - h) >= kSettled || std::fabs(smootherVelocity_) >= kSettled);
    const bool headsMoving
        = type == ReadType::TwoHeads && (headCrossfading_ || (headsStarted_ && headDelay_[activeHead_] != h));
    // Per-sample delays are needed when the control varies, the smoother is unsettled or the heads
    // must change; otherwise one whole read at h suffices.
    if (!control.isConstant() || smootherMoving || headsMoving) {
        float* delays = environment_->scratchBlock(0).data();
        if (smooth) {
            const double g = smootherG_;
            double e = smootherValue_, v = smootherVelocity_;
            if (control.isConstant()) {
                const double target = wholeSamples(c[0]);
                // Starting at the target keeps the first block from gliding up from 0.
                if (smootherFirstRun_)
                    e = target;
                for (int i = 0; i < count; ++i) {
                    // Semi-implicit step: the position moves by the old velocity, then the
                    // velocity pulls toward the target with damping 2.
                    e += g * v;
                    delays[i] = static_cast<float>(e);
                    v += (target - kSmootherDamping * v - e) * g;
                }
            } else {
                if (smootherFirstRun_)
                    e = wholeSamples(c[0]);
                for (int i = 0; i < count; ++i) {
                    const double target = wholeSamples(c[i]);
                    e += g * v;
                    delays[i] = static_cast<float>(e);
                    v += (target - kSmootherDamping * v - e) * g;
                }
            }
            smootherFirstRun_ = false;
            // A non-finite state is reset so it cannot persist into later blocks.
            if (!std::isfinite(e) || !std::isfinite(v))
                e = v = 0.0;
            smootherValue_ = e;
            smootherVelocity_ = v;
        } else {
            for (int i = 0; i < count; ++i)
                delays[i] = toSamples(c[i]);
        }
        switch (type) {
        case ReadType::AllPass:
            delay_.readAllPass(delays, out, count);
            break;
        case ReadType::TwoHeads:
            readTwoHeads(delays, out, count);
            break;
        default:
            delay_.readLinear(delays, out, count);
            break;
        }
        return;
    }
    if (type == ReadType::TwoHeads) {
        // Records h so that a later change crossfades from it.
        headsStarted_ = true;
        headDelay_[activeHead_] = h;
    }
    delay_.readWhole(h, out, count);
}

void DelayLine::readTwoHeads(const float* delays, float* destination, int count)
{
    const int target = clampDelay(static_cast<int>(delays[0]));
    if (!headsStarted_) {
        headsStarted_ = true;
        headDelay_[activeHead_] = target;
    }
    // A new target starts a crossfade only when none is running. A target that changes mid-fade is
    // taken up after that fade ends.
    if (!headCrossfading_ && target != headDelay_[activeHead_]) {
        headDelay_[1 - activeHead_] = target;
        headCrossfading_ = true;
        headPosition_ = 0;
    }
    if (!headCrossfading_) {
        delay_.readWhole(headDelay_[activeHead_], destination, count);
        return;
    }
    float* old = scratch_.data();
    delay_.readWhole(headDelay_[activeHead_], old, count);
    delay_.readWhole(headDelay_[1 - activeHead_], destination, count);
    for (int i = 0; i < count; ++i) {
        float w = 0.0f;
        // The fade position carries across blocks; once it reaches headLength_, w stays 0.
        // Halfway, b 0.5 gives w = 10^(-0.9), about 0.126, for the old head.
        if (headPosition_ < headLength_) {
            const float b = 1.0f - static_cast<float>(headPosition_) * headLengthInverse_;
            w = b > kFadeKnee ? std::pow(10.0f, (b - 1.0f) * kFadeDb / 20.0f) : b * kFadeKneeSlope;
            ++headPosition_;
        }
        destination[i] = (1.0f - w) * destination[i] + w * old[i];
    }
    // The new head becomes the active one.
    if (headPosition_ >= headLength_) {
        headCrossfading_ = false;
        activeHead_ = 1 - activeHead_;
    }
}

} // namespace wave
