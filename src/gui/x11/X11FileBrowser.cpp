/*
 * Implements the modal file dialog as an overlay. The owner sets filter, folder, name and prompt,
 * then attach() sizes the overlay to the root, makes the texts, lays out the rectangles and lists
 * the folder. refresh() rebuilds entries_ and resets selection and scroll. paint() draws from
 * entries_, top_ and selected_, reusing one Text per visible row. Mouse, keys and wheel change
 * selected_, top_ and name_, and accept() or cancel() end in finish(), which detaches once and
 * hands the path to done_.
 */
#include "gui/x11/X11FileBrowser.h"

#include "gui/Canvas.h"
#include "gui/InputTypes.h"
#include "gui/RootControl.h"
#include "gui/UserInterface.h"
#include "gui/x11/CodePoints.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace gui {

namespace fs = std::filesystem;

namespace {

// Alpha 110 shades the whole editor behind the panel.
const Color kDim(0, 0, 0, 110);
const Color kPanelFill(0x26, 0x2B, 0x32);
const Color kPanelEdge(0x55, 0x60, 0x6C);
const Color kListFill(0x14, 0x17, 0x1B);
const Color kSelection(0x2F, 0x6F, 0x94);
const Color kButtonFill(0x34, 0x3B, 0x45);
const Color kLabel(0xE6, 0xEA, 0xEE);
const Color kFolderMark(0xE8, 0xA0, 0x3C);
const Color kMuted(0x9A, 0xA6, 0xB2);

// The unsigned cast keeps bytes above 0x7F from reaching tolower as negative values.
std::string lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "*.qwp" against a lower-case name; "*" and "*.*" admit everything.
bool matches(const std::string& pattern, const std::string& name)
{
    if (pattern == "*" || pattern == "*.*")
        return true;
    // A leading star matches by suffix: for "*.qwp" the name's last four characters are compared
    // with the pattern after the star. So "a.qwp" matches and "qwp" is too short. Any other
    // pattern must equal the whole name; inner stars are not wildcards.
    if (pattern.size() > 1 && pattern[0] == '*')
        return name.size() >= pattern.size() - 1
            && name.compare(name.size() - (pattern.size() - 1), std::string::npos, pattern, 1, std::string::npos) == 0;
    return name == pattern;
}

// Centres the text in r; a null text draws nothing.
void drawCentred(Canvas& canvas, Text* text, const Rect& r)
{
    if (text != nullptr)
        text->draw(
            canvas, r.left + (r.width() - text->width()) * 0.5f, r.top + (r.height() - text->height()) * 0.5f, 255);
}

} // namespace

// Button labels are fixed by the mode here, but the title is made in attach(), so a later
// setPrompt still takes effect.
X11FileBrowser::X11FileBrowser(UserInterface& ui, Mode mode, std::function<void(const std::string&)> done)
    : X11Overlay(ui)
    , mode_(mode)
    , done_(std::move(done))
{
    upLabel_ = makeText("Up", 9, false);
    cancelLabel_ = makeText("Cancel", 9, false);
    acceptLabel_ = makeText(mode == SaveFile ? "Save" : mode == ChooseFolder ? "Choose" : "Open", 9, true);
    prompt_ = mode == SaveFile ? "Save as" : mode == ChooseFolder ? "Choose a folder" : "Open";
}

X11FileBrowser::~X11FileBrowser()
{
    detach();
}

// The platform may return no text object; callers check for null, and that text is then not drawn.
std::unique_ptr<Text> X11FileBrowser::makeText(const std::string& content, float points, bool bold)
{
    std::unique_ptr<Text> t = userInterface().platform().newText(userInterface());
    if (t != nullptr) {
        t->fontSize = points;
        t->bold = bold;
        t->textColor = kLabel;
        t->text = content;
    }
    return t;
}

void X11FileBrowser::setFilter(const std::string& filter)
{
    patterns_.clear();
    // The patterns of the first description: "Presets|*.qwp;*.fxp|All files|*.*".
    const std::size_t bar = filter.find('|');
    // With no bar the pattern list stays empty, and every file is admitted.
    if (bar == std::string::npos)
        return;
    // Takes the text between the first two bars. With no second bar, find gives npos, the length
    // wraps and substr takes the rest. E.g. "Presets|*.QWP; *.fxp|All|*.*" gives "*.qwp" and
    // "*.fxp".
    const std::string list = filter.substr(bar + 1, filter.find('|', bar + 1) - bar - 1);
    std::size_t start = 0;
    // Running while start <= size takes the piece after the last semicolon. Empty pieces are
    // skipped, and only leading spaces are trimmed.
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        std::string p = lower(list.substr(start, end - start));
        p.erase(0, p.find_first_not_of(' '));
        if (!p.empty())
            patterns_.push_back(p);
        start = end + 1;
    }
}

