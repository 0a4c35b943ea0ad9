#pragma once
// The open and save dialogs on Linux: the toolkit's file browser (X11FileBrowser) over the editor.
// `show` returns at once; `completed` fires when the user picked a file or cancelled.

#include "gui/OpenSaveDialog.h"
#include "gui/x11/X11FileBrowser.h"

namespace gui {

class X11OpenSaveDialog : public OpenSaveDialog
{
public:
    X11OpenSaveDialog(UserInterface& ui, Mode mode);

    void show() override;
    // The browser while it shows (for tests), else null.
    X11FileBrowser* browser() const { return browser_.current(); }

private:
    X11DialogBrowser browser_;
};

} // namespace gui
