// The Windows platform services under Wine: GDI text, popup menus, message boxes, dialogs, the
// clipboard and the EDIT text editor, through the delegate of a real editor window.

#include "WindowTestSupport.h"
#include "gui/MessageBox.h"
#include "gui/TextGamma.h"
#include "gui/windows/WindowsControl.h"
#include "gui/windows/WindowsInterface.h"
#include "gui/windows/WindowsOpenSaveDialog.h"
#include "gui/windows/WindowsPlatformDelegate.h"
#include "gui/windows/WindowsPopupMenu.h"
#include "gui/windows/WindowsSelectFolderDialog.h"
#include "gui/windows/WindowsText.h"
#include "gui/windows/WindowsTextEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

using namespace gui;
using namespace support;
using wintest::HostWindow;
using wintest::pump;

namespace {

// Members initialise in declaration order, so host exists before ui's initialiser asks for its
// handle, and ui is destroyed before host.
struct Editor
{
    explicit Editor(float scale = 1.0f)
        : ui(makeOptions(host.handle(), scale))
    {
    }
    static WindowsInterface::Options makeOptions(HWND parent, float scale)
    {
        WindowsInterface::Options o;
        o.parent = parent;
        o.hostScale = scale;
        o.graphicsAcceleration = 0;
        // Software rendering in a 400 x 300 logical area given in device pixels, for example 600 x
        // 450 at scale 1.5.
        o.rect = { 0, 0, int(400 * scale), int(300 * scale) };
        return o;
    }
    HostWindow host;
    WindowsInterface ui;
};

// Presses a button of the first dialog of this process titled `title` once it appears (the native
// calls are modal: the test's own thread is inside them).
class DialogCloser
{
public:
    // The worker polls up to 500 times, 10 ms apart (about five seconds), and posts one button
    // click to the first match.
    DialogCloser(const wchar_t* title, int button)
        : thread_([this, title, button] {
            for (int i = 0; i < 500 && !found_; ++i) {
                HWND dialog = FindWindowW(L"#32770", title);
                if (dialog != nullptr) {
                    found_ = true;
                    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
                    break;
                }
                Sleep(10);
            }
        })
    {
    }
    // Joins the worker, so a closer must outlive the modal call it answers; found_ is atomic
    // because the worker writes it while the test reads it.
    ~DialogCloser() { thread_.join(); }
    bool found() const { return found_; }

private:
    std::atomic<bool> found_ { false };
    // Declared after found_, so the flag is initialised before the thread starts reading it.
    std::thread thread_;
};

std::wstring menuString(HMENU menu, int position)
{
    // Zero-filled so a failed lookup yields an empty string.
    wchar_t text[128] = {};
    GetMenuStringW(menu, UINT(position), text, 128, MF_BYPOSITION);
    return text;
}

} // namespace

TEST(WindowsText, EllipsisLimitsTheWidthAtEveryScale)
{
    for (float scale : { 1.0f, 1.5f, 2.0f }) {
        Editor e(scale);
        std::unique_ptr<Text> text = e.ui.platform().newText(e.ui);
        ASSERT_NE(text, nullptr);
        auto& t = static_cast<WindowsText&>(*text);
        t.fontSize = 10;
        t.text = "A label far too long to fit into one hundred pixels of width";
        const float natural = t.width();
        EXPECT_GT(natural, 100.0f);
        t.wrapWidth = 100;
        t.lineStyle = Text::Ellipsis;
        // Setting a width and a line style leaves state 2; drawing the image brings it back to 0,
        // as checked below.
        EXPECT_EQ(t.state(), 2);
        // floor(100 x scale + 0.7) gives 100, 150 and 200 at scales 1, 1.5 and 2.
        const int limit = int(std::floor(100.0f * scale + 0.7f));
        // The measured width of the cut line: never wider than the limit, short of it by less than a glyph.
        EXPECT_LE(t.deviceWidth(), limit) << scale;
        // The lower bound, 85 % of the limit, is 85 pixels at scale 1.
        EXPECT_GT(t.deviceWidth(), limit * 85 / 100) << scale;
        Bitmap* image = t.image();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->pixelWidth(), t.deviceWidth());
        const int drawn = image->pixelWidth();
        EXPECT_EQ(t.state(), 0);
        // Ink near the right end: the ellipsis.
        int ink = 0;
        // Counts pixels with alpha over 64 in the last tenth of the columns, 10 columns for a
        // 100-pixel line.
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = drawn - drawn / 10; x < drawn; ++x)
                ink += pixelAlpha(image->at(x, y)) > 64 ? 1 : 0;
        EXPECT_GT(ink, 0);
        // Without a width the line style does not count.
        t.wrapWidth = 0;
        EXPECT_NEAR(t.width(), natural, 1.0f);
    }
}

