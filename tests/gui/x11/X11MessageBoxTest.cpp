// The toolkit's message box on Linux: titles and buttons by the flags, modal to the editor, Enter and
// OK complete, Escape and Cancel do not, and the editor gets its keys back.

#include "gui/x11/X11MessageBox.h"
#include "gui/InputTypes.h"
#include "gui/MessageBox.h"
#include "gui/RootControl.h"
#include "gui/UserInterface.h"
#include "gui/x11/X11Fonts.h"
#include "gui/x11/X11Text.h"

#include <gtest/gtest.h>

using namespace gui;

namespace {

struct Services : UserInterface::PlatformDelegate
{
    std::unique_ptr<Text> newText(UserInterface& ui) override { return std::make_unique<X11Text>(ui.backing(), fonts); }
    X11Fonts fonts;
};

// Counts the keys and presses that reach the control under the box; a key is claimed, so it goes
// no further.
struct Editor : Control
{
    using Control::Control;
    bool keyPressed(int, char32_t) override { return ++keys, true; }
    void mouseDown(int button, const Point& point, int flags) override
    {
        // The base handler still runs before the press is counted.
        Control::mouseDown(button, point, flags);
        ++presses;
    }
    int keys = 0;
    int presses = 0;
};

struct BoxFixture : testing::Test
{
    BoxFixture()
        : ui(&services)
        , root(ui)
        , editor(ui)
    {
        root.setFrame({ 0, 0, 850, 600 });
        editor.setFrame(root.bounds());
        editor.parent = &root;
        // With no focus child here, the root's keys reach this control once no box is attached.
        editor.setFocusChild(nullptr);
    }
    std::unique_ptr<X11MessageBox> open(int flags)
    {
        // Each answer appends "ok;" or "cancel;", so results records both how many answers came
        // and which.
        auto box = std::make_unique<X11MessageBox>(ui, "The preset \"Hall\" will be replaced by the current sound.",
            flags, [this](bool ok) { results += ok ? "ok;" : "cancel;"; });
        // Attaching makes the box modal; the caller owns it, and dropping the pointer takes it off
        // the root.
        box->attach(root);
        return box;
    }
    void click(const Rect& r)
    {
        const Point p { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
        root.press(LeftButton, p, 0);
        root.release(LeftButton, p, 0);
    }

    Services services;
    UserInterface ui;
    RootControl root;
    Editor editor;
    std::string results;
};

} // namespace

TEST_F(BoxFixture, TitlesAndButtonsFollowTheFlags)
{
    struct Case
    {
        int flags;
        const char* title;
        bool cancel;
    };
    // Information and Question show OK alone under the title Information; OkCancel adds Cancel
    // under the same title; Confirmation has both buttons and its own title.
    for (const Case& c : { Case { MessageBoxInformation, "Information", false },
             Case { MessageBoxOkCancel, "Information", true }, Case { MessageBoxQuestion, "Information", false },
             Case { MessageBoxConfirmation, "Confirmation", true } }) {
        auto box = open(c.flags);
        EXPECT_EQ(box->title(), c.title);
        // An empty cancel rectangle means the box has no Cancel button.
        EXPECT_EQ(!box->cancelButton().isEmpty(), c.cancel) << c.flags;
        EXPECT_TRUE(root.bounds().contains(box->panel().origin()));
        EXPECT_LT(box->okButton().right, box->panel().right);
        if (c.cancel) {
            EXPECT_LT(box->okButton().right, box->cancelButton().left) << "OK comes first";
        }
    }
}

TEST_F(BoxFixture, ModalUntilAnsweredThenTheEditorIsBack)
{
    auto box = open(MessageBoxConfirmation);
    // Presses beside the panel and keys other than Enter and Escape reach nothing.
    root.press(LeftButton, { 5, 5 }, 0);
    root.release(LeftButton, { 5, 5 }, 0);
    root.key(KeyCharacter, U'x');
    EXPECT_EQ(editor.presses, 0);
    EXPECT_EQ(editor.keys, 0);
    EXPECT_EQ(results, "");
    click(box->cancelButton());
    EXPECT_EQ(results, "cancel;");
    // After the answer only the editor is left among the root's children.
    EXPECT_EQ(root.children().size(), 1u);
    root.key(KeyCharacter, U'x');
    EXPECT_EQ(editor.keys, 1);

    box = open(MessageBoxConfirmation);
    click(box->okButton());
    box = open(MessageBoxInformation);
    root.key(KeyCharacter, U'\r');
    box = open(MessageBoxOkCancel);
    root.key(KeyEscape, 0);
    // This second Escape finds no box, so four boxes still give exactly four answers.
    root.key(KeyEscape, 0);
    EXPECT_EQ(results, "cancel;ok;ok;cancel;") << "one answer per box";
    // A box taken down with its editor calls nothing.
    box = open(MessageBoxInformation);
    // Destroying an unanswered box removes it without calling the answer function.
    box.reset();
    EXPECT_EQ(results, "cancel;ok;ok;cancel;");
    EXPECT_EQ(root.children().size(), 1u);
}
