#pragma once
// The open and save dialogs on Linux: the toolkit's file browser (X11FileBrowser) over the editor.
// `show` returns at once; `completed` fires when the user picked a file or cancelled.

#include "gui/OpenSaveDialog.h"

#include <memory>

namespace gui {

class UserInterface;
class X11FileBrowser;

class X11OpenSaveDialog : public OpenSaveDialog
{
public:
    X11OpenSaveDialog(UserInterface& ui, Mode mode);
    ~X11OpenSaveDialog() override;

    void show() override;
    // The browser while it shows (for tests), else null.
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