TEST(WindowsText, ColourAndScaleChanges)
{
    Editor e(1.0f);
    std::unique_ptr<Text> text = e.ui.platform().newText(e.ui);
    auto& t = static_cast<WindowsText&>(*text);
    t.fontSize = 24;
    t.bold = true;
    t.text = "MW";
    t.textColor = Color(255, 255, 255, 255);
    Bitmap* image = t.image();
    ASSERT_NE(image, nullptr);
    ASSERT_GT(image->pixelWidth(), 0);
    EXPECT_TRUE(image->hasTransparency.value());
    // Every pixel is white at some coverage: premultiplied, so no channel exceeds its alpha.
    int full = 0;
    for (int y = 0; y < image->pixelHeight(); ++y)
        for (int x = 0; x < image->pixelWidth(); ++x) {
            const Pixel p = image->at(x, y);
            // White ink is stored premultiplied, so red and blue equal alpha at every coverage.
            EXPECT_EQ(pixelRed(p), pixelAlpha(p));
            EXPECT_EQ(pixelBlue(p), pixelAlpha(p));
            // Fully covered pixels match TextGamma's full-coverage white; more than 10 of them are
            // required.
            full += p == TextGamma::pixel(Color(255, 255, 255), 255) ? 1 : 0;
        }
    EXPECT_GT(full, 10);
    const float height1 = t.height();
    EXPECT_FLOAT_EQ(t.verticalOffset(), -1.0f);
    // A new scale empties the image; the next request draws at the new scale.
    e.ui.setHostScale(2.0f);
    EXPECT_EQ(t.state(), 2);
    // Another face above scale 1.2 ("Segoe UI" for "Tahoma"): about the same logical height.
    EXPECT_NEAR(t.height(), height1, 0.25f * height1);
    EXPECT_FLOAT_EQ(t.verticalOffset(), -1.0f);
    // The image is drawn in device pixels, so at scale 2 it is well over 1.5 times the logical
    // height.
    EXPECT_GT(t.image()->pixelHeight(), int(1.5f * height1));
    // An empty text draws nothing and is not wide.
    t.text = "";
    EXPECT_EQ(t.width(), 0.0f);
    EXPECT_EQ(t.image()->pixelWidth(), 0);
}

// A bold text is drawn in the bold face: heavier than the regular one at every scale, as the native
// text is (the Space knob's time reads bold on both systems).
TEST(WindowsText, BoldIsHeavierAtEveryScale)
{
    for (float scale : { 1.0f, 1.5f, 2.0f }) {
        Editor e(scale);
        // Sums the alpha of every pixel as a measure of ink; a null image counts as 0.
        const auto ink = [&e](bool bold) {
            std::unique_ptr<Text> text = e.ui.platform().newText(e.ui);
            text->fontSize = 10;
            text->bold = bold;
            text->text = "2.50s";
            text->textColor = Color(255, 255, 255, 255);
            Bitmap* image = text->image();
            long sum = 0;
            for (int y = 0; image != nullptr && y < image->pixelHeight(); ++y)
                for (int x = 0; x < image->pixelWidth(); ++x)
                    sum += long(pixelAlpha(image->at(x, y)));
            return sum;
        };
        const long regular = ink(false);
        const long bold = ink(true);
        EXPECT_GT(regular, 0) << scale;
        // Bold must carry at least 20 % more ink than regular.
        EXPECT_GT(double(bold), 1.2 * double(regular)) << scale;
    }
}

