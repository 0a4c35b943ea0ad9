/*
 * Converts drag motion and wheel events into whole steps and carries the rest to the next event,
 * in separate drag and wheel fractions. press and wheel phase 0 restart that state.
 */
#include "gui/ValueDragTracker.h"

#include "gui/ModifierActions.h"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

constexpr float kSmallRangeScroll = 0.04f; // steps per scrolled pixel for ranges of at most 99

// The integer part of `steps`; the rest stays in `fraction`.
int takeWhole(float steps, float& fraction)
{
    if (!std::isfinite(steps)) {
        fraction = 0;
        return 0;
    }
    // Truncates toward zero: 2.7 gives 2 and keeps 0.7, and -2.7 gives -2 and keeps -0.7.
    const float whole = std::trunc(steps);
    fraction = steps - whole;
    return int(std::clamp(whole, -1.0e9f, 1.0e9f));
}

} // namespace

void ValueDragTracker::press(const Point& point, unsigned nowMs)
{
    lastEventMs_ = nowMs;
    pressMs_ = nowMs;
    pressPoint_ = point;
    dragFraction_ = 0;
    speed_ = 0;
}

int ValueDragTracker::drag(float m, const Point& point, int flags, unsigned nowMs, unsigned holdMs)
{
    if (holdMs > 0 && pressPoint_.x >= 0) {
        if (std::abs(point.x - pressPoint_.x) <= kHoldDistance && std::abs(point.y - pressPoint_.y) <= kHoldDistance
            && nowMs - pressMs_ <= holdMs)
            return 0;
        // Once the pointer leaves the hold, the hold is not checked again until the next press.
        forgetPressPoint();
    }
    const float t = float(nowMs - lastEventMs_);
    lastEventMs_ = nowMs;
    // Speed runs from 0 to 1. Example: 1 pixel after 40 ms is 0.025 px/ms, or speed 0.25, which
    // with acceleration and fineFactor 0.1 scales the motion by 0.325.
    speed_ = std::min(std::abs(m) / std::max(t, kMinIntervalMs), kFullSpeed) * (1.0f / kFullSpeed);

    if (ModifierActions::has(flags, ModifierActions::FineAdjust))
        m *= fineFactor;
    else if (acceleration && !stepped && range > 99)
        m *= (1.0f - fineFactor) * speed_ + fineFactor;

    const float perRange = pixelsPerRange > 0 ? pixelsPerRange : 200.0f;
    if (!stepped) {
        // Small ranges move a fixed 20 pixels per step: range 10 at 200 pixels per range gives
        // m/20.
        const float steps = perRange >= float(range) * kPixelsPerStep ? m / kPixelsPerStep + dragFraction_
                                                                      : float(range) * m / perRange + dragFraction_;
        return takeWhole(steps, dragFraction_);
    }
    const float steps = float(range) * m / perRange + dragFraction_;
    // Rounds away from zero from 0.6 on: 0.6 steps gives 1 and carries -0.4.
    const float rounded = std::trunc(steps < 0 ? steps - 0.4f : steps + 0.4f);
    if (!std::isfinite(rounded)) {
        dragFraction_ = 0;
        return 0;
    }
    dragFraction_ = steps - rounded;
    return int(rounded);
}

int ValueDragTracker::wheel(int phase, float step, float scroll, int flags)
{
    if (phase == 0) {
        lastEventMs_ = 0;
        forgetPressPoint();
        dragFraction_ = 0;
        wheelDirection_ = 0;
        wheelFraction_ = 0;
        return 0;
    }
    if (phase != 1)
        return 0;
    float steps;
    if (range > 99) {
        if (ModifierActions::has(flags, ModifierActions::FineAdjust))
            step *= fineFactor;
        steps = float(range) * step * wheelSensitivity + wheelFraction_;
    } else {
        steps = scroll * kSmallRangeScroll + wheelFraction_;
        const signed char direction = step > 0 ? 1 : step < 0 ? -1 : 0;
        // The first event in a new direction moves at least one step, even though 10 pixels of
        // scroll alone is only 0.4 steps.
        if (direction != 0 && direction != wheelDirection_) {
            wheelDirection_ = direction;
            steps = direction > 0 ? std::max(steps, 1.0f) : std::min(steps, -1.0f);
        }
    }
    return takeWhole(steps, wheelFraction_);
}

} // namespace gui