void X11FileBrowser::setPrompt(const std::string& prompt)
{
    if (!prompt.empty())
        prompt_ = prompt;
}

void X11FileBrowser::setName(const std::string& name)
{
    name_ = name;
    if (nameText_ != nullptr)
        nameText_->text = shownName(name_);
}

void X11FileBrowser::setFolder(const std::string& folder)
{
    std::error_code error;
    // A relative folder is made absolute against the working directory; an error from is_directory
    // counts as not a folder.
    if (!folder.empty() && fs::is_directory(fs::path(folder), error)) {
        folder_ = fs::absolute(fs::path(folder), error).lexically_normal();
    } else if (const char* home = std::getenv("HOME"); home != nullptr && fs::is_directory(fs::path(home), error)) {
        folder_ = fs::path(home);
    } else {
        folder_ = "/";
    }
}

bool X11FileBrowser::admits(const std::string& name) const
{
    if (patterns_.empty())
        return true;
    const std::string n = lower(name);
    return std::any_of(patterns_.begin(), patterns_.end(), [&](const std::string& p) { return matches(p, n); });
}

std::string X11FileBrowser::shownName(const std::string& name)
{
    std::u32string points = toCodePoints(name);
    if (points.empty() && !name.empty()) {
        // Not UTF-8: ASCII as itself, every other byte as the replacement character.
        for (unsigned char c : name)
            points.push_back(c < 0x80 ? char32_t(c) : U'\uFFFD');
    }
    // C0 controls, DEL and C1 controls (0x80 to 0x9F) become U+FFFD so a name cannot break lines
    // in the list.
    for (char32_t& c : points)
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
            c = U'\uFFFD';
    return fromCodePoints(points);
}

void X11FileBrowser::attach(RootControl& root)
{
    // A folder never set falls back to home or "/".
    if (folder_.empty())
        setFolder({});
    setFrame(root.bounds());
    showOver(root);
    title_ = makeText(prompt_, 10, true);
    pathText_ = makeText({}, 8, false);
    if (pathText_ != nullptr) {
        pathText_->textColor = kMuted;
        pathText_->lineStyle = Text::Ellipsis;
    }
    // Only saving has a name text; otherwise nameText_ stays null and setName just stores name_.
    if (mode_ == SaveFile)
        nameText_ = makeText(shownName(name_), 9, false);
    note_ = makeText({}, 9, false);
    if (note_ != nullptr)
        note_->textColor = kMuted;
    layout();
    refresh();
}

void X11FileBrowser::layout()
{
    const Rect all = bounds();
    // The panel is at most 520 by 380 and 8 pixels short of the root each way. E.g. an 800x600
    // root gives left 140 and top 110, and buttonTop 454. The list then runs from 168 to 444, or
    // to 410 when saving, which gives 15 or 13 rows of 18 pixels.
    const float width = std::min(kWidth, all.width() - 8), height = std::min(kHeight, all.height() - 8);
    const float left = std::floor(all.left + (all.width() - width) * 0.5f);
    const float top = std::floor(all.top + (all.height() - height) * 0.5f);
    panel_ = { left, top, left + width, top + height };
    path_ = { left + 14, top + 36, panel_.right - 14, top + 52 };
    const float buttonTop = panel_.bottom - 12 - 24;
    accept_ = { panel_.right - 14 - 84, buttonTop, panel_.right - 14, buttonTop + 24 };
    cancel_ = accept_.offset(-94, 0);
    up_ = { left + 14, buttonTop, left + 14 + 60, buttonTop + 24 };
    const float listBottom = mode_ == SaveFile ? buttonTop - 44 : buttonTop - 10;
    // The list keeps at least one row height even in a tiny root.
    list_ = { left + 14, top + 58, panel_.right - 14, std::max(top + 58 + kRowHeight, listBottom) };
    nameField_ = { left + 14, listBottom + 10, panel_.right - 14, listBottom + 34 };
    if (pathText_ != nullptr)
        pathText_->wrapWidth = path_.width();
    // Row texts are rebuilt to match visibleRows(), each ellipsised 30 pixels short of the list
    // width to leave room for the folder mark.
    rows_.clear();
    for (int i = 0; i < visibleRows(); ++i) {
        rows_.push_back(makeText({}, 9, false));
        if (rows_.back() != nullptr) {
            rows_.back()->lineStyle = Text::Ellipsis;
            rows_.back()->wrapWidth = list_.width() - 30;
        }
    }
}

int X11FileBrowser::visibleRows() const
{
    // Whole rows only, never fewer than one.
    return std::max(1, int(list_.height() / kRowHeight));
}