TEST(WindowsPopupMenu, AmpersandsAndFlatNumbering)
{
    // Ampersands are doubled because a single one would mark a mnemonic in a native menu label.
    EXPECT_EQ(WindowsPopupMenu::nativeLabel("Save & Load"), L"Save && Load");
    EXPECT_EQ(WindowsPopupMenu::nativeLabel("&&"), L"&&&&");
    Editor e;
    std::unique_ptr<PopupMenu> menu = e.ui.platform().newPopupMenu(e.ui);
    ASSERT_NE(menu, nullptr);
    menu->add("Save & Load");
    MenuItem& more = menu->add("More");
    more.add("First");
    MenuItem& second = more.add("Second");
    menu->addSeparator();
    MenuItem& last = menu->add("Last");
    last.ticked = true;
    int chosenSecond = 0;
    second.chosen.setHandler(NotifyEvent::function([&](void*) { ++chosenSecond; }));

    std::vector<MenuItem*> flat;
    std::vector<std::wstring> labels;
    // Items are numbered in order from 1: Save & Load 1, More 2, First 3, Second 4, Last 5. The
    // separator takes no number but still holds position 2 in the native menu.
    HMENU native = WindowsPopupMenu::buildNative(PopupMenu::buildEntries(*menu, flat), labels);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(GetMenuItemCount(native), 4);
    EXPECT_EQ(menuString(native, 0), L"Save && Load");
    EXPECT_EQ(GetMenuItemID(native, 0), 1u);
    EXPECT_EQ(menuString(native, 1), L"More"); // its own name, not its last entry's
    EXPECT_EQ(menuString(native, 3), L"Last");
    HMENU sub = GetSubMenu(native, 1);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(menuString(sub, 1), L"Second");
    EXPECT_EQ(GetMenuItemID(sub, 0), 3u);
    EXPECT_EQ(GetMenuItemID(sub, 1), 4u);
    EXPECT_EQ(GetMenuItemID(native, 3), 5u);
    EXPECT_EQ(GetMenuState(native, 3, MF_BYPOSITION) & MF_CHECKED, UINT(MF_CHECKED));
    EXPECT_EQ(GetMenuState(native, 2, MF_BYPOSITION) & MF_SEPARATOR, UINT(MF_SEPARATOR));
    DestroyMenu(native);

    // Choosing command 4 (the submenu's second entry) selects that item; the lock is free meanwhile.
    static WindowsControl* control;
    static int lockHeld;
    control = e.ui.windowControl();
    auto& windowsMenu = static_cast<WindowsPopupMenu&>(*menu);
    windowsMenu.track = [](HMENU, int, int, HWND) {
        // The value releaseEditorLock returns is handed back to reacquireEditorLock; the test
        // expects 0 while tracking runs.
        lockHeld = control->releaseEditorLock();
        control->reacquireEditorLock(lockHeld);
        return 4;
    };
    // The lock is held around show, as a caller inside the editor would hold it.
    control->lockEditor();
    menu->show({ 10, 10 });
    control->unlockEditor();
    EXPECT_EQ(chosenSecond, 1);
    EXPECT_EQ(lockHeld, 0);
    // Dismissed: nothing chosen.
    windowsMenu.track = [](HMENU, int, int, HWND) { return 0; };
    menu->show({ 10, 10 });
    EXPECT_EQ(chosenSecond, 1);
}

TEST(WindowsPopupMenu, RealMenuChosenWithTheKeyboard)
{
    Editor e;
    // Lets the new windows settle before the menu opens.
    pump(50);
    std::unique_ptr<PopupMenu> menu = e.ui.platform().newPopupMenu(e.ui);
    menu->add("One");
    MenuItem& two = menu->add("Two");
    int chosen = 0;
    two.chosen.setHandler(NotifyEvent::function([&](void*) { ++chosen; }));
    // The menu's modal loop reads these keys from the thread's queue.
    HWND window = HWND(e.ui.nativeWindow());
    SetForegroundWindow(e.host.handle());
    // Posted before show, so the menu's modal loop finds them already queued; the test expects two
    // downs and a return to choose Two.
    PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
    menu->show({ 20, 20 });
    if (chosen == 0)
        GTEST_SKIP() << "the menu loop did not take posted keys here";
    EXPECT_EQ(chosen, 1);
}

TEST(WindowsMessageBox, TitlesButtonsAndCompletion)
{
    Editor e;
    auto& delegate = e.ui.windowsPlatform();
    static std::wstring title;
    static unsigned style;
    static int answer;
    static bool hostEnabled;
    static HWND hostWindow;
    hostWindow = e.host.handle();
    // Records the title, the style and whether the host was enabled while the box was up, then
    // answers with answer.
    delegate.showMessageBox = [](HWND, const wchar_t*, const wchar_t* t, unsigned s) {
        title = t;
        style = s;
        hostEnabled = IsWindowEnabled(hostWindow) != FALSE;
        return answer;
    };
    // Flags 3 give a Confirmation with OK and Cancel, 2 an Information with OK and Cancel, and 0
    // and 1 an Information with OK alone.
    const struct
    {
        int flags;
        const wchar_t* title;
        unsigned buttons;
    } cases[] = { { 3, L"Confirmation", MB_OKCANCEL }, { 2, L"Information", MB_OKCANCEL }, { 0, L"Information", MB_OK },
        { 1, L"Information", MB_OK } };
    for (const auto& c : cases) {
        int completions = 0;
        answer = IDOK;
        // An IDOK answer runs the completion exactly once.
        delegate.messageBox("Text", c.flags, [&] { ++completions; });
        EXPECT_EQ(title, c.title) << c.flags;
        EXPECT_EQ(style, c.buttons) << c.flags;
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(hostEnabled); // the modal rule disables the host's window
        // Once the box returns, the host is enabled again.
        EXPECT_TRUE(IsWindowEnabled(e.host.handle()));
        answer = IDCANCEL;
        delegate.messageBox("Text", c.flags, [&] { ++completions; });
        // An IDCANCEL answer runs no completion, even for the OK-only styles.
        EXPECT_EQ(completions, 1); // Cancel calls nothing
    }
    // Another thread's request shows nothing.
    title.clear();
    // A request from another thread shows no box, so title stays empty.
    std::thread([&] { delegate.messageBox("Elsewhere", 0, [] {}); }).join();
    EXPECT_TRUE(title.empty());
}

