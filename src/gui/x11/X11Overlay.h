#pragma once
// A control the toolkit lays over the editor on Linux (a popup menu, a message box, the file browser,
// the edit box): while it shows it is a child of the root and holds the keyboard focus; when it goes,
// the focus returns to the control that had it, when that is still there.

#include "gui/Control.h"

namespace gui {

class RootControl;

class X11Overlay : public Control
{
public:
    using Control::Control;

    // Leaves the root: lets go of the pointer, repaints where it stood and gives the focus back.
    // Nothing when it is not shown.
    void detach();

protected:
    // Becomes a child of root with the focus.
    void showOver(RootControl& root);

private:
    Control* savedFocus_ = nullptr;
};

} // namespace gui
