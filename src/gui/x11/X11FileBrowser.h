#pragma once
// The file and folder dialogs on Linux, drawn by the toolkit: a layer over the editor (modal to it,
// like the message box) with a panel that lists one folder (folders first, then the files the
// filter admits; hidden entries left out), the folder's path, a name field when saving, and the
// buttons "Up", "Cancel" and "Open", "Save" or "Choose". A click selects, a double click or Enter
// opens a folder or picks a file, Backspace goes up (edits the name when saving), the wheel and the
// arrow keys move through the list, Escape cancels. Names are shown as text only (bytes that are
// not UTF-8 and control characters as U+FFFD); nothing that is listed is ever run or opened.

#include "gui/Text.h"
#include "gui/x11/X11Overlay.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gui {

class X11FileBrowser : public X11Overlay
{
public:
    enum Mode : int
    {
        OpenFile = 0,
        SaveFile = 1,
        ChooseFolder = 2,
    };
    static constexpr float kWidth = 520;
    static constexpr float kHeight = 380;
    static constexpr float kRowHeight = 18;

    struct Entry
    {
        std::string name; // as the file system has it
        bool folder = false;
    };

    // `done` receives the chosen path ("" when cancelled); folders end with "/".
    X11FileBrowser(UserInterface& ui, Mode mode, std::function<void(const std::string&)> done);
    ~X11FileBrowser() override;

    // "Presets|*.qwp|All files|*.*": the patterns of the first pair are used.
    void setFilter(const std::string& filter);
    void setDefaultExtension(const std::string& extension) { extension_ = extension; }
    void setPrompt(const std::string& prompt);
    void setName(const std::string& name);
    // An existing folder, else the home folder, else "/".
    void setFolder(const std::string& folder);

    void attach(RootControl& root);

    const std::filesystem::path& folder() const { return folder_; }
    const std::vector<Entry>& entries() const { return entries_; }
    int selected() const { return selected_; }
    const std::string& name() const { return name_; }
    // The text a name is shown with.
    static std::string shownName(const std::string& name);
    // Whether the filter admits a file name.
    bool admits(const std::string& name) const;

    void select(int index);
    // Opens the selected folder or picks the selected file (or, when saving, the typed name).
    void accept();
    void cancel();
    void goUp();
    void enter(const std::filesystem::path& folder);

    void paint(Canvas& canvas) override;
    void mouseDown(int button, const Point& point, int flags) override;
    bool keyPressed(int code, char32_t character) override;
    bool wheelHandler(int phase, const Point& point, int flags, const Point& step, const Point& scroll) override;
    bool wheelStep(const Point& point, int flags, float value, int axis) override;

    Rect panel() const { return panel_; }
    Rect acceptButton() const { return accept_; }
    Rect cancelButton() const { return cancel_; }

private:
    void layout();
    void refresh();
    void finish(const std::string& path);
    int visibleRows() const;
    void scrollToSelection();
    std::unique_ptr<Text> makeText(const std::string& content, float points, bool bold);

    Mode mode_;
    std::function<void(const std::string&)> done_;
    std::filesystem::path folder_;
    std::vector<Entry> entries_;
    std::vector<std::string> patterns_; // lower case, "*.qwp"; empty: every file
    std::string extension_;
    std::string prompt_;
    std::string name_;
    bool unreadable_ = false;
    int selected_ = -1;
    bool listActive_ = false; // the last input chose in the list (not typed a name)
    int top_ = 0; // first visible row
    Rect panel_, path_, list_, nameField_, up_, cancel_, accept_;
    std::unique_ptr<Text> title_, pathText_, nameText_, note_, upLabel_, cancelLabel_, acceptLabel_;
    std::vector<std::unique_ptr<Text>> rows_; // per visible row
    bool finished_ = false;
};

// The browser an open/save or folder dialog shows. A browser is taken down from inside its own
// handler, which may still be running (a handler may even show again): the last two are kept until
// the next ones retire.
class X11DialogBrowser
{
public:
    explicit X11DialogBrowser(UserInterface& ui)
        : ui_(ui)
    {
    }

    // A new browser of `mode` for the dialog to set up and then `attach`; `chosen` receives the path
    // ("" when cancelled) once the browser is taken down. Null while one shows; without an editor to
    // show over, `chosen("")` is called at once and null returned.
    X11FileBrowser* open(X11FileBrowser::Mode mode, std::function<void(const std::string&)> chosen);
    void attach();
    // The browser while it shows, else null.
    X11FileBrowser* current() const { return browser_.get(); }

private:
    UserInterface& ui_;
    std::unique_ptr<X11FileBrowser> browser_;
    std::unique_ptr<X11FileBrowser> retired_;
    std::unique_ptr<X11FileBrowser> retiredEarlier_;
};

} // namespace gui