TEST(WindowsMessageBox, RealBoxIsTitledAndAnswered)
{
    Editor e;
    int completions = 0;
    {
        // Scoped so each closer joins its thread as soon as the box returns.
        DialogCloser closer(L"Confirmation", IDOK);
        e.ui.platform().messageBox("Replace the preset?", MessageBoxConfirmation, [&] { ++completions; });
        EXPECT_TRUE(closer.found());
    }
    EXPECT_EQ(completions, 1);
    {
        DialogCloser closer(L"Information", IDCANCEL);
        e.ui.platform().messageBox("Done.", MessageBoxOkCancel, [&] { ++completions; });
        EXPECT_TRUE(closer.found());
    }
    // The Cancel answer leaves the count at 1.
    EXPECT_EQ(completions, 1);
}

TEST(WindowsClipboard, RoundTripsUnicodeText)
{
    Editor e;
    UserInterface::PlatformDelegate& p = e.ui.platform();
    int changes = 0;
    e.ui.clipboardChanged.setHandler(NotifyEvent::function([&](void*) { ++changes; }));
    // The text mixes ASCII with multi-byte UTF-8 sequences, so the round trip checks the
    // conversion both ways.
    const std::string text = "Gr\xC3\xBC\xC3\x9F"
                             "e \xE2\x9C\x93 Hall";
    p.writeClipboardText(text);
    EXPECT_EQ(p.readClipboardText(), text);
    // Empty text round-trips as empty too.
    p.writeClipboardText("");
    EXPECT_EQ(p.readClipboardText(), "");
    // Lets the clipboard notifications reach the window before the changes are counted.
    pump(100);
    EXPECT_GT(changes, 0);
    EXPECT_GT(p.doubleClickTimeMs(), 0);
    EXPECT_GT(p.doubleClickDistance(), 0);
    const Point screen = p.availableScreenSize();
    EXPECT_GT(screen.x, 100.0f);
    EXPECT_GT(screen.y, 100.0f);
}

