/*
 * Turns a tree of PopupMenu entries into a native popup menu and tracks it synchronously. open()
 * builds the menu with buildNative and converts the point to screen coordinates. It then runs
 * TrackPopupMenu, or the track hook, with the editor lock released, destroys the menu and passes
 * the returned command to finish. The label strings stay in labels_ until the menu is gone.
 */
#include "gui/windows/WindowsPopupMenu.h"

#include "gui/windows/WindowsControl.h"
#include "gui/windows/WindowsInterface.h"
#include "gui/windows/WindowsModalScope.h"
#include "support/windows/WindowsText.h"

using support::toWide;

namespace gui {

namespace {

int trackNative(HMENU menu, int x, int y, HWND owner)
{
    // TPM_RETURNCMD makes the call return the chosen command id, or 0 when the menu is dismissed.
    // TPM_NONOTIFY stops it from sending WM_COMMAND to the owner.
    return int(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, x, y, 0, owner, nullptr));
}

// Recursive: each submenu is filled before it is appended to its parent, so labels grows in
// depth-first order.
void append(HMENU menu, const std::vector<PopupMenu::Entry>& entries, std::vector<std::wstring>& labels)
{
    for (const PopupMenu::Entry& e : entries) {
        if (e.separator) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        labels.push_back(WindowsPopupMenu::nativeLabel(e.text));
        // The submenu's own labels follow this one: keep where this one is.
        const std::size_t label = labels.size() - 1;
        UINT flags = MF_STRING;
        if (e.ticked)
            flags |= MF_CHECKED;
        if (!e.enabled)
            flags |= MF_DISABLED | MF_GRAYED;
        if (!e.children.empty()) {
            HMENU sub = CreatePopupMenu();
            append(sub, e.children, labels);
            // For MF_POPUP the id argument carries the submenu handle, and destroying the parent
            // menu destroys the submenu too.
            AppendMenuW(menu, flags | MF_POPUP, UINT_PTR(sub), labels[label].c_str());
        } else {
            // A leaf entry reports its command as the menu item id.
            AppendMenuW(menu, flags, UINT_PTR(e.command), labels[label].c_str());
        }
    }
}

} // namespace

WindowsPopupMenu::WindowsPopupMenu(WindowsInterface& ui)
    : PopupMenu(ui)
    , windows_(ui)
{
}

WindowsPopupMenu::~WindowsPopupMenu() = default;

std::wstring WindowsPopupMenu::nativeLabel(const std::string& text)
{
    const std::wstring wide = toWide(text);
    std::wstring out;
    // Leaves room for a few doubled ampersands.
    out.reserve(wide.size() + 4);
    for (wchar_t c : wide) {
        // Doubling keeps the menu from treating the character as a mnemonic prefix, so "A&B" shows
        // as written instead of underlining B.
        if (c == L'&')
            out += L'&';
        out += c;
    }
    return out;
}

HMENU WindowsPopupMenu::buildNative(const std::vector<Entry>& entries, std::vector<std::wstring>& labels)
{
    // Labels must not move while the menu exists: reserve for every entry of the tree first.
    std::size_t count = 0;
    // Iterative depth-first count of every entry in the tree, separators included: entries a and
    // b, with b holding c and d, count 4.
    std::vector<const std::vector<Entry>*> pending { &entries };
    while (!pending.empty()) {
        const std::vector<Entry>* list = pending.back();
        pending.pop_back();
        count += list->size();
        for (const Entry& e : *list)
            pending.push_back(&e.children);
    }
    labels.clear();
    // One slot per entry is an upper bound, since separators add no label, so push_back in append
    // never reallocates.
    labels.reserve(count);
    HMENU menu = CreatePopupMenu();
    if (menu != nullptr)
        append(menu, entries, labels);
    return menu;
}

void WindowsPopupMenu::open(const std::vector<Entry>& entries, const Point& at)
{
    WindowsControl* control = windows_.windowControl();
    HWND window = control != nullptr ? control->window() : nullptr;
    // With no window, or when called from another thread, the menu ends at once with command 0, as
    // if it were dismissed.
    if (window == nullptr || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) {
        finish(0);
        return;
    }
    // Paints any pending update before the modal loop starts.
    UpdateWindow(window);
    HMENU menu = buildNative(entries, labels_);
    int command = 0;
    if (menu != nullptr) {
        POINT origin { 0, 0 };
        ClientToScreen(window, &origin);
        const IDeviceBacking& grid = windows_.backing();
        // The point is logical and relative to the client area. It is scaled to device pixels and
        // offset by the client origin on screen.
        const int x = origin.x + grid.toDevice(at.x), y = origin.y + grid.toDevice(at.y);
        {
            // false: only the lock is released, and other windows stay enabled while the menu is
            // open.
            WindowsModalScope modal(control, false);
            command = (track != nullptr ? track : &trackNative)(menu, x, y, window);
        }
        DestroyMenu(menu);
    }
    labels_.clear();
    finish(command);
}

} // namespace gui
