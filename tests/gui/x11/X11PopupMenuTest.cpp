// The toolkit's popup menu on Linux, driven through the root's real entry points: panels, submenus,
// separators, checks, greyed items, the pointer and the keys, dismissal and the editor's focus.

#include "gui/x11/X11PopupMenu.h"
#include "gui/InputTypes.h"
#include "gui/RootControl.h"
#include "gui/UserInterface.h"
#include "gui/x11/X11Fonts.h"
#include "gui/x11/X11MenuLayer.h"
#include "gui/x11/X11Text.h"

#include <gtest/gtest.h>

#include <string>

using namespace gui;
using namespace support;

namespace {

// Supplies the X11 popup menu, so the fixture's newPopupMenu yields the type layer() downcasts to.
struct Services : UserInterface::PlatformDelegate
{
    std::unique_ptr<PopupMenu> newPopupMenu(UserInterface& ui) override { return std::make_unique<X11PopupMenu>(ui); }
    std::unique_ptr<Text> newText(UserInterface& ui) override { return std::make_unique<X11Text>(ui.backing(), fonts); }
    X11Fonts fonts;
};

// Takes the keys while no menu shows.
struct Editor : Control
{
    using Control::Control;
    bool keyPressed(int, char32_t) override { return ++keys, true; }
    int keys = 0;
};

struct MenuFixture : testing::Test
{
    MenuFixture()
        : ui(&services)
        , root(ui)
        , editor(ui)
    {
        // The menu is given only ui, yet its layer appears among root's children, so the root is
        // registered with the interface first.
        ui.setRootControl(&root);
        root.setFrame({ 0, 0, 400, 300 });
        editor.setFrame({ 0, 0, 400, 300 });
        editor.parent = &root;
        editor.setFocusChild(nullptr); // the root's keys go to the editor
        menu = ui.platform().newPopupMenu(ui);
        // Six top rows, addressed below by index: 0 Small room, 1 Hall (ticked), 2 Plate & Spring,
        // 3 separator, 4 More rooms with Cathedral and Chamber, 5 greyed.
        menu->add("Small room");
        MenuItem& hall = menu->add("Hall");
        hall.ticked = true;
        menu->add("Plate & Spring");
        menu->addSeparator();
        MenuItem& more = menu->add("More rooms");
        more.add("Cathedral");
        more.add("Chamber");
        menu->add("Not available").enabled = false;
        // Every item at both levels records its text when chosen, so an empty chosen proves
        // nothing was picked.
        for (int i = 0; i < menu->size(); ++i)
            watch(*menu->item(i));
        for (int i = 0; i < more.size(); ++i)
            watch(*more.item(i));
        menu->closed.setHandler(NotifyEvent::function([this](void*) { ++closings; }));
    }
    void watch(MenuItem& item)
    {
        // The item's text is read when it is chosen, not when the handler is set.
        item.chosen.setHandler(NotifyEvent::function([this, &item](void*) { chosen += item.text.value() + ";"; }));
    }
    // Panels, rows and highlights exist only on the X11 layer, hence the downcast.
    X11MenuLayer& layer() { return *static_cast<X11PopupMenu&>(*menu).layer(); }
    // Level 0 is the top panel, level 1 its open submenu.
    Point rowCentre(int level, int row)
    {
        const Rect r = layer().panel(level).rows[std::size_t(row)];
        return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    }
    void click(const Point& p)
    {
        // Moving first puts the pointer over the row before the press, as a real pointer would.
        root.move(p, 0);
        root.press(LeftButton, p, 0);
        root.release(LeftButton, p, 0);
    }
    void key(int code, char32_t c = 0) { root.key(code, c); }

    Services services;
    UserInterface ui;
    RootControl root;
    Editor editor;
    std::unique_ptr<PopupMenu> menu;
    std::string chosen;
    int closings = 0;
};

} // namespace

