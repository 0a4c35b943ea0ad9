#pragma once
// The platform's popup menu (created through UserInterface::PlatformDelegate::newPopupMenu). It shows
// a menu tree (its own items, or another menu's): items whose `visible` is false are left out, an item
// whose text is exactly "-" is a separator, `ticked` shows a check mark, a disabled item is greyed and
// cannot be chosen, an item with items opens a submenu, and an ampersand is shown as itself.
//
// The portable part builds the entries and numbers them: each entry's command is its 1-based position
// in one flat list that collects the items of the whole tree in the order they are built (an item, then
// the items of its submenu, then the next item). The platform opens the entries and reports the chosen
// command through `finish`, at once (a native modal menu) or later (a menu drawn by the toolkit). The
// chosen item's `chosen` event fires then, unless the item was deleted or disabled meanwhile.
//
// [UI thread] Every operation. The object belongs to whoever asked the delegate for it.

#include "gui/BasicPoint.h"
#include "gui/Menu.h"

#include <memory>
#include <string>
#include <vector>

namespace gui {

class UserInterface;

class PopupMenu : public Menu
{
public:
    struct Entry
    {
        std::string text; // as the item holds it ("&" not escaped)
        bool separator = false;
        bool ticked = false;
        bool enabled = true;
        int command = 0; // 0 for separators
        std::vector<Entry> children;
    };

    explicit PopupMenu(UserInterface& ui)
        : ui_(ui)
    {
    }
    ~PopupMenu() override = default;

    // Fired before the entries are built, so that owners can refresh the items.
    support::NotifyEvent aboutToShow;
    // Fired after the menu closed, chosen or dismissed (before the chosen item's event).
    support::NotifyEvent closed;

    UserInterface& userInterface() const { return ui_; }

    // Shows `menu` (this menu when null) with its top-left at `at` (logical, root coordinates). A menu
    // that is still showing is dismissed first.
    void show(const Point& at, Menu* menu = nullptr);
    bool showing() const { return showing_; }
    // [platform] The chosen command, or 0 when the menu was dismissed. Ignored when nothing is showing.
    void finish(int command);
    // Closes a showing menu as dismissed.
    void dismiss();

    // The entries of a menu tree and the flat list of their items (entry command c is flat[c - 1]).
    static std::vector<Entry> buildEntries(const Menu& menu, std::vector<MenuItem*>& flat);

protected:
    // [platform] Opens the entries at the logical root point; calls finish now or later.
    virtual void open(const std::vector<Entry>& entries, const Point& at) = 0;
    // [platform] Takes a toolkit-drawn menu down (after finish or dismiss). Native modal menus are gone already.
    virtual void closeNative() { }

private:
    struct Shown
    {
        MenuItem* item;
        std::shared_ptr<const bool> alive;
    };
    UserInterface& ui_;
    std::vector<Shown> flat_;
    bool showing_ = false;
};

} // namespace gui
