// The toolkit's text editor on Linux, driven through the root's real entry points: the box over the
// rectangle, typing, the caret and the selection, the clipboard, Enter, Escape, Tab and the
// catcher that ends modal editing.

#include "gui/x11/X11TextEditor.h"
#include "gui/InputTypes.h"
#include "gui/RootControl.h"
#include "gui/UserInterface.h"
#include "gui/x11/X11Fonts.h"
#include "gui/x11/X11Text.h"

#include <gtest/gtest.h>

using namespace gui;
using namespace support;

namespace {

struct Services : UserInterface::PlatformDelegate
{
    std::unique_ptr<Text> newText(UserInterface& ui) override { return std::make_unique<X11Text>(ui.backing(), fonts); }
    std::unique_ptr<TextEditor> newTextEditor(UserInterface& ui) override
    {
        return std::make_unique<X11TextEditor>(ui);
    }
    std::string readClipboardText() override { return clipboard; }
    void writeClipboardText(const std::string& text) override { clipboard = text; }
    X11Fonts fonts;
    std::string clipboard;
};

// An interface whose modifier keys the test sets.
struct Interface : UserInterface
{
    using UserInterface::UserInterface;
    int currentModifiers() const override { return modifiers; }
    int modifiers = 0;
};

struct EditorFixture : testing::Test
{
    EditorFixture()
        : ui(&services)
        , root(ui)
    {
        root.setFrame({ 0, 0, 400, 300 });
        editor = ui.platform().newTextEditor(ui);
        editor->text().fontSize = 10;
        editor->text().text = "Hall";
        editor->rect = Rect { 20, 20, 220, 44 };
        editor->changed.setHandler(NotifyEvent::function([this](void*) { ++changes; }));
        editor->ended.setHandler(NotifyEvent::function([this](void*) { ++endings; }));
    }
    X11EditBox& box() { return *static_cast<X11TextEditor&>(*editor).box(); }
    void type(const std::u32string& s)
    {
        for (char32_t c : s)
            root.key(KeyCharacter, c);
    }
    void settle() { ui.idleTick(); }

    Services services;
    Interface ui;
    RootControl root;
    std::unique_ptr<TextEditor> editor;
    int changes = 0;
    int endings = 0;
};

} // namespace

TEST_F(EditorFixture, TypingReplacesTheSelectedTextAndEnterCommits)
{
    editor->beginEditing();
    ASSERT_NE(static_cast<X11TextEditor&>(*editor).box(), nullptr);
    EXPECT_EQ(root.children().back(), &box()) << "the box is on top of the catcher";
    EXPECT_EQ(box().frame.value(), Rect(20, 20, 220, 44));
    EXPECT_EQ(box().selectionStart(), 0);
    EXPECT_EQ(box().selectionEnd(), 4) << "all text selected at the start";
    type(U"Plate ü");
    EXPECT_EQ(box().utf8(), "Plate \xC3\xBC");
    root.key(KeyCharacter, 8); // Backspace
    root.key(KeyLeft, 0);
    root.key(KeyCharacter, U'x');
    EXPECT_EQ(box().utf8(), "Platex ");
    EXPECT_EQ(changes, 0) << "nothing committed while typing";
    root.key(KeyCharacter, U'\r');
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(editor->text().text.value(), "Platex ");
    settle();
    EXPECT_FALSE(editor->active());
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(static_cast<X11TextEditor&>(*editor).box(), nullptr);
    EXPECT_EQ(root.children().size(), 0u) << "box and catcher are gone";
}

TEST_F(EditorFixture, EscapeEndsWithoutCommitting)
{
    editor->beginEditing();
    type(U"Cathedral");
    root.key(KeyEscape, 0);
    EXPECT_FALSE(editor->active());
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(editor->committed.value());
    EXPECT_EQ(editor->startingText(), "Hall");
    EXPECT_EQ(static_cast<X11TextEditor&>(*editor).box(), nullptr);
}

TEST_F(EditorFixture, SelectionAndTheClipboard)
{
    editor->beginEditing();
    type(U"Early reflections");
    root.key(KeyHome, 0);
    ui.modifiers = ShiftKey;
    for (int i = 0; i < 5; ++i)
        root.key(KeyRight, 0);
    ui.modifiers = 0;
    EXPECT_EQ(box().selectionEnd() - box().selectionStart(), 5);
    root.key(KeyCharacter, 3); // Ctrl+C
    EXPECT_EQ(services.clipboard, "Early");
    root.key(KeyCharacter, 24); // Ctrl+X
    EXPECT_EQ(box().utf8(), " reflections");
    root.key(KeyEnd, 0);
    root.key(KeyCharacter, 22); // Ctrl+V
    EXPECT_EQ(box().utf8(), " reflectionsEarly");
    // Pasted control characters become spaces or vanish: one line stays one line.
    services.clipboard = "a\nb\tc\x01";
    root.key(KeyCharacter, 1); // Ctrl+A
    root.key(KeyCharacter, 22);
    EXPECT_EQ(box().utf8(), "a b c");
    root.key(KeyHome, 0);
    root.key(KeyDelete, 0);
    EXPECT_EQ(box().utf8(), " b c");
}