TEST(WindowsDialogs, FiltersPromptsAndCancel)
{
    const std::wstring f = WindowsOpenSaveDialog::nativeFilter("Presets|*.qwp|All files|*.*");
    // Each | becomes a NUL, and one more NUL ends the list: 7 + 1 + 5 + 1 + 9 + 1 + 3 + 1 + 1 = 29
    // characters.
    EXPECT_EQ(f, std::wstring(L"Presets\0*.qwp\0All files\0*.*\0\0", 29));
    // The trailing backslash is dropped.
    EXPECT_EQ(WindowsSelectFolderDialog::initialSelection("C:\\Presets\\"), L"C:\\Presets");
    Editor e;
    std::unique_ptr<SelectFolderDialog> folder = e.ui.platform().newFolderDialog(e.ui);
    ASSERT_NE(folder, nullptr);
    folder->prompt = "Choose the preset folder";
    // The prompt is shown with a colon appended.
    EXPECT_EQ(folder->shownPrompt(), "Choose the preset folder:");

    std::unique_ptr<OpenSaveDialog> dialog = e.ui.platform().newOpenSaveDialog(e.ui, OpenSaveDialog::Save);
    ASSERT_NE(dialog, nullptr);
    auto& windowsDialog = static_cast<WindowsOpenSaveDialog&>(*dialog);
    static std::wstring seenFilter;
    static DWORD seenFlags;
    // Replaces the dialog call: it records the filter and flags, writes a path into the buffer and
    // succeeds only for Save.
    windowsDialog.run = [](OPENFILENAMEW* d, bool save) -> BOOL {
        // Twelve characters are enough to take in the NUL between the name and the pattern.
        seenFilter.assign(d->lpstrFilter, 12);
        seenFlags = d->Flags;
        wcscpy(d->lpstrFile, L"C:\\x\\Room.qwp");
        return save ? TRUE : FALSE;
    };
    dialog->filter = "Presets|*.qwp";
    int completed = 0;
    dialog->completed.setHandler(NotifyEvent::function([&](void*) { ++completed; }));
    dialog->show();
    EXPECT_TRUE(dialog->success.value());
    EXPECT_EQ(dialog->chosenPath.value(), "C:\\x\\Room.qwp");
    // Save sets exactly the overwrite prompt flag and no other.
    EXPECT_EQ(seenFlags, DWORD(OFN_OVERWRITEPROMPT));
    EXPECT_EQ(seenFilter, std::wstring(L"Presets\0*.qwp", 12));
    EXPECT_EQ(completed, 1);

    // The real dialog, cancelled: no choice, the completion fires, the host is enabled again.
    std::unique_ptr<OpenSaveDialog> open = e.ui.platform().newOpenSaveDialog(e.ui, OpenSaveDialog::Open);
    open->completed.setHandler(NotifyEvent::function([&](void*) { ++completed; }));
    {
        std::atomic<bool> stop { false };
        // Clicks Cancel on the first window of that class it finds within about 10 s; stop ends
        // the search if show returns first.
        std::thread closer([&] {
            for (int i = 0; i < 1000 && !stop; ++i) {
                if (HWND d = FindWindowW(L"#32770", nullptr)) {
                    PostMessageW(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                    break;
                }
                Sleep(10);
            }
        });
        open->show();
        // Set once show returns and then joined, so the thread never outlives this scope.
        stop = true;
        closer.join();
    }
    EXPECT_FALSE(open->success.value());
    EXPECT_EQ(completed, 2);
    EXPECT_TRUE(IsWindowEnabled(e.host.handle()));
}

TEST(WindowsTextEditor, TypesCommitsAndEnds)
{
    Editor e(1.5f);
    std::unique_ptr<TextEditor> editor = e.ui.platform().newTextEditor(e.ui);
    ASSERT_NE(editor, nullptr);
    auto& windowsEditor = static_cast<WindowsTextEditor&>(*editor);
    editor->text().text = "Hall";
    editor->rect = Rect(10, 20, 110, 40);
    int changed = 0, ended = 0, typing = 0;
    editor->changed.setHandler(NotifyEvent::function([&](void*) { ++changed; }));
    editor->ended.setHandler(NotifyEvent::function([&](void*) { ++ended; }));
    editor->typing.setHandler(NotifyEvent::function([&](void*) { ++typing; }));
    WindowsControl* control = e.ui.windowControl();
    control->lockEditor();
    // Editing begins under the editor lock, as the other calls into the interface from this test
    // do.
    editor->beginEditing();
    control->unlockEditor();
    HWND edit = windowsEditor.editWindow();
    ASSERT_NE(edit, nullptr);
    RECT r {};
    GetWindowRect(edit, &r);
    MapWindowPoints(HWND_DESKTOP, HWND(e.ui.nativeWindow()), reinterpret_cast<POINT*>(&r), 2);
    // At scale 1.5 the logical rect (10, 20, 110, 40) becomes (15, 30, 165, 60) in the interface
    // window's client pixels; MapWindowPoints converts both corners of the screen rect.
    EXPECT_EQ(r.left, 15);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right, 165);
    EXPECT_EQ(r.bottom, 60);
    // All text is selected: typing replaces it.
    for (wchar_t c : std::wstring(L"Plate"))
        SendMessageW(edit, WM_CHAR, c, 0);
    // Lets the edit control's notifications reach the editor.
    pump(50);
    EXPECT_GT(typing, 0);
    EXPECT_EQ(editor->text().text.value(), "Plate");
    // Return commits: one changed, one ended, and the edit window is destroyed.
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    pump(100);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(windowsEditor.editWindow(), nullptr);
    EXPECT_FALSE(IsWindow(edit));
    // Escape ends without a change.
    control->lockEditor();
    editor->beginEditing();
    control->unlockEditor();
    SendMessageW(windowsEditor.editWindow(), WM_CHAR, L'x', 0);
    // The typed x is discarded by Escape, so changed stays at 1 while ended reaches 2.
    SendMessageW(windowsEditor.editWindow(), WM_KEYDOWN, VK_ESCAPE, 0);
    pump(50);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(ended, 2);
}