TEST_F(MenuFixture, PanelsShowEveryKindOfEntry)
{
    menu->show({ 20, 30 });
    ASSERT_TRUE(menu->showing());
    ASSERT_EQ(root.children().back(), &layer());
    ASSERT_EQ(layer().panelCount(), 1);
    const X11MenuLayer::Panel& p = layer().panel(0);
    ASSERT_EQ(p.rows.size(), 6u);
    EXPECT_EQ(p.frame.left, 20);
    EXPECT_EQ(p.frame.top, 30);
    EXPECT_EQ(p.rows[0].height(), X11PopupMenu::kRowHeight);
    // A separator row is shorter than an item row and has no label.
    EXPECT_EQ(p.rows[3].height(), X11PopupMenu::kSeparatorHeight);
    EXPECT_EQ(p.labels[3], nullptr);
    // Ampersands are shown as themselves; the widest label sets the width.
    EXPECT_EQ(p.labels[2]->text.value(), "Plate & Spring");
    // The frame holds the label indent, the widest label and the submenu arrow column.
    EXPECT_GE(p.frame.width(), X11PopupMenu::kLabelLeft + p.labels[2]->width() + X11PopupMenu::kArrowColumn);
    EXPECT_TRUE((*p.entries)[1].ticked);
    EXPECT_FALSE((*p.entries)[5].enabled);
    EXPECT_EQ((*p.entries)[4].children.size(), 2u);

    // A menu opened near the corner stays inside the editor; its submenu opens to the left.
    menu->show({ 390, 290 });
    EXPECT_EQ(closings, 1) << "the first menu was dismissed";
    const Rect frame = layer().panel(0).frame;
    EXPECT_LE(frame.right, 400);
    EXPECT_LE(frame.bottom, 300);
    root.move(rowCentre(0, 4), 0);
    ASSERT_EQ(layer().panelCount(), 2);
    // No room on the right, so the submenu ends at the parent's left edge and stays inside the
    // editor.
    EXPECT_LE(layer().panel(1).frame.right, frame.left + 1);
    EXPECT_GE(layer().panel(1).frame.left, 0);
}

TEST_F(MenuFixture, ThePointerChoosesThroughSubmenus)
{
    menu->show({ 20, 30 });
    // A release where the menu opened chooses nothing until the pointer moved or pressed.
    root.release(LeftButton, rowCentre(0, 0), 0);
    EXPECT_TRUE(menu->showing());
    // Hover opens the submenu; the greyed item and the separator cannot be chosen.
    root.move(rowCentre(0, 4), 0);
    ASSERT_EQ(layer().panelCount(), 2);
    // Row 5 is greyed and row 3 is the separator; clicking either leaves the menu open.
    click(rowCentre(0, 5));
    click(rowCentre(0, 3));
    EXPECT_TRUE(menu->showing());
    EXPECT_EQ(chosen, "");
    root.move(rowCentre(0, 4), 0);
    // Row 1 of the submenu is Chamber.
    click(rowCentre(1, 1));
    EXPECT_FALSE(menu->showing());
    EXPECT_EQ(chosen, "Chamber;");
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(root.children().size(), 1u);
    // The pointer is no longer captured once the menu has closed.
    EXPECT_EQ(root.capturedControl(), nullptr);
    // The editor has its keys back.
    key(KeyCharacter, U'a');
    EXPECT_EQ(editor.keys, 1);
}

TEST_F(MenuFixture, AClickOutsideDismisses)
{
    menu->show({ 20, 30 });
    // The point (380, 280) lies outside the panel shown at (20, 30).
    click({ 380, 280 });
    EXPECT_FALSE(menu->showing());
    EXPECT_EQ(chosen, "");
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(root.capturedControl(), nullptr) << "the pointer is free again";
    // With no menu showing, this click does not count as another closing.
    click({ 200, 200 });
    EXPECT_EQ(closings, 1);
}

