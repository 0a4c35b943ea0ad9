#pragma once
// What the modifier keys ask of a value control: the flags masked to Shift, Alt, Ctrl and the secondary
// control key (0x087) and compared for equality with a fixed table.
//
//   Ctrl        reset to default          Shift       fine adjust
//   Alt         link group                Shift+Alt   fine adjust + link group
//   Alt+Ctrl    reset to default + link group
//
// Any other combination asks for nothing.

#include "gui/InputTypes.h"

namespace gui {

class ModifierActions
{
public:
    enum Action : int
    {
        ResetToDefault = 1,
        FineAdjust = 2,
        LinkGroup = 4,
    };
    static constexpr int kMask = ShiftKey | AltKey | CtrlKey | SecondaryControlKey;

    static constexpr int of(int flags)
    {
        switch (flags & kMask) {
        case CtrlKey:
            return ResetToDefault;
        case ShiftKey:
            return FineAdjust;
        case AltKey:
            return LinkGroup;
        case ShiftKey | AltKey:
            return FineAdjust | LinkGroup;
        case AltKey | CtrlKey:
            return ResetToDefault | LinkGroup;
        default:
            return 0;
        }
    }
    static constexpr bool has(int flags, Action action) { return (of(flags) & action) != 0; }
};

} // namespace gui
