#pragma once
// Modifier flags passed with every pointer event, and the key codes of keyboard input.

namespace gui {

enum ModifierFlags : int
{
    ShiftKey = 0x001,
    AltKey = 0x002,
    CtrlKey = 0x004, // the command modifier
    LeftButtonHeld = 0x008,
    RightButtonHeld = 0x010,
    MiddleButtonHeld = 0x020,
    DoubleClickFlag = 0x040, // the press is the second of a double click
    SecondaryControlKey = 0x080, // a left press with only this modifier is a right press
    SystemKey = 0x100, // the Windows key
    MoveBeforeButton = 0x200, // the move the root sends just before a press or release
    KeyModifierMask = ShiftKey | AltKey | CtrlKey | SecondaryControlKey | SystemKey,
};

enum KeyCode : int
{
    KeyCharacter = 1,
    KeyUp = 2,
    KeyDown = 3,
    KeyLeft = 4,
    KeyRight = 5,
    KeyDelete = 6,
    KeyHome = 7,
    KeyEnd = 8,
    KeyEscape = 9,
};

enum MouseButton : int
{
    LeftButton = 0,
    RightButton = 1,
};

} // namespace gui
