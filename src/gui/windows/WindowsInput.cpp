/*
 * Stateless conversions from Win32 message data to the portable input types. Key-state bits and
 * the separate Alt and Windows-key flags are ORed into one flag set. Eight virtual keys map
 * through a switch, and a wheel delta becomes notches, which are then paced.
 */
#include "gui/windows/WindowsInput.h"

#include "gui/InputTypes.h"

#include <algorithm>

#include <windows.h>

namespace gui {

int windowsModifierFlags(unsigned keyState, bool altDown, bool windowsKeyDown, bool doubleClick)
{
    int flags = 0;
    if (keyState & MK_SHIFT)
        flags |= ShiftKey;
    if (keyState & MK_CONTROL)
        flags |= CtrlKey;
    if (keyState & MK_LBUTTON)
        flags |= LeftButtonHeld;
    if (keyState & MK_RBUTTON)
        flags |= RightButtonHeld;
    if (keyState & MK_MBUTTON)
        flags |= MiddleButtonHeld;
    if (doubleClick)
        flags |= DoubleClickFlag;
    if (altDown)
        flags |= AltKey;
    if (windowsKeyDown)
        flags |= SystemKey;
    return flags;
}

int windowsKeyCode(unsigned virtualKey)
{
    switch (virtualKey) {
    case VK_ESCAPE:
        return KeyEscape;
    case VK_END:
        return KeyEnd;
    case VK_HOME:
        return KeyHome;
    case VK_LEFT:
        return KeyLeft;
    case VK_UP:
        return KeyUp;
    case VK_RIGHT:
        return KeyRight;
    case VK_DOWN:
        return KeyDown;
    case VK_DELETE:
        return KeyDelete;
    default:
        return 0;
    }
}

WheelInput windowsWheel(int delta, bool horizontalWheel, unsigned msSinceLast, int flags, int scrollLines)
{
    // Example: a delta of 240 gives 2 notches and -120 gives -1; smaller deltas give fractions, so
    // 30 gives 0.25.
    const float notches = float(delta) / float(WHEEL_DELTA);
    WheelInput w = wheelFromNotches(notches, horizontalWheel, flags, scrollLines);
    // Pacing runs after `wheelFromNotches`, so it adjusts the step that the shared conversion has
    // already derived.
    paceWheelStep(w, msSinceLast);
    return w;
}

} // namespace gui
