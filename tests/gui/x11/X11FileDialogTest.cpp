// The toolkit's file and folder dialogs on Linux over a real folder: listing with the filter,
// hostile names shown safely and never run, navigation, picking, saving with the default extension,
// choosing a folder, cancelling.

#include "gui/InputTypes.h"
#include "gui/RootControl.h"
#include "gui/UserInterface.h"
#include "gui/x11/X11FileBrowser.h"
#include "gui/x11/X11Fonts.h"
#include "gui/x11/X11OpenSaveDialog.h"
#include "gui/x11/X11SelectFolderDialog.h"
#include "gui/x11/X11Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace gui;
using namespace support;
namespace fs = std::filesystem;

namespace {

// Supplies only text creation, backed by X11 text and this struct's own font set; the dialogs
// under test draw their labels through it.
struct Services : UserInterface::PlatformDelegate
{
    std::unique_ptr<Text> newText(UserInterface& ui) override { return std::make_unique<X11Text>(ui.backing(), fonts); }
    X11Fonts fonts;
};

struct DialogFixture : testing::Test
{
    // Each test gets its own folder, named from the run's random seed and the test name, so
    // repeated or parallel runs do not share files.
    DialogFixture()
        : ui(&services)
        , root(ui)
        , folder(fs::temp_directory_path()
              / ("verro-dialog-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
                  + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        root.setFrame({ 0, 0, 850, 600 });
        // Clears leftovers from an earlier run that stopped before its destructor ran.
        fs::remove_all(folder);
        fs::create_directories(folder / "Sub");
        fs::create_directories(folder / ".git");
        // Besides a subfolder, a dot-folder, two preset names differing only in case, a text file
        // and a dot-preset, three names must be shown or passed on with care: one with a line
        // feed, one of raw non-text bytes and one shaped like a shell substitution.
        for (const char* name :
            { "b.qwp", "A.QWP", "notes.txt", ".hidden.qwp", "evil\nname.qwp", "\xff\xfe.qwp", "$(touch pwned).qwp" })
            std::ofstream(folder / name) << "x";
    }
    ~DialogFixture() override { fs::remove_all(folder); }
    void key(int code, char32_t c = 0) { root.key(code, c); }
    void type(const std::u32string& s)
    {
        for (char32_t c : s)
            key(KeyCharacter, c);
    }
    // Tests look entries up by name, because the listing's order is asserted only for the folder
    // coming first.
    int indexOf(X11FileBrowser& b, const std::string& name)
    {
        for (std::size_t i = 0; i < b.entries().size(); ++i)
            if (b.entries()[i].name == name)
                return int(i);
        return -1;
    }

    // Declared first so it is built before, and destroyed after, the interface that is given its
    // address; the root and the folder follow in the order the constructor uses them.
    Services services;
    UserInterface ui;
    RootControl root;
    fs::path folder;
};

} // namespace

TEST_F(DialogFixture, ListsTheFolderWithTheFilterAndShowsHostileNamesSafely)
{
    X11OpenSaveDialog dialog(ui, OpenSaveDialog::Open);
    dialog.filter = "Presets|*.qwp|All files|*.*";
    dialog.initialFolder = folder.string();
    int completions = 0;
    dialog.completed.setHandler(NotifyEvent::function([&](void*) { ++completions; }));
    dialog.show();
    X11FileBrowser& b = *dialog.browser();
    // Showing the dialog puts its browser on top of the root's children.
    EXPECT_EQ(root.children().back(), &b);
    EXPECT_EQ(b.folder(), folder);
    // Six is Sub plus b.qwp, A.QWP and the three unusual names: the first filter pattern applies,
    // A.QWP shows the match ignores case, and .git and .hidden.qwp are left out.
    ASSERT_EQ(b.entries().size(), 6u) << "the folder, five presets; no text file, nothing hidden";
    EXPECT_TRUE(b.entries()[0].folder);
    EXPECT_EQ(b.entries()[0].name, "Sub");
    EXPECT_EQ(indexOf(b, "notes.txt"), -1);
    // The line feed and each raw byte become the same three-byte sequence; valid multi-byte text
    // passes unchanged, so a name stays on one row.
    EXPECT_EQ(X11FileBrowser::shownName("evil\nname.qwp"), "evil\xEF\xBF\xBDname.qwp");
    EXPECT_EQ(X11FileBrowser::shownName("\xff\xfe.qwp"), "\xEF\xBF\xBD\xEF\xBF\xBD.qwp");
    EXPECT_EQ(X11FileBrowser::shownName("Hall \xC3\xBC"), "Hall \xC3\xBC");

    // Into the subfolder and back with the keys; then pick the file whose name looks like a command.
    key(KeyDown);
    // Down highlights row 0, which is Sub, and Enter opens it.
    key(KeyCharacter, U'\r');
    EXPECT_EQ(b.folder(), folder / "Sub");
    EXPECT_TRUE(b.entries().empty());
    // Character 8 is Backspace, which goes up to the parent folder while opening.
    key(KeyCharacter, 8);
    EXPECT_EQ(b.folder(), folder);
    b.select(indexOf(b, "$(touch pwned).qwp"));
    key(KeyCharacter, U'\r');
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(dialog.success.value());
    EXPECT_EQ(dialog.chosenPath.value(), (folder / "$(touch pwned).qwp").string());
    // Neither the test folder nor the working directory gains a "pwned" file, so the picked name
    // was only returned, not run.
    EXPECT_FALSE(fs::exists(folder / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
    // Completing removes the browser from the root.
    EXPECT_EQ(root.children().size(), 0u);
}

TEST_F(DialogFixture, SavingAddsTheDefaultExtensionAndRefusesBadNames)
{
    X11OpenSaveDialog dialog(ui, OpenSaveDialog::Save);
    dialog.filter = "Presets|*.qwp";
    dialog.defaultExtension = "qwp";
    dialog.initialFolder = folder.string();
    dialog.name = "Room";
    dialog.show();
    X11FileBrowser& b = *dialog.browser();
    EXPECT_EQ(b.name(), "Room");
    // A folder chosen in the list opens on Enter; a file chosen there gives its name.
    key(KeyDown);
    // Enter on a folder row navigates and does not complete the save.
    key(KeyCharacter, U'\r');
    EXPECT_EQ(b.folder(), folder / "Sub");
    EXPECT_FALSE(dialog.success.value());
    key(KeyCharacter, 8);
    EXPECT_EQ(b.name(), "Roo") << "Backspace edits the name when saving";
    type(U"m");
    // enter() reloads the folder; selecting a file copies its name into the field, while selecting
    // row 0, the folder, leaves that name to be extended by typing.
    b.enter(folder);
    b.select(indexOf(b, "b.qwp"));
    EXPECT_EQ(b.name(), "b.qwp");
    b.select(0);
    type(U"x");
    EXPECT_EQ(b.name(), "b.qwpx");
    b.enter(folder); // nothing selected
    b.setName("Room");
    // The slash is dropped and the dots kept, giving "Room..", six characters, hence the six
    // Backspaces below.
    type(U"/..");
    EXPECT_EQ(b.name(), "Room..") << "no separators in a name";
    for (int i = 0; i < 6; ++i)
        key(KeyCharacter, 8);
    EXPECT_EQ(b.name(), "");
    key(KeyCharacter, U'\r');
    EXPECT_FALSE(dialog.success.value()) << "an empty name saves nothing";
    // An empty name leaves the dialog showing instead of completing.
    EXPECT_NE(dialog.browser(), nullptr);
    type(U"Large hall");
    key(KeyCharacter, U'\r');
    EXPECT_TRUE(dialog.success.value());
    // The default extension is added to the typed name: "Large hall" becomes "Large hall.qwp".
    EXPECT_EQ(dialog.chosenPath.value(), (folder / "Large hall.qwp").string());
}

TEST_F(DialogFixture, FoldersAndCancelling)
{
    X11SelectFolderDialog dialog(ui);
    dialog.prompt = "Presets folder";
    dialog.folder = folder.string();
    int completions = 0;
    dialog.completed.setHandler(NotifyEvent::function([&](void*) { ++completions; }));
    dialog.show();
    // Sub alone: the dot-folder is hidden and files are not listed.
    ASSERT_EQ(dialog.browser()->entries().size(), 1u) << "folders only";
    key(KeyEscape);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(dialog.success.value());
    EXPECT_EQ(dialog.folder.value(), folder.string()) << "unchanged on cancel";

    dialog.show();
    X11FileBrowser& b = *dialog.browser();
    // Row 0 is Sub; a press and release inside the accept button completes with it, reported with
    // a trailing slash.
    b.select(0);
    const Rect accept = b.acceptButton();
    root.press(LeftButton, { accept.left + 5, accept.top + 5 }, 0);
    root.release(LeftButton, { accept.left + 5, accept.top + 5 }, 0);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(dialog.success.value());
    EXPECT_EQ(dialog.folder.value(), (folder / "Sub").string() + "/");

    // A folder that does not exist opens the home folder; one that cannot be read lists nothing.
    X11FileBrowser missing(ui, X11FileBrowser::OpenFile, nullptr);
    missing.setFolder((folder / "gone").string());
    EXPECT_NE(missing.folder(), folder / "gone");
    // With no permissions Sub cannot be read; they are restored afterwards so the fixture's
    // remove_all can delete it.
    fs::permissions(folder / "Sub", fs::perms::none);
    missing.setFolder((folder / "Sub").string());
    missing.attach(root);
    EXPECT_TRUE(missing.entries().empty());
    missing.detach();
    fs::permissions(folder / "Sub", fs::perms::owner_all);
}

TEST_F(DialogFixture, ACompletionMayShowTheDialogAgain)
{
    X11OpenSaveDialog dialog(ui, OpenSaveDialog::Open);
    dialog.initialFolder = folder.string();
    int completions = 0;
    // The handler shows the dialog again for the first two completions, so the loop fetches
    // dialog.browser() anew each round.
    dialog.completed.setHandler(NotifyEvent::function([&](void*) {
        if (++completions < 3)
            dialog.show();
    }));
    dialog.show();
    for (int i = 0; i < 3; ++i) {
        dialog.browser()->select(indexOf(*dialog.browser(), "b.qwp"));
        key(KeyCharacter, U'\r');
    }
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(dialog.chosenPath.value(), (folder / "b.qwp").string());
    // After the third completion nothing is shown again and the root is empty.
    EXPECT_EQ(root.children().size(), 0u);
}
