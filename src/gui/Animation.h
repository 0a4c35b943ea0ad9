#pragma once
// Time-limited transitions stepped by the Animator: a progress curve over `duration`, applied to a
// control's opacity or position, or to an int, float or colour value. An animation registers itself
// when constructed and deletes itself when the animator drops it (finished, replaced or cancelled).

#include "gui/Animator.h"
#include "gui/Color.h"
#include "gui/Control.h"
#include "support/LimitedProperty.h"
#include "support/NotifyEvent.h"
#include "support/Property.h"

namespace gui {

enum AnimationMotion : int
{
    Linear = 0,
    Smooth = 1,
    EaseIn = 2,
    EaseOut = 3,
};

// The progress curve p(x) for x in 0..1.
float animationProgress(AnimationMotion motion, float x);

class Animation : public AnimatedObject, public support::PropertyOwner
{
public:
    // Registers with the animator at once (keyed by `key`) and takes the animator's time as its start.
    Animation(Animator& animator, Control* control, const void* key);
    ~Animation() override = default;

    support::Property<int> duration { this, 200 };
    support::Property<AnimationMotion> motion { this, Linear };
    support::NotifyEvent finished;

    void animate() override;
    void release() override { delete this; }
    virtual void apply(float progress) = 0;
    void propertyChanged(support::AbstractProperty*) override { }

    Animator& animator() const { return animator_; }
    unsigned startTime() const { return start_; }

private:
    Animator& animator_;
    unsigned start_;
};

class ControlAnimation : public Animation
{
public:
    ControlAnimation(Animator& animator, Control& control, const void* key)
        : Animation(animator, &control, key)
        , control_(control)
    {
    }
    Control& control() const { return control_; }

protected:
    Control& control_;
};

class FadeAnimation : public ControlAnimation
{
public:
    FadeAnimation(Animator& animator, Control& control, int targetOpacity);
    void apply(float p) override;

private:
    int target_;
    int start_;
};

class MoveAnimation : public ControlAnimation
{
public:
    MoveAnimation(Animator& animator, Control& control, const Point& target);
    void apply(float p) override;
    float lastProgress() const { return last_; }

private:
    Point target_;
    Point start_;
    float last_ = 0;
};

namespace detail {
inline int lerpValue(int a, int b, float p)
{
    return int(float(a) + float(b - a) * p);
}
inline float lerpValue(float a, float b, float p)
{
    return a + (b - a) * p;
}
inline Color lerpValue(const Color& a, const Color& b, float p)
{
    return { std::uint8_t(lerpValue(int(a.red), int(b.red), p)), std::uint8_t(lerpValue(int(a.green), int(b.green), p)),
        std::uint8_t(lerpValue(int(a.blue), int(b.blue), p)), std::uint8_t(lerpValue(int(a.alpha), int(b.alpha), p)) };
}
template <class T> void writeValue(T& target, const T& v)
{
    target = v;
}
template <class T> void writeValue(support::Property<T>& target, const T& v)
{
    target.assign(v); // notifies the owner only when it differs
}
inline void writeValue(support::LimitedProperty<float>& target, const float& v)
{
    target.assign(v);
}
} // namespace detail

// Animates a value of type T held in a Target (a plain value or an observable property), repainting a
// bound control (may be null) on each step.
template <class T, class Target> class ValueAnimation : public Animation
{
public:
    ValueAnimation(Animator& animator, Target& target, const T& end, Control* control = nullptr)
        : Animation(animator, control, &target)
        , control_(control)
        , start_(T(target))
        , target_(&target)
        , end_(end)
    {
    }
    void apply(float p) override
    {
        detail::writeValue(*target_, detail::lerpValue(start_, end_, p));
        if (control_ != nullptr && control_->visible && control_->opacity >= 1)
            control_->invalidateAll();
    }

private:
    Control* control_;
    T start_;
    Target* target_;
    T end_;
};

// A plain float animated between two observable float values.
template <> class ValueAnimation<support::Property<float>, float> : public Animation
{
public:
    ValueAnimation(Animator& animator, float& target, float start, float end, Control* control = nullptr)
        : Animation(animator, control, &target)
        , control_(control)
        , startValue(nullptr, start)
        , endValue(nullptr, end)
        , target_(&target)
    {
    }
    void apply(float p) override
    {
        *target_ = detail::lerpValue(startValue.value(), endValue.value(), p);
        if (control_ != nullptr && control_->visible && control_->opacity >= 1)
            control_->invalidateAll();
    }

private:
    Control* control_;

public:
    support::Property<float> startValue;
    support::Property<float> endValue;

private:
    float* target_;
};

// A control that animates through the user interface's animator (may be none: values change at once).
class AnimatedControl : public Control
{
public:
    explicit AnimatedControl(UserInterface& ui, Animator* animator = nullptr)
        : Control(ui)
        , animator(this, animator)
    {
    }
    ~AnimatedControl() override
    {
        if (animator.value() != nullptr)
            animator.value()->cancelAll(this);
    }
    support::Property<Animator*> animator;
};

// Fades a control to an opacity (at once without an animator; a fade to the current opacity cancels a
// running fade). A duration <= 0 keeps the default.
void fade(Animator* animator, Control& control, int opacity, int duration);

// Animates an int property linearly toward a value (at once without an animator).
void animateIntProperty(
    Animator* animator, support::Property<int>& property, int target, Control* control, int duration, bool repaint);

} // namespace gui
