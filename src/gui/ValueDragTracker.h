#pragma once
// Turns pointer motion and wheel input into integer steps of a value control: speed-dependent
// acceleration, the fine factor under Shift, stepped rounding for few values, fractions carried
// between events, and the double-click hold that ignores the jitter of a second press.
//
// [UI thread] Owned by the control that feeds it.

#include "gui/BasicPoint.h"

namespace gui {

class UserInterface;

class ValueDragTracker
{
public:
    static constexpr float kPixelsPerStep = 20.0f; // for ranges of at most 10 steps
    static constexpr float kHoldDistance = 4.0f;
    static constexpr float kMinIntervalMs = 20.0f;
    static constexpr float kFullSpeed = 0.1f; // pixels per millisecond that count as speed 1

    bool acceleration = true;
    float fineFactor = 0.1f;
    bool stepped = false;
    float pixelsPerRange = 200.0f;
    int range = 4096;
    float wheelSensitivity = 1.0f;

    // A press at `point` (control coordinates) at time `nowMs`: restarts the stopwatch, forgets the
    // fractions and remembers the point for the double-click hold.
    void press(const Point& point, unsigned nowMs);
    void forgetPressPoint() { pressPoint_ = { -1, -1 }; }

    // Steps for a movement of `pixels` (positive upward) with the pointer now at `point`.
    // `holdMs` is the double-click time (0: no hold, the control does not take double clicks).
    int drag(float pixels, const Point& point, int flags, unsigned nowMs, unsigned holdMs);
    // Steps for one wheel event of the root's gesture (phase 0 resets, 1 converts, 2 returns 0).
    int wheel(int phase, float step, float scroll, int flags);

    float speed() const { return speed_; }

private:
    float dragFraction_ = 0;
    unsigned lastEventMs_ = 0;
    unsigned pressMs_ = 0;
    Point pressPoint_ { -1, -1 };
    float speed_ = 0;
    signed char wheelDirection_ = 0;
    float wheelFraction_ = 0;
};

} // namespace gui
