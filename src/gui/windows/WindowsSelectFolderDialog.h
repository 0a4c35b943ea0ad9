#pragma once
// The shell's folder chooser (SHBrowseForFolderW), modal over the editor window.

#include "gui/SelectFolderDialog.h"

#include <string>

namespace gui {

class WindowsInterface;

class WindowsSelectFolderDialog : public SelectFolderDialog
{
public:
    explicit WindowsSelectFolderDialog(WindowsInterface& ui);
    void show() override;

    // The folder the dialog starts on: the folder without a trailing "\".
    static std::wstring initialSelection(const std::string& folder);

private:
    WindowsInterface& windows_;
};

} // namespace gui
