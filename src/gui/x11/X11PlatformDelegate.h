#pragma once
// The platform services of an X11 editor window: text through FreeType and fontconfig; popup
// menus, the text editor, message boxes and file and folder dialogs drawn by the toolkit; the
// CLIPBOARD selection (owned and served while the editor holds it, converted to UTF-8 text when
// read); double-click metrics and the screen size. Main thread only.

#include "gui/UserInterface.h"
#include "gui/x11/X11Fonts.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

typedef union _XEvent XEvent; // NOLINT(bugprone-reserved-identifier): Xlib's own tag

namespace gui {

class X11Interface;
class X11MessageBox;

class X11PlatformDelegate : public UserInterface::PlatformDelegate
{
public:
    // How long a read waits for the selection's owner to answer.
    static constexpr int kClipboardWaitMs = 500;

    explicit X11PlatformDelegate(X11Interface& ui);
    ~X11PlatformDelegate() override;

    std::unique_ptr<OpenSaveDialog> newOpenSaveDialog(UserInterface& ui, int mode) override;
    std::unique_ptr<PopupMenu> newPopupMenu(UserInterface& ui) override;
    std::unique_ptr<SelectFolderDialog> newFolderDialog(UserInterface& ui) override;
    std::unique_ptr<Text> newText(UserInterface& ui) override;
    std::unique_ptr<TextEditor> newTextEditor(UserInterface& ui) override;
    Point availableScreenSize() const override;
    std::string readClipboardText() override;
    int doubleClickDistance() const override { return 4; }
    int doubleClickTimeMs() const override { return 400; }
    void writeClipboardText(const std::string& text) override;
    // A box drawn by the toolkit over the editor (X11MessageBox); only on the thread that created
    // the editor, and only while it has a root.
    void messageBox(const std::string& text, int flags, std::function<void()> onOK) override;

    // Takes every box down without completing it (the editor closes).
    void closeMessageBoxes();

    // Selection traffic of the editor window (requests for our text, losing ownership). True when
    // the event was one of those.
    bool handleSelectionEvent(XEvent& event);

private:
    X11Interface& ui_;
    X11Fonts fonts_;
    std::thread::id uiThread_ = std::this_thread::get_id();
    std::vector<std::unique_ptr<X11MessageBox>> boxes_;
    std::vector<std::unique_ptr<X11MessageBox>> finished_; // completed from inside their own handlers
    std::string clipboard_; // what the editor put on the clipboard while it owns it
    bool owner_ = false;
};

} // namespace gui
