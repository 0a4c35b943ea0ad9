// Labels, image labels and lights: content sizes, placeholders, hover brightening, in-place editing
// (commit, cancel, Tab between segments), the help hint box and the flashing light.

#include "ControlsFixture.h"

#include "gui/ImageLabel.h"
#include "gui/Label.h"
#include "gui/Light.h"
#include "gui/MultiLabel.h"

#include <gtest/gtest.h>

using testui::ControlsFixture;

TEST(MultiLabel, ContentSizeFrameAndPlaceholders)
{
    ControlsFixture f;
    gui::MultiLabel label(f.ui, 3);
    label.lineSpacing = 2;
    label.setText("one", 0);
    label.setText("two", 1);
    label.setText("three", 2);
    // Text here is 4 pixels per character and 12 high: 3 × 12 + 2 × 2 = 40, and "three" is 5 × 4 =
    // 20 wide.
    EXPECT_FLOAT_EQ(label.height(), 40.0f) << "3 x 12 + 2 x 2";
    EXPECT_FLOAT_EQ(label.width(), 20.0f);
    label.fillColor = gui::Color(255, 255, 255, 40);
    EXPECT_TRUE(label.framed());
    // A fill colour makes the label framed; frameSpace is 3 here, adding 6 to each size.
    EXPECT_FLOAT_EQ(label.height(), 46.0f) << "a frame adds 2 x frameSpace";
    EXPECT_FLOAT_EQ(label.width(), 26.0f);

    label.setPlaceholder("empty", 1);
    // Text of only spaces counts as empty, so the placeholder shows.
    label.setText("   ", 1);
    EXPECT_TRUE(label.showsPlaceholder(1));
    label.setText("x", 1);
    EXPECT_FALSE(label.showsPlaceholder(1));

    label.segmentCount = 7; // limited to the count given at construction
    EXPECT_EQ(label.segmentCount.value(), 3);
    label.maxWidth = 8;
    // The text is limited to 8 wide, plus the 6 of the frame.
    EXPECT_FLOAT_EQ(label.width(), 14.0f);
}

TEST(MultiLabel, AlignmentAndLayout)
{
    ControlsFixture f;
    gui::Label label(f.ui);
    label.autoSize = false;
    label.setFrame({ 0, 0, 100, 40 });
    label.setText("abcd"); // 16 x 12
    struct Case
    {
        gui::Alignment a;
        gui::Layout l;
        gui::Point expected;
    };
    for (const Case& c : { Case { gui::Alignment::Left, gui::Layout::Top, { 0, 0 } },
             Case { gui::Alignment::Center, gui::Layout::Center, { 42, 14 } },
             Case { gui::Alignment::Right, gui::Layout::Bottom, { 84, 28 } } }) {
        label.alignment = c.a;
        label.layout = c.l;
        EXPECT_EQ(label.segmentPosition(0), c.expected);
    }
}

TEST(MultiLabel, HoverBrightensTheText)
{
    ControlsFixture f;
    gui::Label label(f.ui);
    label.setText("hover");
    label.parent = &f.root;
    label.textAlpha = 150;
    EXPECT_EQ(label.currentTextAlpha(), 150);
    f.root.move({ 5, 5 }, 0);
    // The label sits at the origin, so (5, 5) hovers it and the text is drawn fully opaque until
    // the pointer leaves.
    EXPECT_EQ(label.currentTextAlpha(), 255);
    f.root.move({ 300, 200 }, 0);
    EXPECT_EQ(label.currentTextAlpha(), 150);
}

