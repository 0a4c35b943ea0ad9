/*
 * Turns a menu tree into numbered entries for the platform and maps the chosen number back to an
 * item. show keeps the flat item list along with each item's alive token; finish swaps that list
 * out before closing, so a handler of closed cannot disturb the lookup.
 */
#include "gui/PopupMenu.h"

namespace gui {

namespace {

void collect(const Menu& menu, std::vector<PopupMenu::Entry>& out, std::vector<MenuItem*>& flat)
{
    for (int i = 0; i < menu.size(); ++i) {
        MenuItem* item = menu.item(i);
        if (!item->visible)
            continue;
        PopupMenu::Entry e;
        e.text = item->text;
        e.separator = item->isSeparator();
        e.ticked = item->ticked;
        e.enabled = item->enabled;
        if (!e.separator) {
            flat.push_back(item);
            // The command is the flat size after the push, so a submenu's items follow their
            // parent: A gets 1, its children A1 and A2 get 2 and 3, and B gets 4.
            e.command = int(flat.size());
            if (item->size() > 0)
                collect(*item, e.children, flat);
        }
        out.push_back(std::move(e));
    }
}

} // namespace

std::vector<PopupMenu::Entry> PopupMenu::buildEntries(const Menu& menu, std::vector<MenuItem*>& flat)
{
    std::vector<Entry> entries;
    flat.clear();
    collect(menu, entries, flat);
    return entries;
}

void PopupMenu::show(const Point& at, Menu* menu)
{
    if (showing_)
        dismiss();
    aboutToShow.fire(this);
    Menu& tree = menu != nullptr ? *menu : *this;
    std::vector<MenuItem*> items;
    const std::vector<Entry> entries = buildEntries(tree, items);
    flat_.clear();
    for (MenuItem* item : items)
        flat_.push_back({ item, item->aliveToken() });
    showing_ = true;
    open(entries, at);
}

void PopupMenu::finish(int command)
{
    if (!showing_)
        return;
    showing_ = false;
    std::vector<Shown> flat;
    flat.swap(flat_);
    closeNative();
    const std::shared_ptr<const bool> self = aliveToken();
    closed.fire(this);
    // Commands outside 1..flat size, such as 0 for a dismissal, choose nothing; so does a menu
    // destroyed by a handler of closed.
    if (!*self || command < 1 || command > int(flat.size()))
        return;
    const Shown& chosen = flat[std::size_t(command - 1)];
    if (*chosen.alive && chosen.item->enabled && !chosen.item->isSeparator())
        chosen.item->choose();
}

void PopupMenu::dismiss()
{
    finish(0);
}

} // namespace gui