void X11FileBrowser::refresh()
{
    entries_.clear();
    std::error_code error;
    fs::directory_iterator it(folder_, fs::directory_options::skip_permission_denied, error);
    // Only a failure to open marks the folder unreadable; an error while iterating just ends the
    // listing with what was read.
    unreadable_ = bool(error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Names starting with a dot are treated as hidden.
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code typeError;
        // Links count as what they point to; broken links and other kinds are left out.
        const bool folder = fs::is_directory(it->path(), typeError);
        if (!folder && (mode_ == ChooseFolder || !fs::is_regular_file(it->path(), typeError) || !admits(name)))
            continue;
        entries_.push_back({ name, folder });
    }
    // Folders come first, then a case-insensitive order; the byte compare breaks ties so "a" and
    // "A" keep a fixed order.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        if (a.folder != b.folder)
            return a.folder;
        const std::string la = lower(a.name), lb = lower(b.name);
        return la != lb ? la < lb : a.name < b.name;
    });
    // Selection and scroll referred to the old listing.
    selected_ = -1;
    listActive_ = false;
    top_ = 0;
    if (pathText_ != nullptr)
        pathText_->text = shownName(folder_.string());
    if (note_ != nullptr)
        note_->text = unreadable_ ? "This folder cannot be read." : entries_.empty() ? "Nothing to show here." : "";
    invalidateAll();
}

void X11FileBrowser::select(int index)
{
    if (entries_.empty())
        return;
    // The clamp keeps Up at the first row and Down at the last; selecting a file while saving
    // copies its name into the field.
    selected_ = std::clamp(index, 0, int(entries_.size()) - 1);
    listActive_ = true;
    if (mode_ == SaveFile && !entries_[std::size_t(selected_)].folder)
        setName(entries_[std::size_t(selected_)].name);
    scrollToSelection();
    invalidate(list_);
    invalidate(nameField_);
}

void X11FileBrowser::scrollToSelection()
{
    // Scrolls only as far as needed: with 15 rows and top_ 0, selecting 20 sets top_ to 6, making
    // it the last row shown.
    if (selected_ < top_)
        top_ = selected_;
    if (selected_ >= top_ + visibleRows())
        top_ = selected_ - visibleRows() + 1;
}

void X11FileBrowser::enter(const fs::path& folder)
{
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return;
    folder_ = folder.lexically_normal();
    refresh();
}

void X11FileBrowser::goUp()
{
    // "/" has no relative part, so Up stops there.
    if (folder_.has_relative_path())
        enter(folder_.parent_path());
}

void X11FileBrowser::accept()
{
    const Entry* entry = selected_ >= 0 ? &entries_[std::size_t(selected_)] : nullptr;
    if (mode_ == ChooseFolder) {
        // The selected folder, or the folder shown.
        const fs::path chosen = entry != nullptr ? folder_ / entry->name : folder_;
        std::string path = chosen.string();
        // Folder results end in "/"; "/" itself stays as it is.
        if (path.empty() || path.back() != '/')
            path += '/';
        finish(path);
        return;
    }
    // A folder chosen in the list opens (when saving: unless a name was typed since).
    if (entry != nullptr && entry->folder && (mode_ == OpenFile || listActive_ || name_.empty())) {
        enter(folder_ / entry->name);
        return;
    }
    if (mode_ == OpenFile) {
        if (entry != nullptr)
            finish((folder_ / entry->name).string());
        return;
    }
    // Saving: a plain name inside the folder shown, with the default extension when it has none.
    std::string name = name_;
    // An empty name, ".", "..", or one with a slash or NUL is refused silently, and the dialog
    // stays open.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos
        || name.find('\0') != std::string::npos)
        return;
    // E.g. "bass" with extension "qwp" becomes "bass.qwp"; "bass.fxp" keeps its own extension.
    if (!extension_.empty() && fs::path(name).extension().empty())
        name += "." + extension_;
    finish((folder_ / name).string());
}

void X11FileBrowser::cancel()
{
    finish({});
}

void X11FileBrowser::finish(const std::string& path)
{
    // Guarded so done_ runs once; detaching comes before the callback, so nothing here runs after
    // it.
    if (finished_)
        return;
    finished_ = true;
    detach();
    if (done_)
        done_(path);
}

