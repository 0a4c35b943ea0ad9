// The open/save and folder dialogs of Linux over the toolkit's file browser.

#include "gui/RootControl.h"
#include "gui/UserInterface.h"
#include "gui/x11/X11FileBrowser.h"
#include "gui/x11/X11OpenSaveDialog.h"
#include "gui/x11/X11SelectFolderDialog.h"

namespace gui {

X11OpenSaveDialog::X11OpenSaveDialog(UserInterface& ui, Mode mode)
    : OpenSaveDialog(mode)
    , ui_(ui)
{
}

X11OpenSaveDialog::~X11OpenSaveDialog() = default;

void X11OpenSaveDialog::show()
{
    RootControl* root = ui_.rootControl();
    success = false;
    if (root == nullptr || browser_ != nullptr) {
        if (root == nullptr)
            completed.fire(this);
        return;
    }
    browser_ = std::make_unique<X11FileBrowser>(
        ui_, mode == Save ? X11FileBrowser::SaveFile : X11FileBrowser::OpenFile, [this](const std::string& path) {
            retiredEarlier_ = std::move(retired_);
            retired_ = std::move(browser_);
            if (!path.empty())
                chosenPath = path;
            success = !path.empty();
            completed.fire(this);
        });
    browser_->setFilter(filter.value());
    browser_->setDefaultExtension(defaultExtension.value());
    browser_->setFolder(initialFolder.value());
    browser_->setName(name.value());
    browser_->attach(*root);
}

X11SelectFolderDialog::X11SelectFolderDialog(UserInterface& ui)
    : ui_(ui)
{
}

X11SelectFolderDialog::~X11SelectFolderDialog() = default;

void X11SelectFolderDialog::show()
{
    RootControl* root = ui_.rootControl();
    success = false;
    if (root == nullptr || browser_ != nullptr) {
        if (root == nullptr)
            completed.fire(this);
        return;
    }
    browser_ = std::make_unique<X11FileBrowser>(ui_, X11FileBrowser::ChooseFolder, [this](const std::string& path) {
        retiredEarlier_ = std::move(retired_);
        retired_ = std::move(browser_);
        if (!path.empty())
            folder = path;
        success = !path.empty();
        completed.fire(this);
    });
    browser_->setPrompt(shownPrompt());
    browser_->setFolder(folder.value());
    browser_->attach(*root);
}

} // namespace gui
