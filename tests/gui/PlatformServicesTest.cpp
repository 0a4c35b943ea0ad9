// The portable side of the platform services: menu entries and their numbering, choices that arrive
// after the menu changed, the text editor's editing protocol, message-box and folder-prompt rules, and
// the fake text the control tests measure with.

#include "ControlTestSupport.h"
#include "FakePlatform.h"

#include "gui/MessageBox.h"

#include <gtest/gtest.h>

using namespace support;
using testui::FakePlatform;
using testui::ScriptedPopupMenu;

namespace {

// Members are built in the order they are declared: the fake platform before the UI that uses it,
// and the UI before the root.
struct PlatformFixture
{
    PlatformFixture()
        : ui(&platform)
        , root(ui)
    {
        // 200 by 200 gives room for the press outside the text editor at (100, 100).
        root.setFrame({ 0, 0, 200, 200 });
    }
    FakePlatform platform;
    gui::UserInterface ui;
    gui::RootControl root;
};

} // namespace

// Commands are numbered from 1 through submenus in the order items were built: One 1, Two 2, Two A
// 3, Two B 4, Three 5. Command 4 therefore fires Two B's handler. The fake answers during show, so
// the menu has already closed when show returns.
TEST(PopupMenu, NumbersItemsInBuildOrderThroughSubmenus)
{
    PlatformFixture f;
    auto menu = f.platform.newPopupMenu(f.ui);
    menu->add("One");
    gui::MenuItem& two = menu->add("Two");
    two.add("Two A");
    gui::MenuItem& twoB = two.add("Two B");
    menu->add("Three");
    int chosen = 0;
    twoB.chosen.addHandler(NotifyEvent::function([&] { ++chosen; }));

    // The fake menu exists from newPopupMenu on, so its answer can be set before show.
    f.platform.lastMenu()->nextCommand = 4;
    menu->show({ 10, 20 });
    const auto& entries = f.platform.lastMenu()->lastEntries;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].command, 1);
    EXPECT_EQ(entries[1].command, 2);
    ASSERT_EQ(entries[1].children.size(), 2u);
    EXPECT_EQ(entries[1].children[0].command, 3);
    EXPECT_EQ(entries[1].children[1].command, 4);
    EXPECT_EQ(entries[2].command, 5);
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(menu->showing());
}

// A separator is passed on with command 0 and takes no number. A hidden item is left out of the
// entries and takes no number either, so Copy & Paste is 1 and Off is 2. The ampersand is passed
// on as it is.
TEST(PopupMenu, SeparatorsHiddenAndDisabledItems)
{
    PlatformFixture f;
    auto menu = f.platform.newPopupMenu(f.ui);
    menu->add("Copy & Paste");
    menu->addSeparator();
    gui::MenuItem& paste = menu->add("Paste");
    gui::MenuItem& off = menu->add("Off");
    off.enabled = false;
    off.ticked = true;
    int offChosen = 0;
    off.chosen.addHandler(NotifyEvent::function([&] { ++offChosen; }));

    paste.visible = false;
    f.platform.lastMenu()->nextCommand = 2; // "Off": the hidden item takes no number
    menu->show({});
    const auto& entries = f.platform.lastMenu()->lastEntries;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, "Copy & Paste");
    EXPECT_TRUE(entries[1].separator);
    EXPECT_EQ(entries[1].command, 0);
    EXPECT_EQ(entries[2].text, "Off");
    EXPECT_TRUE(entries[2].ticked);
    EXPECT_FALSE(entries[2].enabled);
    EXPECT_EQ(offChosen, 0) << "a disabled item cannot be chosen";
    EXPECT_EQ(menu->size(), 4) << "hiding leaves the item in the menu";
}

// With menuAnswersAtOnce false, show returns while the menu is still open, and the choice arrives
// later through finish. After A is removed, command 1 fires no handler and still closes the menu.
// An answer after the menu has closed, or after clear with a number out of range, does nothing.
TEST(PopupMenu, ItemRemovedWhileOpenFiresNothing)
{
    PlatformFixture f;
    f.platform.menuAnswersAtOnce = false;
    auto menu = f.platform.newPopupMenu(f.ui);
    gui::MenuItem& a = menu->add("A");
    int chosen = 0;
    a.chosen.addHandler(NotifyEvent::function([&] { ++chosen; }));
    menu->add("B");
    menu->show({});
    EXPECT_TRUE(menu->showing());
    menu->remove(0);
    f.platform.lastMenu()->finish(1);
    EXPECT_EQ(chosen, 0);
    EXPECT_FALSE(menu->showing());
    f.platform.lastMenu()->finish(1); // a second answer is ignored
    menu->show({});
    menu->clear();
    f.platform.lastMenu()->finish(7); // out of range and cleared: nothing
}

// Passing a tree to show makes the popup offer that menu's items instead of its own. The fake
// picks the item by its text, and Y's own handler fires.
TEST(PopupMenu, ShowsAnotherMenusTree)
{
    PlatformFixture f;
    auto popup = f.platform.newPopupMenu(f.ui);
    gui::Menu tree;
    tree.add("X");
    gui::MenuItem& y = tree.add("Y");
    int chosen = 0;
    y.chosen.addHandler(NotifyEvent::function([&] { ++chosen; }));
    f.platform.lastMenu()->nextText = "Y";
    popup->show({ 5, 5 }, &tree);
    EXPECT_EQ(chosen, 1);
}

