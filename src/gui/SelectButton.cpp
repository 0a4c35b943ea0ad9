/*
 * Implements the item list, label text and wheel stepping shared by select buttons, and a select
 * button whose items live in a popup menu tree. Each added item becomes a SelectMenuItem that
 * carries its index. root_ owns the item and items_ keeps a pointer for indexed access, and
 * choosing the item comes back through itemChosen. Each label refresh also updates the partner
 * button's text and the menu ticks. The partner and this button observe each other, so removing
 * the partner clears partner_.
 */
#include "gui/SelectButton.h"

#include "gui/PopupMenu.h"
#include "gui/UserInterface.h"

#include <algorithm>

using support::AbstractProperty;

namespace gui {

// ---- base ---------------------------------------------------------------------------------------

void SelectButtonBase::addItem(const std::string& name, const std::string& label, const std::string&)
{
    names_.push_back(name);
    labels_.push_back(label);
    // The maximum is adjusted only from the second item onward. For example, minimum 0 with three
    // items gives maximum 2.
    if (itemCount() > 1)
        maximum = minimum + itemCount() - 1;
    refreshLabel();
}

void SelectButtonBase::clearItems()
{
    names_.clear();
    labels_.clear();
    refreshLabel();
}

std::string SelectButtonBase::labelText() const
{
    // A mixed control shows mixedText whatever the value is.
    if (mixed)
        return labelPrefix.value() + mixedText.value();
    int i = currentIndex();
    if (i < 0)
        return labelPrefix;
    // A disabled current item shows the nearest enabled item, searching forward first. For
    // example, with current 1 disabled, 2 disabled and 3 enabled, the label shows item 3 even when
    // item 0 is enabled.
    if (!itemEnabled(i)) {
        int found = -1;
        for (int j = i + 1; j < itemCount() && found < 0; ++j)
            if (itemEnabled(j))
                found = j;
        for (int j = i - 1; j >= 0 && found < 0; --j)
            if (itemEnabled(j))
                found = j;
        if (found < 0)
            return labelPrefix;
        i = found;
    }
    return labelPrefix.value() + itemLabel(i);
}

void SelectButtonBase::refreshLabel()
{
    setText(labelText());
}

void SelectButtonBase::propertyChanged(AbstractProperty* property)
{
    // The base class runs first, then only the properties that affect the label trigger a refresh.
    Button::propertyChanged(property);
    if (property == &value || property == &mixed || property == &minimum || property == &mixedText
        || property == &labelPrefix)
        refreshLabel();
}

bool SelectButtonBase::wheelChoices(
    ValueDragTracker& tracker, int phase, const Point& step, const Point& scroll, int flags)
{
    const int count = choiceCount();
    // With no choices the wheel is not taken.
    if (count == 0)
        return false;
    tracker.stepped = true;
    // The range is kept at 1 or more, so a single choice still gives a valid range.
    tracker.range = std::max(1, count - 1);
    // Both signs are negated, so scrolling down gives positive steps toward higher indexes.
    const int steps = tracker.wheel(phase, -step.y, -scroll.y, flags);
    if (phase != Change) {
        // A Begin always, and any other phase that is not Change only while a gesture is active,
        // reaches changeValue with a zero delta.
        if (phase == Begin || gestureActive())
            changeValue(phase, 0);
        return true;
    }
    if (steps == 0)
        return true;
    int index = std::clamp(value - minimum, 0, count - 1);
    const int direction = steps > 0 ? 1 : -1;
    // Each step skips disabled items and stops at the edge. For example, with count 4, index 1,
    // two steps and item 2 disabled, the first step reaches 3 and the second leaves the range, so
    // the index stays 3.
    for (int n = std::abs(steps); n > 0; --n) {
        int next = index + direction;
        while (next >= 0 && next < count && !itemEnabled(next))
            next += direction;
        if (next < 0 || next >= count)
            break;
        index = next;
    }
    // The delta is measured from target() to the new value.
    changeValue(Change, minimum + index - target());
    return true;
}

// ---- select button ------------------------------------------------------------------------------

void SelectButton::SelectMenuItem::choose()
{
    MenuItem::choose();
    button_.itemChosen(index_);
}

SelectButton::SelectButton(UserInterface& ui, Style* style, Animator* animator)
    : SelectButtonBase(ui, style, animator)
{
    // menu points at root_, so the popup the button opens is this tree.
    menu = &root_;
}

SelectButton::~SelectButton()
{
    // Clears the mutual observation with the partner before the button is destroyed.
    setPartner(nullptr);
}

void SelectButton::addItem(const std::string& name, const std::string& label, const std::string& submenu)
{
    Menu* parent = &root_;
    if (!submenu.empty()) {
        MenuItem* found = nullptr;
        // A submenu is matched by text among the top entries, skipping SelectMenuItems; if none
        // matches, a new submenu is created.
        for (int i = 0; i < root_.size() && found == nullptr; ++i)
            if (root_.item(i)->text.value() == submenu && dynamic_cast<SelectMenuItem*>(root_.item(i)) == nullptr)
                found = root_.item(i);
        parent = found != nullptr ? found : &root_.add(submenu);
    }
    // itemCount() is read before the base appends the item, so it equals the new item's index.
    auto item = std::make_unique<SelectMenuItem>(*this, itemCount(), name);
    items_.push_back(item.get());
    parent->insert(parent->size(), std::move(item));
    SelectButtonBase::addItem(name, label, submenu);
    refreshTicks();
}

void SelectButton::clearItems()
{
    if (popup() != nullptr)
        popup()->dismiss();
    items_.clear();
    root_.clear();
    SelectButtonBase::clearItems();
}

bool SelectButton::itemEnabled(int index) const
{
    return index >= 0 && index < int(items_.size()) && items_[std::size_t(index)]->enabled;
}

void SelectButton::setItemEnabled(int index, bool enabled)
{
    if (SelectMenuItem* item = menuItem(index)) {
        item->enabled = enabled;
        refreshLabel();
    }
}

SelectButton::SelectMenuItem* SelectButton::menuItem(int index) const
{
    return index >= 0 && index < int(items_.size()) ? items_[std::size_t(index)] : nullptr;
}

void SelectButton::setPartner(Button* partner)
{
    if (partner_ != nullptr) {
        partner_->stopObserving(this);
        stopObserving(partner_);
    }
    partner_ = partner;
    if (partner_ != nullptr) {
        partner_->observe(this);
        observe(partner_);
        // The new partner shows the current label at once.
        partner_->setText(labelText());
    }
}

void SelectButton::removeObserver(Component* observer)
{
    // Clearing partner_ stops refreshLabel from writing to a partner that is being removed.
    if (observer == partner_) {
        partner_ = nullptr;
        stopObserving(observer);
    }
    SelectButtonBase::removeObserver(observer);
}

void SelectButton::refreshLabel()
{
    SelectButtonBase::refreshLabel();
    if (partner_ != nullptr)
        partner_->setText(labelText());
    refreshTicks();
}

void SelectButton::refreshTicks()
{
    // A mixed button ticks nothing.
    const int current = mixed ? -1 : currentIndex();
    for (int i = 0; i < root_.size(); ++i) {
        MenuItem* top = root_.item(i);
        if (auto* s = dynamic_cast<SelectMenuItem*>(top)) {
            s->ticked = s->index() == current;
            continue;
        }
        bool holds = false;
        // A submenu entry is ticked when any of its direct children is current; only one level of
        // nesting is checked.
        for (int j = 0; j < top->size(); ++j)
            if (auto* s = dynamic_cast<SelectMenuItem*>(top->item(j))) {
                s->ticked = s->index() == current;
                holds = holds || s->index() == current;
            }
        top->ticked = holds;
    }
}

void SelectButton::itemChosen(int index)
{
    if (index < 0 || index >= itemCount())
        return;
    // ui is read before the value change, and clicked runs only while the life token still reports
    // the button alive.
    const std::shared_ptr<bool> life = lifeToken();
    UserInterface& ui = userInterface();
    setValueDirect(minimum + index);
    if (*life)
        clicked();
    ui.beginQuietPeriod();
}

bool SelectButton::wheel(int kind, int phase, const Point& point, int flags, const Point& step, const Point& scroll)
{
    // Stepping by text applies only to kind 0 with a non-empty label, no icon and at least one
    // item; every other case goes to the base class.
    if (kind != 0 || labelText().empty() || currentIcon() != nullptr || itemCount() == 0)
        return SelectButtonBase::wheel(kind, phase, point, flags, step, scroll);
    return wheelChoices(tracker_, phase, step, scroll, flags);
}

} // namespace gui
