/*
 * Progress curves and the stepping of animations, plus helpers that start a fade or an int
 * transition, or set the value at once without an animator. An animation registers with the
 * animator when constructed. Each animate turns elapsed time into a fraction of duration, eases it
 * and applies it. At the end it applies 1, fires finished and removes itself, which deletes it.
 */
#include "gui/Animation.h"

#include <cmath>

using support::Property;

namespace gui {

// x is taken in 0..1; Smooth is smoothstep. EaseIn subtracts 0.4^4 = 0.0256 so that x = 0 gives 0,
// and scales so that x = 1 gives 0.9744 x 1.0262727 ≈ 1. EaseOut mirrors EaseIn.
float animationProgress(AnimationMotion motion, float x)
{
    switch (motion) {
    case Smooth:
        return (3.0f - 2.0f * x) * x * x;
    case EaseIn: {
        const float b = 0.6f * x + 0.4f;
        return (b * b * b * b - 0.0256f) * 1.0262727f;
    }
    case EaseOut: {
        const float b = 0.6f * (1.0f - x) + 0.4f;
        return 1.0f - (b * b * b * b - 0.0256f) * 1.0262727f;
    }
    default:
        return x;
    }
}

Animation::Animation(Animator& animator, Control* control, const void* key)
    : animator_(animator)
    , start_(animator.now())
{
    animator_.add(this, control, key);
}

void Animation::animate()
{
    const unsigned elapsed = animator_.now() - start_; // unsigned: survives the clock's wrap-around
    // A duration of zero or less finishes on the first tick.
    const float x = duration > 0 ? float(elapsed) / float(duration.value()) : 1.0f;
    if (x >= 1.0f) {
        apply(1.0f);
        finished.fire(this);
        // Nothing may touch members after this call.
        animator_.remove(this); // deletes this
        return;
    }
    apply(animationProgress(motion, x));
}

FadeAnimation::FadeAnimation(Animator& animator, Control& control, int targetOpacity)
    : ControlAnimation(animator, control, &control.opacity)
    , target_(targetOpacity)
    , start_(control.opacity)
{
}

void FadeAnimation::apply(float p)
{
    // Truncates toward zero: from 0 to 255 at p 0.5 gives 127.
    const int v = int(float(start_) + float(target_ - start_) * p);
    if (v != control_.opacity)
        control_.opacity = v;
}

MoveAnimation::MoveAnimation(Animator& animator, Control& control, const Point& target)
    : ControlAnimation(animator, control, &control.frame)
    , target_(target)
    , start_(control.position())
{
}

void MoveAnimation::apply(float p)
{
    // Applies smoothstep on top of the motion curve already applied to p.
    const float s = (3.0f - 2.0f * p) * p * p;
    control_.setPosition({ start_.x + (target_.x - start_.x) * s, start_.y + (target_.y - start_.y) * s });
    last_ = p;
}

void fade(Animator* animator, Control& control, int opacity, int duration)
{
    if (animator == nullptr) {
        control.opacity = opacity;
        return;
    }
    // Already at the target: any running fade keyed on opacity is stopped where it is.
    if (control.opacity == opacity) {
        animator->cancel(&control.opacity);
        return;
    }
    // The animator owns it from construction, replaces a running fade of the same control through
    // the opacity key, and deletes it when done.
    auto* f = new FadeAnimation(*animator, control, opacity);
    if (duration > 0)
        f->duration = duration;
}

void animateIntProperty(
    Animator* animator, Property<int>& property, int target, Control* control, int duration, bool repaint)
{
    if (animator == nullptr) {
        property = target;
        return;
    }
    if (property.value() == target) {
        animator->cancel(&property);
        return;
    }
    // The control is repainted on each step only when repaint is set.
    auto* a = new ValueAnimation<int, Property<int>>(*animator, property, target, repaint ? control : nullptr);
    a->motion = Linear;
    if (duration > 0)
        a->duration = duration;
}

} // namespace gui
