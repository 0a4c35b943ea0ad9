#pragma once
// The platform services of an X11 editor window: text through FreeType and fontconfig, popup menus
// and the text editor drawn by the toolkit, the CLIPBOARD selection (owned and served while the
// editor holds it, converted to UTF-8 text when read), double-click metrics and the screen size.
// Main thread only.

#include "gui/UserInterface.h"
#include "gui/x11/X11Fonts.h"

#include <string>

typedef union _XEvent XEvent;

namespace gui {

class X11Interface;

class X11PlatformDelegate : public UserInterface::PlatformDelegate
{
public:
    // How long a read waits for the selection's owner to answer.
    static constexpr int kClipboardWaitMs = 500;

    explicit X11PlatformDelegate(X11Interface& ui);

    std::unique_ptr<PopupMenu> newPopupMenu(UserInterface& ui) override;
    std::unique_ptr<Text> newText(UserInterface& ui) override;
    std::unique_ptr<TextEditor> newTextEditor(UserInterface& ui) override;
    Point availableScreenSize() const override;
    std::string readClipboardText() override;
    int doubleClickDistance() const override { return 4; }
    int doubleClickTimeMs() const override { return 400; }
    void writeClipboardText(const std::string& text) override;

    // Selection traffic of the editor window (requests for our text, losing ownership). True when
    // the event was one of those.
    bool handleSelectionEvent(XEvent& event);

private:
    X11Interface& ui_;
    X11Fonts fonts_;
    std::string clipboard_; // what the editor put on the clipboard while it owns it
    bool owner_ = false;
};

} // namespace gui
