/*
 * Keeps two all-pass comb stages, fed through a forwarder, in step with three properties. Any
 * property change recomputes both delays and gains, and produce pulls the second stage, which
 * pulls the first.
 */
#include "reverb/Diffuser.h"

using support::AbstractProperty;

namespace rv {

namespace {
constexpr float kFirstStageGain = -0.75f;
constexpr float kSecondStageGain = -0.65f;
} // namespace

Diffuser::Diffuser(wave::Environment* env)
    : wave::FilterBase(env, false)
    , size(this, kMinSizeMs, AllpassCombFilter::kMaxDelayMs, 20.0f)
    , delayRatio(this, kDefaultRatio)
    , diffusion(this, 0.0f, 1.0f, 0.0f)
    , forwarder_(env)
{
    AllpassCombFilter prototype(env);
    prototype.unschedule();
    // Both stages are copies of one unscheduled prototype. The reserve keeps the vector from
    // reallocating, so the pointer stage 1 holds to stage 0 stays valid.
    stages_.reserve(2);
    stages_.emplace_back(prototype);
    stages_.emplace_back(prototype);
    stages_[0].setInput(&forwarder_);
    stages_[1].setInput(&stages_[0]);
    setMaximumSize(AllpassCombFilter::kMaxDelayMs);
    updateTargets();
}

void Diffuser::setMaximumSize(float maximumMs)
{
    size.setRange(kMinSizeMs, maximumMs);
    // Reassigning the current value makes the property clamp it to the new range.
    size = size.value();
}

void Diffuser::propertyChanged(AbstractProperty*)
{
    updateTargets();
}

void Diffuser::updateTargets()
{
    // With size 20 ms and the default ratio, first = 20 / 3.341647 ≈ 5.985 ms and second ≈ 14.015
    // ms, which sum to the size.
    const float first = size.value() / (delayRatio.value() + 1.0f);
    stages_[0].delayTime = first;
    // The second delay is based on the first stage's target, so it still follows the ratio if that
    // stage's property clamped the value.
    stages_[1].delayTime = stages_[0].delayTime.target() * delayRatio.value();
    stages_[0].gain = kFirstStageGain * diffusion.value();
    stages_[1].gain = kSecondStageGain * diffusion.value();
}

void Diffuser::produce(wave::Block*, int count, int)
{
    setCurrentOutput(&stages_[1].fetch(count));
}

} // namespace rv
