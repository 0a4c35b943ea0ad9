#pragma once
// The folder dialog on Linux: the toolkit's file browser (X11FileBrowser) listing folders only.
// `show` returns at once; `completed` fires when the user chose a folder or cancelled.

#include "gui/SelectFolderDialog.h"
#include "gui/x11/X11FileBrowser.h"

namespace gui {

class X11SelectFolderDialog : public SelectFolderDialog
{
public:
    explicit X11SelectFolderDialog(UserInterface& ui);

    void show() override;
    X11FileBrowser* browser() const { return browser_.current(); }

private:
    X11DialogBrowser browser_;
};

} // namespace gui
