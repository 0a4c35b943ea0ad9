#pragma once
// A native popup menu: the entries become a Win32 menu (ampersands shown as themselves, "-" a
// separator, check marks, greyed items, submenus), opened modally at the point with the editor lock
// released; the chosen command id is the entry's position in the flat list.

#include "gui/PopupMenu.h"

#include <string>
#include <vector>

#include <windows.h>

namespace gui {

class WindowsInterface;

class WindowsPopupMenu : public PopupMenu
{
public:
    explicit WindowsPopupMenu(WindowsInterface& ui);
    ~WindowsPopupMenu() override;

    // A label as the menu shows it: every "&" doubled.
    static std::wstring nativeLabel(const std::string& text);
    // Builds the native menu of the entries (the caller destroys it); labels are kept in `labels`.
    static HMENU buildNative(const std::vector<Entry>& entries, std::vector<std::wstring>& labels);

    // The native call, replaceable by tests: (menu, x, y, owner) -> command (0 when dismissed).
    int (*track)(HMENU menu, int x, int y, HWND owner) = nullptr;

protected:
    void open(const std::vector<Entry>& entries, const Point& at) override;

private:
    WindowsInterface& windows_;
    std::vector<std::wstring> labels_;
};

} // namespace gui
