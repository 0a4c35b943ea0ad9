#pragma once
// A select button with a text popup menu of its items (with submenus). A press opens the menu at the
// button; choosing an item sets the value to minimum + index as a direct set and calls `clicked`. The
// wheel steps through the enabled items (scrolling down moves to the next); the current item carries
// the check mark, and so does every submenu that holds it.
//
// [UI thread] Every operation.

#include "gui/Menu.h"
#include "gui/SelectButtonBase.h"
#include "gui/ValueDragTracker.h"

#include <memory>
#include <vector>

namespace gui {

class SelectButton : public SelectButtonBase
{
public:
    class SelectMenuItem : public MenuItem
    {
    public:
        SelectMenuItem(SelectButton& button, int index, const std::string& text)
            : MenuItem(text)
            , button_(button)
            , index_(index)
        {
        }
        int index() const { return index_; }
        void choose() override;

    private:
        SelectButton& button_;
        int index_;
    };

    SelectButton(UserInterface& ui, Style* style = nullptr, Animator* animator = nullptr);
    ~SelectButton() override;

    void addItem(const std::string& name, const std::string& label = {}, const std::string& submenu = {}) override;
    void clearItems() override;
    bool itemEnabled(int index) const override;
    void setItemEnabled(int index, bool enabled);
    SelectMenuItem* menuItem(int index) const;
    MenuItem& menuRoot() { return root_; }
    // A button whose first label follows this button's label (not owned; null for none).
    void setPartner(Button* partner);

    bool wheel(int kind, int phase, const Point& point, int flags, const Point& step, const Point& scroll) override;
    void removeObserver(Component* observer) override;

protected:
    void refreshLabel() override;
    void itemChosen(int index);

private:
    void refreshTicks();

    MenuItem root_ { std::string() };
    std::vector<SelectMenuItem*> items_; // owned by the menu tree
    ValueDragTracker tracker_;
    Button* partner_ = nullptr;
};

} // namespace gui