TEST_F(MenuFixture, KeysMoveOpenAndChoose)
{
    menu->show({ 20, 30 });
    key(KeyCharacter, U'x');
    EXPECT_EQ(editor.keys, 0) << "the menu takes the keys";
    // Down from no highlight goes to row 0; Up from 0 wraps to row 4 because row 5 is greyed; Up
    // again gives 2 because row 3 is the separator.
    key(KeyDown);
    EXPECT_EQ(layer().panel(0).highlighted, 0);
    key(KeyUp);
    EXPECT_EQ(layer().panel(0).highlighted, 4) << "wraps past the greyed item";
    key(KeyUp);
    EXPECT_EQ(layer().panel(0).highlighted, 2) << "skips the separator";
    key(KeyDown);
    EXPECT_EQ(layer().panel(0).highlighted, 4);
    key(KeyRight);
    ASSERT_EQ(layer().panelCount(), 2);
    // Right opens the submenu with its first row highlighted.
    EXPECT_EQ(layer().panel(1).highlighted, 0);
    key(KeyLeft);
    EXPECT_EQ(layer().panelCount(), 1);
    key(KeyRight);
    key(KeyDown);
    // Right, then Down, highlights Chamber, and Enter chooses it.
    key(KeyCharacter, U'\r');
    EXPECT_EQ(chosen, "Chamber;");
    EXPECT_FALSE(menu->showing());

    // Escape closes one level at a time, then dismisses.
    menu->show({ 20, 30 });
    key(KeyUp);
    key(KeyRight);
    key(KeyEscape);
    EXPECT_TRUE(menu->showing());
    key(KeyEscape);
    EXPECT_FALSE(menu->showing());
    EXPECT_EQ(chosen, "Chamber;");
    // Two closings: one after the choice, one after this dismissal.
    EXPECT_EQ(closings, 2);
}

TEST_F(MenuFixture, ItemsDeletedWhileShowingAreNotChosen)
{
    menu->show({ 20, 30 });
    // Row 0 is removed after the panel was laid out; a click where it was closes the menu and
    // chooses nothing.
    menu->remove(0);
    click(rowCentre(0, 0));
    EXPECT_FALSE(menu->showing());
    EXPECT_EQ(chosen, "");
    // Destroying a showing menu takes its layer down.
    menu->show({ 20, 30 });
    menu.reset();
    // Only the editor is left among the root's children.
    EXPECT_EQ(root.children().size(), 1u);
}

TEST_F(MenuFixture, AChoiceMayOpenTheMenuAgain)
{
    int reopened = 0;
    // Choosing row 0 reopens the menu for the first two choices, so three rounds leave it closed.
    menu->item(0)->chosen.setHandler(NotifyEvent::function([&](void*) {
        if (++reopened < 3)
            menu->show({ 20, 30 });
    }));
    menu->show({ 20, 30 });
    for (int i = 0; i < 3; ++i) {
        // Each round moves before pressing, since a release alone is ignored.
        root.move(rowCentre(0, 0), 0);
        root.press(LeftButton, rowCentre(0, 0), 0);
        root.release(LeftButton, rowCentre(0, 0), 0);
    }
    EXPECT_EQ(reopened, 3);
    EXPECT_FALSE(menu->showing());
    EXPECT_EQ(root.children().size(), 1u);
}

TEST_F(MenuFixture, AMenuTallerThanTheEditorWrapsIntoColumns)
{
    // A preset folder of 40 presets in a 300-pixel editor: every item is inside the editor, no two
    // rows overlap, and the last one can be chosen with the pointer.
    MenuItem& folder = menu->add("Large");
    // The folder is the seventh top row, index 6, which the move below hovers to open it.
    for (int i = 1; i <= 40; ++i)
        watch(folder.add("Preset " + std::to_string(i)));
    menu->show({ 20, 30 });
    root.move(rowCentre(0, menu->size() - 1), 0);
    ASSERT_EQ(layer().panelCount(), 2);
    const X11MenuLayer::Panel& p = layer().panel(1);
    ASSERT_EQ(p.rows.size(), 40u);
    for (std::size_t i = 0; i < p.rows.size(); ++i) {
        const Rect& r = p.rows[i];
        EXPECT_TRUE(
            r.left >= p.frame.left && r.right <= p.frame.right && r.top >= p.frame.top && r.bottom <= p.frame.bottom)
            << "row " << i;
        // Every earlier row is tested for overlap with row i, so no two of the 40 rows may share
        // area.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(r.left < p.rows[j].right && p.rows[j].left < r.right && r.top < p.rows[j].bottom
                && p.rows[j].top < r.bottom)
                << "rows " << j << " and " << i;
    }
    EXPECT_GE(p.frame.left, 0);
    EXPECT_LE(p.frame.right, 400);
    EXPECT_GE(p.frame.top, 0);
    EXPECT_LE(p.frame.bottom, 300);
    // Row 39 is right of row 0 only if the rows wrapped into a second column.
    EXPECT_GT(p.rows[39].left, p.rows[0].left) << "a second column";
    click(rowCentre(1, 39));
    EXPECT_EQ(chosen, "Preset 40;");
}
