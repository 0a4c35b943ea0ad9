#pragma once
// A button that chooses one of a list of named items: its value - minimum is the item index. The
// label shows `labelPrefix` followed by `mixedText` when the control is mixed, by nothing when the
// value is not an item index, else by the current item's label.
//
// [UI thread] Every operation.

#include "gui/Button.h"
#include "gui/ValueDragTracker.h"

#include <string>
#include <vector>

namespace gui {

class SelectButtonBase : public Button
{
public:
    SelectButtonBase(UserInterface& ui, Style* style = nullptr, Animator* animator = nullptr)
        : Button(ui, style, animator)
    {
    }

    support::Property<std::string> mixedText { this, std::string("(Multiple)") };
    support::Property<std::string> labelPrefix { this, std::string() };

    // `name` is shown in the menu, `label` on the button (the name when empty); `submenu` names the
    // submenu the item goes into ("" for the top).
    virtual void addItem(const std::string& name, const std::string& label = {}, const std::string& submenu = {});
    virtual void clearItems();

    int itemCount() const { return int(names_.size()); }
    const std::string& itemName(int index) const { return names_[std::size_t(index)]; }
    const std::string& itemLabel(int index) const
    {
        return labels_[std::size_t(index)].empty() ? names_[std::size_t(index)] : labels_[std::size_t(index)];
    }
    // The item index of the value, or -1.
    int currentIndex() const
    {
        const int i = value - minimum;
        return i >= 0 && i < itemCount() ? i : -1;
    }
    virtual bool itemEnabled(int index) const { return index >= 0 && index < itemCount(); }
    // The text the button shows now.
    std::string labelText() const;

    void propertyChanged(support::AbstractProperty* property) override;

protected:
    virtual void refreshLabel();
    // The number of choices (the items; an image select button without names: its images).
    virtual int choiceCount() const { return itemCount(); }
    // The wheel through the enabled choices, converted by `tracker` (scrolling down moves to the
    // next); disabled choices are skipped in the direction of travel, and a target beyond the first or
    // last choice gives no change. Returns whether the wheel was taken.
    bool wheelChoices(ValueDragTracker& tracker, int phase, const Point& step, const Point& scroll, int flags);

private:
    std::vector<std::string> names_;
    std::vector<std::string> labels_;
};

} // namespace gui