TEST(MultiLabel, EditingCommitCancelAndTab)
{
    ControlsFixture f;
    gui::MultiLabel label(f.ui, 3);
    label.setPosition({ 50, 50 });
    label.parent = &f.root;
    label.editable = true;
    for (int i = 0; i < 3; ++i)
        label.setText("field" + std::to_string(i), i);
    testui::Count edited(label.textEdited);
    testui::Count ended(label.editingEnded);

    // Double click on the second segment (y 12..24).
    f.click({ 55, 68 });
    // A plain click first, then one flagged as the double click that opens the editor.
    f.click({ 55, 68 }, gui::DoubleClickFlag);
    ASSERT_EQ(label.editedSegment(), 1);
    auto* editor = f.platform.lastEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->shown);
    EXPECT_EQ(editor->box, "field1");
    // Segment 1's top is 12 in the label's coordinates, plus the label's y of 50.
    EXPECT_EQ(editor->rect.value().top, 62.0f) << "in window coordinates";
    editor->type("changed");
    // The same platform editor is reused for each editing session below.
    editor->press(gui::TextEditor::EnterKind);
    f.ui.idleTick();
    EXPECT_EQ(label.text(1), "changed");
    EXPECT_EQ(edited.n, 1);
    EXPECT_EQ(ended.n, 1);
    // Enter commits the text and ends editing: one textEdited and one editingEnded.
    EXPECT_EQ(label.editedSegment(), -1);

    // Escape discards.
    label.beginEditing(0);
    editor->type("discard me");
    editor->press(gui::TextEditor::EscapeKind);
    // Escape restores the old text and ends editing without a commit.
    EXPECT_EQ(label.text(0), "field0");
    EXPECT_EQ(label.editedSegment(), -1);

    // Tab in the last segment moves to the first, committing on the way.
    label.beginEditing(2);
    editor->type("last");
    editor->press(gui::TextEditor::TabKind);
    EXPECT_EQ(label.text(2), "last");
    // Tab from the last segment wraps to the first, committing "last" on the way.
    EXPECT_EQ(label.editedSegment(), 0);
    EXPECT_TRUE(editor->active());
    EXPECT_EQ(editor->box, "field0");
    editor->press(gui::TextEditor::ShiftTabKind);
    // Shift-Tab from the first segment wraps back to the last.
    EXPECT_EQ(label.editedSegment(), 2);
    editor->press(gui::TextEditor::EscapeKind);

    // A press elsewhere commits and ends.
    label.beginEditing(1);
    editor->type("clicked away");
    f.click({ 300, 250 });
    // A click outside the label commits the typed text and ends editing.
    EXPECT_EQ(label.text(1), "clicked away");
    EXPECT_EQ(label.editedSegment(), -1);
}

TEST(MultiLabel, TabWithOneEditableSegmentEnds)
{
    ControlsFixture f;
    gui::Label label(f.ui);
    label.parent = &f.root;
    label.editable = true;
    label.setText("only");
    label.beginEditing(0);
    auto* editor = f.platform.lastEditor();
    editor->type("typed");
    editor->press(gui::TextEditor::TabKind);
    f.ui.idleTick();
    EXPECT_EQ(label.text(0), "typed");
    // With no other segment to move to, Tab commits and ends editing.
    EXPECT_EQ(label.editedSegment(), -1);
}

TEST(MultiLabel, DestroyedWhileEditing)
{
    ControlsFixture f;
    auto label = std::make_unique<gui::Label>(f.ui);
    label->parent = &f.root;
    label->editable = true;
    label->beginEditing(0);
    label.reset();
    f.ui.idleTick();
    // The test passes as long as neither the idle tick nor the click reaches the deleted label.
    f.click({ 100, 100 });
}

TEST(ImageLabel, HelpHintGrowsInHeightOnly)
{
    ControlsFixture f;
    gui::ImageLabel hint(f.ui);
    // The margins are left, top, right and bottom amounts: text gets 278 − 15 − 35 = 228 pixels
    // per line, and the height gains 10 + 15 = 25.
    hint.margins = gui::Rect(15, 10, 35, 15);
    hint.background().setLogicalSize(278, 40);
    hint.background().clear();
    hint.backgroundChanged();
    EXPECT_FLOAT_EQ(hint.width(), 278);
    EXPECT_FLOAT_EQ(hint.height(), 40);
    std::string words;
    for (int i = 0; i < 40; ++i)
        words += "word ";
    // 40 × "word " is 200 characters, more than three lines of 57.
    hint.setText(words); // 228 pixels per line: 57 characters, several lines
    EXPECT_FLOAT_EQ(hint.width(), 278);
    EXPECT_GT(hint.height(), 40);
    EXPECT_FLOAT_EQ(hint.height(), hint.text()->height() + 25);
}

TEST(Light, FlashStaysOn250MsAfterTheLastFlash)
{
    ControlsFixture f;
    gui::Light light(f.ui, f.art.light);
    EXPECT_FLOAT_EQ(light.width(), 10);
    light.flash();
    f.ui.advance(100);
    light.flash();
    f.ui.advance(240);
    // The second flash came at 100 ms; at 340 ms only 240 ms have passed, so the light stays on.
    EXPECT_TRUE(light.on);
    f.ui.advance(20);
    // At 360 ms, 260 ms after the last flash, the light is off.
    EXPECT_FALSE(light.on);
}