TEST_F(EditorFixture, ThePointerPlacesAndDragsTheCaret)
{
    editor->beginEditing();
    type(U"Diffusion");
    const Point origin = box().frame.value().origin();
    // A press left of the text puts the caret first; a drag to the far right selects everything.
    root.press(LeftButton, origin + Point(1, 10), 0);
    EXPECT_EQ(box().caret(), 0);
    root.move(origin + Point(199, 10), LeftButtonHeld);
    root.release(LeftButton, origin + Point(199, 10), 0);
    EXPECT_EQ(box().selectionStart(), 0);
    EXPECT_EQ(box().selectionEnd(), 9);
    // A press in the middle lands between letters.
    const int middle = box().indexAt({ X11EditBox::kPadding + 20, 5 });
    EXPECT_GT(middle, 0);
    EXPECT_LT(middle, 9);
    // A press outside the box commits and ends modal editing.
    root.press(LeftButton, { 300, 200 }, 0);
    root.release(LeftButton, { 300, 200 }, 0);
    settle();
    EXPECT_FALSE(editor->active());
    EXPECT_EQ(editor->text().text.value(), "Diffusion");
    EXPECT_EQ(changes, 1);
}

TEST_F(EditorFixture, TabMovesOnAndWordWrapTakesEnter)
{
    int tabs = 0;
    editor->tab.setHandler(NotifyEvent::function([&](void*) { ++tabs; }));
    editor->beginEditing();
    type(U"A");
    ui.modifiers = ShiftKey;
    root.key(KeyCharacter, 9);
    ui.modifiers = 0;
    EXPECT_EQ(tabs, 1);
    EXPECT_EQ(editor->tabAction.value(), TextEditor::Previous);
    EXPECT_EQ(editor->text().text.value(), "A");
    settle();
    editor->text().lineStyle = Text::WordWrap;
    editor->text().wrapWidth = 200;
    editor->beginEditing();
    root.key(KeyEnd, 0);
    root.key(KeyCharacter, U'\r');
    type(U"B");
    EXPECT_TRUE(editor->active());
    EXPECT_EQ(box().utf8(), "A\nB");
}

// In word-wrapped text the caret sits on the line that holds it, and a press picks the position on
// the line under the pointer.
TEST_F(EditorFixture, TheCaretFollowsTheLinesOfWrappedText)
{
    editor->rect = Rect { 20, 20, 120, 120 };
    editor->text().lineStyle = Text::WordWrap;
    editor->text().wrapWidth = 100 - 2 * X11EditBox::kPadding;
    editor->text().text = "Plate Hall Room Chamber";
    editor->beginEditing();
    X11EditBox& b = box();
    // The end of the text is on a later line, not far to the right of the first.
    const Point end = b.placeOf(int(b.value().size()));
    EXPECT_GT(end.y, 0.0f);
    EXPECT_LT(end.x, 100.0f);
    struct Case
    {
        std::string text;
        int index;
        float line;
        bool atLineStart;
    };
    for (const Case& c : std::initializer_list<Case> {
             { "A\nB", 2, 1, true }, { "A\nB", 3, 1, false }, { "A\nB", 1, 0, false }, { "Plate", 5, 0, false } }) {
        SCOPED_TRACE(c.text + " " + std::to_string(c.index));
        b.setValue(c.text, false);
        const Point p = b.placeOf(c.index);
        EXPECT_EQ(p.y, c.line);
        EXPECT_EQ(p.x == 0.0f, c.atLineStart);
    }
    // A press picks the line under the pointer, then the position on it.
    b.setValue("One\nTwo", false);
    const float top = b.textTop(), line = b.lineHeight();
    EXPECT_EQ(b.indexAt({ X11EditBox::kPadding, top + 0.5f * line }), 0);
    EXPECT_EQ(b.indexAt({ X11EditBox::kPadding, top + 1.5f * line }), 4);
    EXPECT_EQ(b.indexAt({ 90, top + 1.5f * line }), 7);
    EXPECT_EQ(b.indexAt({ 90, top + 0.5f * line }), 3) << "the line feed is not a position on the first line";
    EXPECT_EQ(b.indexAt({ 90, top + 9 * line }), 7) << "below the text: the last line";
}
