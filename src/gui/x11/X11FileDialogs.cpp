// The open/save and folder dialogs of Linux over the toolkit's file browser.

#include "gui/RootControl.h"
#include "gui/UserInterface.h"
#include "gui/x11/X11FileBrowser.h"
#include "gui/x11/X11OpenSaveDialog.h"
#include "gui/x11/X11SelectFolderDialog.h"

namespace gui {

// Returns null in two cases. With no root control, the callback runs at once with an empty path,
// which the dialogs read as a cancel. While a browser is already open, the request is ignored and
// its callback never runs.
X11FileBrowser* X11DialogBrowser::open(X11FileBrowser::Mode mode, std::function<void(const std::string&)> chosen)
{
    if (ui_.rootControl() == nullptr) {
        chosen({});
        return nullptr;
    }
    if (browser_ != nullptr)
        return nullptr;
    // On completion, browser_ becomes null so a new open is allowed. The finished browser moves to
    // retired_ and the one before it to retiredEarlier_, so the browser whose callback is running
    // is not destroyed under itself.
    browser_ = std::make_unique<X11FileBrowser>(ui_, mode, [this, chosen = std::move(chosen)](const std::string& path) {
        retiredEarlier_ = std::move(retired_);
        retired_ = std::move(browser_);
        chosen(path);
    });
    return browser_.get();
}

// Precondition: open just returned non-null, so both browser_ and the root control exist.
void X11DialogBrowser::attach()
{
    browser_->attach(*ui_.rootControl());
}

X11OpenSaveDialog::X11OpenSaveDialog(UserInterface& ui, Mode mode)
    : OpenSaveDialog(mode)
    , browser_(ui)
{
}

void X11OpenSaveDialog::show()
{
    success = false;
    X11FileBrowser* browser = browser_.open(
        mode == Save ? X11FileBrowser::SaveFile : X11FileBrowser::OpenFile, [this](const std::string& path) {
            // An empty path is a cancel: chosenPath keeps its previous value and success stays
            // false, but completed fires either way.
            if (!path.empty())
                chosenPath = path;
            success = !path.empty();
            completed.fire(this);
        });
    if (browser == nullptr)
        return;
    // Filter, extension, folder and name are set before the browser is attached to the root.
    browser->setFilter(filter.value());
    browser->setDefaultExtension(defaultExtension.value());
    browser->setFolder(initialFolder.value());
    browser->setName(name.value());
    browser_.attach();
}

X11SelectFolderDialog::X11SelectFolderDialog(UserInterface& ui)
    : browser_(ui)
{
}

void X11SelectFolderDialog::show()
{
    success = false;
    X11FileBrowser* browser = browser_.open(X11FileBrowser::ChooseFolder, [this](const std::string& path) {
        if (!path.empty())
            folder = path;
        success = !path.empty();
        completed.fire(this);
    });
    if (browser == nullptr)
        return;
    browser->setPrompt(shownPrompt());
    browser->setFolder(folder.value());
    browser_.attach();
}

} // namespace gui
