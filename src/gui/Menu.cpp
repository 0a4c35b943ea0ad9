/*
 * Keeps a menu's items in a vector of owning pointers and sends every structural change (insert,
 * remove, clear) and every item property change through updated(), which runs update() and then
 * fires changed. An item learns its parent when it is inserted, so its propertyChanged can pass
 * the change up to that menu. The alive_ flag is shared with holders of aliveToken() and turns
 * false when the menu is destroyed.
 */
#include "gui/Menu.h"

#include <algorithm>

using support::AbstractProperty;

namespace gui {

Menu::Menu()
    : alive_(std::make_shared<bool>(true))
{
}

Menu::~Menu()
{
    *alive_ = false;
    // Last first, so that an item's destructor never sees a half-cleared sibling list.
    while (!items_.empty())
        items_.pop_back();
}

void Menu::updated()
{
    update();
    changed.fire(this);
}

MenuItem* Menu::item(int index) const
{
    return index >= 0 && index < size() ? items_[std::size_t(index)].get() : nullptr;
}

MenuItem& Menu::insert(int index, std::unique_ptr<MenuItem> item)
{
    // Out-of-range positions are not rejected: in a 2-item menu, insert(-5, …) puts the item first
    // and insert(99, …) appends it at 2.
    index = std::clamp(index, 0, size());
    // The reference is taken before the move, because `item` is empty once it has been moved into
    // the vector.
    MenuItem& ref = *item;
    ref.setParentMenu(this);
    items_.insert(items_.begin() + index, std::move(item));
    updated();
    return ref;
}

MenuItem& Menu::add(const std::string& text)
{
    return insert(size(), std::make_unique<MenuItem>(text));
}

int Menu::addSeparator()
{
    add(MenuItem::kSeparatorText);
    // add() always appends, so the separator is the last item.
    return size() - 1;
}

void Menu::remove(int index)
{
    if (index < 0 || index >= size())
        return;
    // The item is taken out and erased before it is destroyed, so its destructor runs with the
    // list already free of it; changed fires only after that.
    std::unique_ptr<MenuItem> gone = std::move(items_[std::size_t(index)]);
    items_.erase(items_.begin() + index);
    gone.reset();
    updated();
}

void Menu::clear()
{
    // Clearing an empty menu fires no changed event.
    if (items_.empty())
        return;
    while (!items_.empty())
        items_.pop_back();
    updated();
}

int Menu::indexOf(const MenuItem* item) const
{
    for (int i = 0; i < size(); ++i)
        if (items_[std::size_t(i)].get() == item)
            return i;
    return -1;
}

MenuItem::MenuItem(const std::string& text)
    : text(this, text)
{
}

void MenuItem::choose()
{
    chosen.fire(this);
}

void MenuItem::propertyChanged(AbstractProperty*)
{
    changed.fire(this);
    // An item that was never inserted has no parent and fires only its own event.
    if (Menu* parent = parentMenu())
        parent->updated();
}

} // namespace gui
