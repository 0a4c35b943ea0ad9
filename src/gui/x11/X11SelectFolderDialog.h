#pragma once
// The folder dialog on Linux: the toolkit's file browser (X11FileBrowser) listing folders only.
// `show` returns at once; `completed` fires when the user chose a folder or cancelled.

#include "gui/SelectFolderDialog.h"

#include <memory>

namespace gui {

class UserInterface;
class X11FileBrowser;

class X11SelectFolderDialog : public SelectFolderDialog
{
public:
    explicit X11SelectFolderDialog(UserInterface& ui);
    ~X11SelectFolderDialog() override;

    void show() override;
    X11FileBrowser* browser() const { return browser_.get(); }

private:
    UserInterface& ui_;
    std::unique_ptr<X11FileBrowser> browser_;
    // Taken down from inside their own handlers, which may still be running (a handler may even
    // show again): the last two are kept until the next ones retire.
    std::unique_ptr<X11FileBrowser> retired_;
    std::unique_ptr<X11FileBrowser> retiredEarlier_;
};

} // namespace gui
