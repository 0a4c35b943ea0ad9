#pragma once
// The toolkit's platform services on Windows: text through GDI, native popup menus, EDIT controls,
// the common file and folder dialogs, message boxes and the clipboard, all for one editor window.

#include "gui/UserInterface.h"

#include <windows.h>

namespace gui {

class WindowsInterface;

class WindowsPlatformDelegate : public UserInterface::PlatformDelegate
{
public:
    WindowsPlatformDelegate() = default;
    // The editor it serves (set by the interface once built).
    void setInterface(WindowsInterface* ui) { ui_ = ui; }

    std::unique_ptr<OpenSaveDialog> newOpenSaveDialog(UserInterface& ui, int mode) override;
    std::unique_ptr<PopupMenu> newPopupMenu(UserInterface& ui) override;
    std::unique_ptr<SelectFolderDialog> newFolderDialog(UserInterface& ui) override;
    std::unique_ptr<Text> newText(UserInterface& ui) override;
    std::unique_ptr<TextEditor> newTextEditor(UserInterface& ui) override;
    Point availableScreenSize() const override;
    std::string readClipboardText() override;
    int doubleClickDistance() const override;
    int doubleClickTimeMs() const override;
    void writeClipboardText(const std::string& text) override;
    void messageBox(const std::string& text, int flags, std::function<void()> onOK) override;

    // The message box's native call, replaceable by tests: (owner, text, title, MB_ flags) -> IDOK...
    int (*showMessageBox)(HWND owner, const wchar_t* text, const wchar_t* title, unsigned flags) = nullptr;

private:
    WindowsInterface* ui_ = nullptr;
};

} // namespace gui