void X11FileBrowser::paint(Canvas& canvas)
{
    // Drawn back to front: the shade, the panel with a one-pixel edge, the texts, the rows from
    // top_, the note, the name field, then the buttons.
    canvas.fillRect(bounds(), kDim);
    canvas.fillRect(panel_, kPanelEdge);
    canvas.fillRect({ panel_.left + 1, panel_.top + 1, panel_.right - 1, panel_.bottom - 1 }, kPanelFill);
    if (title_ != nullptr)
        title_->draw(canvas, panel_.left + 14, panel_.top + 12, 255);
    if (pathText_ != nullptr)
        pathText_->draw(canvas, path_.left, path_.top, 255);
    canvas.fillRect(list_, kListFill);
    for (int i = 0; i < int(rows_.size()) && top_ + i < int(entries_.size()); ++i) {
        const Entry& e = entries_[std::size_t(top_ + i)];
        const Rect r { list_.left, list_.top + float(i) * kRowHeight, list_.right,
            list_.top + float(i + 1) * kRowHeight };
        if (top_ + i == selected_)
            canvas.fillRect(r, kSelection);
        if (e.folder)
            canvas.fillRect({ r.left + 8, r.top + 5, r.left + 20, r.bottom - 4 }, kFolderMark);
        if (Text* t = rows_[std::size_t(i)].get()) {
            // Row texts are set to the entry they show on each paint, since scrolling changes it.
            t->text = shownName(e.name);
            t->draw(canvas, r.left + 28, r.top + std::max(0.0f, (kRowHeight - t->height()) * 0.5f), 255);
        }
    }
    if (note_ != nullptr && !note_->text.value().empty())
        note_->draw(canvas, list_.left + 10, list_.top + 8, 255);
    if (mode_ == SaveFile) {
        canvas.fillRect(nameField_, kPanelEdge);
        canvas.fillRect(
            { nameField_.left + 1, nameField_.top + 1, nameField_.right - 1, nameField_.bottom - 1 }, kListFill);
        if (nameText_ != nullptr) {
            nameText_->draw(canvas, nameField_.left + 6, nameField_.top + 5, 255);
            // The one-pixel caret sits at the rounded end of the name so it lands on a whole
            // pixel.
            const float x = std::round(nameField_.left + 6 + nameText_->width());
            canvas.fillRect({ x, nameField_.top + 5, x + 1, nameField_.bottom - 5 }, kLabel);
        }
    }
    canvas.fillRect(up_, kButtonFill);
    drawCentred(canvas, upLabel_.get(), up_);
    canvas.fillRect(cancel_, kButtonFill);
    drawCentred(canvas, cancelLabel_.get(), cancel_);
    canvas.fillRect(accept_, kSelection);
    drawCentred(canvas, acceptLabel_.get(), accept_);
}

void X11FileBrowser::mouseDown(int button, const Point& point, int flags)
{
    Control::mouseDown(button, point, flags);
    if (button != LeftButton)
        return;
    if (accept_.contains(point)) {
        accept();
    } else if (cancel_.contains(point)) {
        cancel();
    } else if (up_.contains(point)) {
        goUp();
    } else if (list_.contains(point)) {
        // E.g. a click 40 pixels into the list with top_ 3 gives row 5; rows past the last entry
        // are ignored.
        const int row = top_ + int((point.y - list_.top) / kRowHeight);
        if (row < int(entries_.size())) {
            // A double click accepts only on the row already selected, so the first click of the
            // pair selects it.
            const bool again = row == selected_ && (flags & DoubleClickFlag) != 0;
            select(row);
            if (again)
                accept();
        }
    }
}

bool X11FileBrowser::keyPressed(int code, char32_t character)
{
    // Every key is reported as handled while the dialog shows.
    switch (code) {
    case KeyEscape:
        cancel();
        break;
    case KeyUp:
        // With nothing selected, Up picks the first row.
        select(selected_ < 0 ? 0 : selected_ - 1);
        break;
    case KeyDown:
        select(selected_ + 1);
        break;
    case KeyHome:
        select(0);
        break;
    case KeyEnd:
        select(int(entries_.size()) - 1);
        break;
    case KeyCharacter:
        // Accepting may end the dialog, whose owner may delete this layer: nothing follows it.
        if (character == U'\r' || character == U'\n') {
            accept();
            return true;
        } else if (character == 8) {
            if (mode_ == SaveFile) {
                listActive_ = false;
                std::u32string points = toCodePoints(name_);
                if (!points.empty())
                    points.pop_back();
                setName(fromCodePoints(points));
            } else {
                goUp();
            }
        } else if (mode_ == SaveFile && character >= 0x20 && character != 0x7F && character != U'/') {
            setName(name_ + fromCodePoints(std::u32string(1, character)));
            listActive_ = false;
        }
        invalidate(nameField_);
        break;
    default:
        break;
    }
    return true;
}

bool X11FileBrowser::wheelHandler(int phase, const Point& point, int flags, const Point& step, const Point& scroll)
{
    // Phase 0 is consumed without scrolling; other phases take the base handling.
    if (phase == 0)
        return true;
    return Control::wheelHandler(phase, point, flags, step, scroll);
}

bool X11FileBrowser::wheelStep(const Point&, int, float value, int)
{
    // Each wheel unit moves three rows, clamped so the last page stays full; e.g. 40 entries and
    // 15 rows let top_ run from 0 to 25.
    const int most = std::max(0, int(entries_.size()) - visibleRows());
    top_ = std::clamp(top_ - int(std::lround(value * 3)), 0, most);
    invalidate(list_);
    return true;
}

} // namespace gui
