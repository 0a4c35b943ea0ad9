#pragma once
// A platform for headless tests of the controls: a text that measures by a fixed advance and draws a
// box per character, a popup menu that picks a scripted command, a text editor whose "box" is a string
// the test types into, dialogs that answer as scripted, a clipboard and a message-box log.

#include "gui/Bitmap.h"
#include "gui/OpenSaveDialog.h"
#include "gui/PopupMenu.h"
#include "gui/SelectFolderDialog.h"
#include "gui/Text.h"
#include "gui/TextEditor.h"
#include "gui/UserInterface.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testui {

// Each character advances fontSize / 2 logical pixels; a line is fontSize x 1.5 high (8 points: 4 x 12).
// Ellipsis cuts whole characters and ends in "..."; word wrap breaks at spaces (or inside a long word).
class FakeText : public gui::Text, public gui::DeviceBacking::BackingScaleListener
{
public:
    explicit FakeText(gui::UserInterface& ui);
    ~FakeText() override;

    float advance() const { return fontSize / 2.0f; }
    float lineHeight() const { return fontSize * 1.5f; }
    // The lines as laid out (after cutting or wrapping).
    const std::vector<std::string>& lines();

    gui::Bitmap* image() override;
    float height() override;
    float width() override;

    void propertyChanged(support::AbstractProperty* property) override;
    void backingScaleChanged(float) override { stale_ = true; }

    int renderCount = 0; // times the image was drawn

private:
    void layout();
    gui::UserInterface& ui_;
    gui::Bitmap image_;
    std::vector<std::string> lines_;
    float width_ = 0;
    bool measured_ = false;
    bool stale_ = true;
};

// Opens by recording the entries; then answers `nextCommand` at once (when `answerAtOnce`), or waits
// for the test to call finish.
class ScriptedPopupMenu : public gui::PopupMenu
{
public:
    explicit ScriptedPopupMenu(gui::UserInterface& ui)
        : PopupMenu(ui)
    {
    }
    // The command of the first visible enabled entry whose text equals `text` (0 when none).
    static int commandOf(const std::vector<Entry>& entries, const std::string& text);

    std::vector<Entry> lastEntries;
    gui::Point lastPoint;
    int openCount = 0;
    bool answerAtOnce = true;
    int nextCommand = 0;
    std::string nextText; // when set, the command of this text is chosen instead

protected:
    void open(const std::vector<Entry>& entries, const gui::Point& at) override;
};

class FakeTextEditor : public gui::TextEditor
{
public:
    explicit FakeTextEditor(gui::UserInterface& ui);

    // The user types: the box's text becomes `text` (typing fires).
    void type(const std::string& text)
    {
        box = text;
        textTyped(text);
    }
    // The user presses a key in the box (Enter, Escape, Tab, Shift+Tab as KeyKind).
    void press(int kind) { keyHook(kind); }

    std::string box;
    bool shown = false;
    int moves = 0;

protected:
    void platformShow() override;
    void platformHide() override { shown = false; }
    void platformMove() override { ++moves; }
    void platformReadText() override { text().text = box; }
    void platformSetText(const std::string& value) override { box = value; }
};

class FakeOpenSaveDialog : public gui::OpenSaveDialog
{
public:
    FakeOpenSaveDialog(Mode mode, std::string answer)
        : OpenSaveDialog(mode)
        , answer_(std::move(answer))
    {
    }
    void show() override;

private:
    std::string answer_;
};

class FakeFolderDialog : public gui::SelectFolderDialog
{
public:
    explicit FakeFolderDialog(std::string answer)
        : answer_(std::move(answer))
    {
    }
    void show() override;

private:
    std::string answer_;
};

class FakePlatform : public gui::UserInterface::PlatformDelegate
{
public:
    std::unique_ptr<gui::OpenSaveDialog> newOpenSaveDialog(gui::UserInterface& ui, int mode) override;
    std::unique_ptr<gui::PopupMenu> newPopupMenu(gui::UserInterface& ui) override;
    std::unique_ptr<gui::SelectFolderDialog> newFolderDialog(gui::UserInterface& ui) override;
    std::unique_ptr<gui::Text> newText(gui::UserInterface& ui) override;
    std::unique_ptr<gui::TextEditor> newTextEditor(gui::UserInterface& ui) override;
    std::string readClipboardText() override { return clipboard; }
    void writeClipboardText(const std::string& text) override { clipboard = text; }
    void messageBox(const std::string& text, int flags, std::function<void()> onOK) override;

    // Every popup menu and editor made, for the test to script (owned by their callers).
    std::vector<ScriptedPopupMenu*> menus;
    std::vector<FakeTextEditor*> editors;
    // The command the next menus answer with, and whether they answer at once.
    int menuCommand = 0;
    bool menuAnswersAtOnce = true;
    std::string dialogAnswer; // empty: cancelled
    std::string clipboard;
    struct Message
    {
        std::string text;
        int flags;
    };
    std::vector<Message> messages;
    gui::MessageBoxResult messageAnswer = gui::MessageBoxOK;

    ScriptedPopupMenu* lastMenu() const { return menus.empty() ? nullptr : menus.back(); }
    FakeTextEditor* lastEditor() const { return editors.empty() ? nullptr : editors.back(); }
};

} // namespace testui
