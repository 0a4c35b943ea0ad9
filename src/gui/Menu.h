#pragma once
// The menu model shown by popup menus and select buttons: a menu owns an ordered list of items; an
// item is itself a menu (its items form a submenu). A change of an item's properties fires the item's
// `changed` event and the parent menu's, so that a shown menu can refresh.
//
// [UI thread] Every operation.

#include "support/NotifyEvent.h"
#include "support/Property.h"
#include "support/PropertyOwner.h"
#include "support/UpdatedObject.h"

#include <memory>
#include <string>
#include <vector>

namespace gui {

class MenuItem;

class Menu : public support::UpdatedObject
{
public:
    Menu();
    virtual ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    support::Property<std::string> title { nullptr, std::string() };
    support::NotifyEvent changed;

    // Runs the deferred notifications, then fires `changed`.
    virtual void updated();

    int size() const { return int(items_.size()); }
    // Null outside 0..size()-1.
    MenuItem* item(int index) const;
    Menu* parentMenu() const { return parent_; }

    // Takes the item and places it before `index` (clamped to 0..size()); returns it.
    MenuItem& insert(int index, std::unique_ptr<MenuItem> item);
    MenuItem& add(const std::string& text);
    // Appends a "-" item; returns its index.
    int addSeparator();
    // Deletes the item at `index` (nothing outside the list).
    void remove(int index);
    void clear();
    int indexOf(const MenuItem* item) const;

    // Stays valid after the menu is destroyed: false from then on. Shown menus hold it.
    std::shared_ptr<const bool> aliveToken() const { return alive_; }

protected:
    void setParentMenu(Menu* parent) { parent_ = parent; }

private:
    std::vector<std::unique_ptr<MenuItem>> items_;
    Menu* parent_ = nullptr;
    std::shared_ptr<bool> alive_;
};

class MenuItem : public Menu, public support::PropertyOwner
{
public:
    static constexpr const char* kSeparatorText = "-";

    explicit MenuItem(const std::string& text);

    support::Property<std::string> text;
    support::Property<bool> ticked { this, false };
    support::Property<bool> enabled { this, true };
    int tag = 0; // for the owner's use
    support::Property<bool> visible { this, true };

    // Fired with the item when the user chooses it.
    support::NotifyEvent chosen;

    bool isSeparator() const { return text.value() == kSeparatorText; }
    // The user chose the item: fires `chosen`.
    virtual void choose();

    void propertyChanged(support::AbstractProperty*) override;

private:
    friend class Menu;
};

} // namespace gui
