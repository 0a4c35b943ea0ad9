#pragma once
// One wheel notch (or a fraction of one) turned into the step and scroll of the root's wheel entry
// point, the same on every platform.

#include "gui/BasicPoint.h"
#include "gui/InputTypes.h"

#include <algorithm>

namespace gui {

struct WheelInput
{
    Point step; // notches, clamped to -1..1 by the root
    Point scroll; // pixels
    int flags = 0;
};

// `notches` is positive away from the user (up) or to the right. A horizontal wheel, or a vertical
// one turned with Ctrl and Shift held (both flags then cleared), scrolls along x by 25 pixels a
// notch; a vertical wheel along y by 10 pixels times the system's lines per notch.
inline WheelInput wheelFromNotches(float notches, bool horizontal, int flags, int scrollLines)
{
    WheelInput w;
    w.flags = flags;
    if (!horizontal && (flags & (CtrlKey | ShiftKey)) == (CtrlKey | ShiftKey)) {
        horizontal = true;
        w.flags &= ~(CtrlKey | ShiftKey);
    }
    if (horizontal) {
        w.step.x = notches;
        w.scroll.x = 25.0f * notches;
    } else {
        w.step.y = notches;
        w.scroll.y = 10.0f * notches * float(scrollLines);
    }
    return w;
}

// The step is paced by the milliseconds since the last notch on the same axis (counted as 10 to 500):
// a wheel turned slowly moves a value finely, a quick turn further.
inline void paceWheelStep(WheelInput& w, unsigned msSinceLast)
{
    const float ms = float(std::clamp(msSinceLast, 10u, 500u));
    w.step = { w.step.x / ms, w.step.y / ms };
}

} // namespace gui