// Escape ends editing without a change. Enter fires changed at once and posts the end, which
// arrives on the next idle tick. Shift-Tab fires tab with tabAction Previous and ends editing on
// the idle tick. Each beginEditing adds a modal catcher control to the root, which is removed when
// editing ends.
TEST(TextEditor, CommitCancelAndTab)
{
    PlatformFixture f;
    auto editor = f.platform.newTextEditor(f.ui);
    auto* fake = f.platform.lastEditor();
    int changed = 0, ended = 0, tabs = 0;
    editor->changed.addHandler(NotifyEvent::function([&] { ++changed; }));
    editor->ended.addHandler(NotifyEvent::function([&] { ++ended; }));
    editor->tab.addHandler(NotifyEvent::function([&] { ++tabs; }));

    editor->text().text = "old";
    editor->beginEditing();
    EXPECT_TRUE(fake->shown);
    EXPECT_EQ(f.root.children().size(), 1u) << "modal editing covers the window";
    fake->type("new");
    fake->press(gui::TextEditor::EscapeKind);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(f.root.children().empty());

    editor->text().text = "old";
    editor->beginEditing();
    fake->type("new");
    fake->press(gui::TextEditor::EnterKind);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(editor->text().text.value(), "new");
    EXPECT_EQ(ended, 1) << "ending is posted";
    f.ui.idleTick();
    EXPECT_EQ(ended, 2);

    editor->beginEditing();
    fake->type("tabbed");
    fake->press(gui::TextEditor::ShiftTabKind);
    EXPECT_EQ(tabs, 1);
    EXPECT_EQ(editor->tabAction.value(), gui::TextEditor::Previous);
    f.ui.idleTick();
    EXPECT_FALSE(editor->active());

    // A press outside the box commits and ends; the catcher is deleted after its own press.
    editor->beginEditing();
    fake->type("clicked");
    f.root.press(gui::LeftButton, { 100, 100 }, 0);
    f.root.release(gui::LeftButton, { 100, 100 }, 0);
    EXPECT_FALSE(editor->active());
    EXPECT_EQ(editor->text().text.value(), "clicked");
    f.ui.idleTick();
    // The catcher that took the press is deleted only on the idle tick.
    EXPECT_TRUE(f.root.children().empty());
}

// With word-wrapped text, Enter neither commits nor ends editing, so endEditing has to be called
// to finish.
TEST(TextEditor, EnterInMultiLineTextDoesNotCommit)
{
    PlatformFixture f;
    auto editor = f.platform.newTextEditor(f.ui);
    auto* fake = f.platform.lastEditor();
    editor->text().lineStyle = gui::Text::WordWrap;
    editor->beginEditing();
    fake->type("line\nbreak");
    fake->press(gui::TextEditor::EnterKind);
    EXPECT_FALSE(editor->committed);
    f.ui.idleTick();
    EXPECT_TRUE(editor->active());
    editor->endEditing();
}

// offerKey returns false while offerKeys is off. Once it is on, it returns whatever keyOffered's
// handler leaves in keyHandled: true for Up and false for Down.
TEST(TextEditor, OfferedKeys)
{
    PlatformFixture f;
    auto editor = f.platform.newTextEditor(f.ui);
    editor->beginEditing();
    EXPECT_FALSE(editor->offerKey(gui::KeyUp)) << "not offered unless asked for";
    editor->offerKeys = true;
    editor->keyOffered.addHandler(
        NotifyEvent::function([&] { editor->keyHandled = editor->offeredKey() == gui::KeyUp; }));
    EXPECT_TRUE(editor->offerKey(gui::KeyUp));
    EXPECT_FALSE(editor->offerKey(gui::KeyDown));
    editor->endEditing();
}

// In these cases, flags 2 and 3 give a cancel button and 0 and 1 do not. Only 3 is titled
// "Confirmation".
TEST(MessageBox, TitlesAndButtons)
{
    struct Case
    {
        int flags;
        bool cancel;
        const char* title;
    };
    for (const Case& c : { Case { 3, true, "Confirmation" }, Case { 2, true, "Information" },
             Case { 0, false, "Information" }, Case { 1, false, "Information" } }) {
        EXPECT_EQ(gui::messageBoxHasCancel(c.flags), c.cancel) << c.flags;
        EXPECT_EQ(gui::messageBoxTitle(c.flags), c.title) << c.flags;
    }
}

// A colon is added only when the prompt does not already end in one, so "Folder:" does not become
// "Folder::". Showing this dialog leaves success false.
TEST(SelectFolderDialog, PromptEndsInOneColon)
{
    testui::FakeFolderDialog d("");
    d.prompt = "Choose the preset folder";
    EXPECT_EQ(d.shownPrompt(), "Choose the preset folder:");
    d.prompt = "Folder:";
    EXPECT_EQ(d.shownPrompt(), "Folder:");
    d.show();
    EXPECT_FALSE(d.success);
}

// The fake text measures 4 per character and 12 per line, so "Hello" is 5 * 4 = 20 wide. Ellipsis
// cuts the width to wrapWidth, 12. A wrap width of 24 fits six characters, so "one two three"
// breaks into three lines of 12, giving 36. At backing scale 2 the image is 36 * 2 = 72 pixels
// high.
TEST(FakeText, MeasuresByFixedAdvance)
{
    PlatformFixture f;
    auto text = f.platform.newText(f.ui);
    text->text = "Hello";
    EXPECT_FLOAT_EQ(text->width(), 20.0f);
    EXPECT_FLOAT_EQ(text->height(), 12.0f);
    text->wrapWidth = 12;
    text->lineStyle = gui::Text::Ellipsis;
    EXPECT_FLOAT_EQ(text->width(), 12.0f);
    text->lineStyle = gui::Text::WordWrap;
    text->wrapWidth = 24;
    text->text = "one two three";
    EXPECT_FLOAT_EQ(text->height(), 36.0f);
    f.ui.backing().setBackingScale(2.0f);
    gui::Bitmap* image = text->image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelHeight(), 72);
}
