#pragma once
// The arithmetic that turns Win32 input messages into the root's entry points: modifier flags from a
// message's key state, the few virtual keys offered to the controls, and the wheel's step and scroll.

#include "gui/BasicPoint.h"
#include "gui/WheelInput.h"

namespace gui {

// MK_SHIFT, MK_CONTROL and the button bits of a message's key state as `ModifierFlags`, plus Alt and
// the Windows keys, plus the double-click flag.
int windowsModifierFlags(unsigned keyState, bool altDown, bool windowsKeyDown, bool doubleClick);

// The `KeyCode` of a virtual key offered to the controls on key-down, or 0 for every other key.
int windowsKeyCode(unsigned virtualKey);

// One wheel message: notches = delta / 120, turned into step and scroll by `wheelFromNotches` (shared
// with the other platforms); the step is then divided by the time since the previous message of the
// same wheel, clamped to 10..500 ms.
WheelInput windowsWheel(int delta, bool horizontalWheel, unsigned msSinceLast, int flags, int scrollLines);

} // namespace gui
