/*
 * Supplies a float parameter's value per block, ramping linearly from the current value to a new
 * target over a time chosen per call. setTarget fixes the ramp's start, step and length, and
 * render writes ramp samples from them and fills the settled tail. catchUp compares
 * lastRenderedEnd_ with the environment's total and mark positions. It advances the ramp past
 * unrendered samples, or finishes the ramp after a discontinuity. filled_ counts the leading block
 * samples that already hold the settled target.
 */
#include "wave/FloatParameter.h"

#include <algorithm>
#include <cmath>

#include "wave/Environment.h"

using support::ValueAssignable;

namespace wave {

namespace {
constexpr float kValueEpsilon = 1.1920929e-7f;
// Jumps of this fraction of the range or more take the fast ramp time.
constexpr double kFastJumpFraction = 0.3;
// 1 / 0.3^2: scales the squared distance below kFastJumpFraction to [0, 1].
constexpr double kSlowBlendScale = 11.111111;
} // namespace

void FloatParameter::ValueBlock::maxBlockSizeChanged()
{
    wave::BasicBlock<float>::maxBlockSizeChanged();
    // The block's size changed, so its contents no longer count as filled with the target.
    owner_->filled_ = 0;
}

FloatParameter::FloatParameter(wave::Environment* environment, float initialValue)
    : wave::Component(environment)
    , block_(environment, this)
{
    // The range always covers 0 .. 1 and the initial value until setRange narrows it.
    minimum_ = std::min(initialValue, 0.0f);
    maximum_ = std::max(initialValue, 1.0f);
    range_ = maximum_ - minimum_;
    target_ = initialValue;
    start_ = initialValue;
}

FloatParameter::FloatParameter(const FloatParameter& other)
    : ValueAssignable<float>()
    , wave::Component(other.environment_)
    , block_(other.environment_, this)
{
    wrapPeriod.setQuietly(other.wrapPeriod.value());
    slowRampTime.setQuietly(other.slowRampTime.value());
    fastRampTime.setQuietly(other.fastRampTime.value());
    minimum_ = other.minimum_;
    maximum_ = other.maximum_;
    range_ = other.range_;
    target_ = other.target_;
    // The copy starts settled at the other's target, with no ramp in progress.
    start_ = other.target_;
}

bool FloatParameter::isRunning() const
{
    const wave::Environment& env = *environment_;
    // True when the last render ended at the current position with no mark since, meaning the
    // value has been playing continuously.
    return lastRenderedEnd_ == env.totalPosition() && env.markPosition() < lastRenderedEnd_;
}

void FloatParameter::setTarget(float value, float rampMs)
{
    if (std::isnan(value))
        return; // bad input never reaches the graph
    const float x = std::clamp(value, minimum_, maximum_);
    if (std::fabs(x - target_) <= kValueEpsilon)
        return;

    const bool running = isRunning();
    lastRenderedEnd_ = environment_->totalPosition();

    // Mid-ramp, the new ramp starts from the value reached so far, so the output does not jump.
    double start = (running && position_ < length_) ? start_ + static_cast<double>(position_) * step_ : target_;

    const float period = wrapPeriod.value();
    if (period > 0.0f) {
        // Go the shorter way around the circle.
        const double p = period;
        // Example with period 360 and range −360 .. 360: from 350 to 10, d = 20/360, so start
        // becomes −10 and the ramp runs −10 → 10 rather than back through 180.
        const double fs = start / p - std::floor(start / p);
        const double fx = x / p - std::floor(x / p);
        double d = std::fmod(fx - fs, 1.0);
        if (d > 0.5)
            d -= 1.0;
        else if (d < -0.5)
            d += 1.0;
        start
            = std::clamp(static_cast<double>(x) - d * p, static_cast<double>(minimum_), static_cast<double>(maximum_));
    }

    double ms;
    if (rampMs >= 0.0f)
        ms = rampMs;
    else if (!running)
        ms = 0.0;
    else {
        // Jumps of 0.3 of the range or more use fastRampTime, and no jump uses slowRampTime.
        // Between them the blend is quadratic: a jump of 0.15 gives o = 0.15 and weight 0.25
        // towards slow.
        const double jump = range_ > 0.0f ? std::fabs(x - start) / range_ : 0.0;
        const double o = std::max(0.0, kFastJumpFraction - jump);
        const double fast = fastRampTime.value();
        const double slow = slowRampTime.value();
        ms = fast + (slow - fast) * o * o * kSlowBlendScale;
    }

    const double samples = ms * static_cast<double>(environment_->sampleRate()) * 0.001;
    // Example: 10 ms at 48000 Hz is 480 samples; under one sample, or too many for int32, the
    // change is immediate.
    const std::int32_t length = samples >= 1.0 && samples < 2147483647.0 ? static_cast<std::int32_t>(samples) : 0;
    start_ = start;
    step_ = length >= 1 ? (static_cast<double>(x) - start) / length : 0.0;
    length_ = length;
    position_ = 0;
    filled_ = 0;
    target_ = x;
}

void FloatParameter::setRange(float minimum, float maximum)
{
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    range_ = maximum_ - minimum_;
    const float clamped = std::clamp(target_, minimum_, maximum_);
    if (clamped != target_) {
        target_ = clamped;
        start_ = clamped;
        position_ = 0;
        length_ = 0;
        filled_ = 0;
    }
}

const wave::BasicBlock<float>& FloatParameter::render(int count)
{
    float* out = block_.data();
    // Ramp values are computed from start_ plus index times step_ in double, so long ramps do not
    // accumulate rounding; samples past the ramp end get the target.
    if (position_ < length_) {
        block_.setConstant(false);
        const int m = std::min(length_ - position_, count);
        const double base = start_ + static_cast<double>(position_) * step_;
        const double step = step_;
        for (int i = 0; i < m; ++i)
            out[i] = static_cast<float>(base + static_cast<double>(i) * step);
        const float t = target_;
        for (int i = m; i < count; ++i)
            out[i] = t;
        position_ += m;
        // The block no longer holds the settled value at its start.
        filled_ = 0;
        return block_;
    }
    block_.setConstant(true);
    // Only samples not already holding the target are written, so a settled parameter writes
    // nothing after its first full block.
    if (filled_ < count) {
        const float t = target_;
        for (int i = filled_; i < count; ++i)
            out[i] = t;
        filled_ = count;
    }
    return block_;
}

const wave::BasicBlock<float>& FloatParameter::renderWithCatchUp(int count)
{
    catchUp(count);
    return render(count);
}

const wave::BasicBlock<float>* FloatParameter::renderUnlessSettled(int count, float& settled)
{
    catchUp(count);
    settled = target_;
    // nullptr tells the caller to use settled instead of a block.
    return position_ < length_ ? &render(count) : nullptr;
}

void FloatParameter::catchUp(int count)
{
    const std::int64_t total = environment_->totalPosition();
    const std::int64_t mark = environment_->markPosition();
    const std::int64_t e = lastRenderedEnd_;
    // Contiguous with the last render: only the rendered end moves on.
    if (e == total && mark < e) {
        lastRenderedEnd_ = e + count;
    } else {
        lastRenderedEnd_ = total + count;
        const std::int64_t missed = total - e;
        const std::int64_t remaining = length_ - position_;
        // After a gap with no mark, the ramp skips ahead by the unrendered samples: position 100
        // with 256 missed becomes 356 on a 480-sample ramp. After a mark, or a gap reaching past
        // the end, the ramp finishes.
        if (mark < e && missed >= 0 && missed < remaining)
            position_ += static_cast<std::int32_t>(missed);
        else
            position_ = length_;
    }
}

} // namespace wave
