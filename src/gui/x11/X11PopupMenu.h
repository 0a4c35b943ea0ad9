#pragma once
// A popup menu drawn by the toolkit on Linux: a layer over the editor (a child of the root, on top of
// everything) that draws the menu panels with the platform's text and takes the pointer and the keys
// while it shows. Separators, check marks, greyed items that cannot be chosen, submenus that open on
// hover or with the Right key; Up/Down move, Left or Escape close a level, Enter or a release on an
// item chooses it, a click outside dismisses. Panels are kept inside the editor.

#include "gui/PopupMenu.h"

#include <memory>

namespace gui {

class X11MenuLayer;

class X11PopupMenu : public PopupMenu
{
public:
    // Logical metrics of a panel.
    static constexpr float kRowHeight = 20;
    static constexpr float kSeparatorHeight = 9;
    static constexpr float kLabelLeft = 24; // the check mark's column comes first
    static constexpr float kArrowColumn = 24;
    static constexpr float kMinimumWidth = 120;

    explicit X11PopupMenu(UserInterface& ui);
    ~X11PopupMenu() override;

    // The layer while the menu shows (for tests), else null.
    X11MenuLayer* layer() const { return layer_.get(); }

protected:
    void open(const std::vector<Entry>& entries, const Point& at) override;
    void closeNative() override;

private:
    std::unique_ptr<X11MenuLayer> layer_;
    // Taken down from inside their own handlers, which may still be running (a handler may even
    // show again): the last two are kept until the next ones retire.
    std::unique_ptr<X11MenuLayer> retired_;
    std::unique_ptr<X11MenuLayer> retiredEarlier_;
};

} // namespace gui
