/*
 * Implements the headless platform: a text laid out from a fixed character width and drawn as one
 * box per character, a popup menu that answers from a script, a text editor backed by a string,
 * dialogs that succeed only when an answer was scripted, and a factory that makes these and logs
 * message boxes. The text caches its work with two flags. measured_ guards the lines and the
 * width, and stale_ guards the image. A property change clears both, while a backing-scale change
 * only makes the image stale.
 */
#include "FakePlatform.h"

#include <algorithm>
#include <cmath>

using namespace support;

namespace testui {

FakeText::FakeText(gui::UserInterface& ui)
    : ui_(ui)
    , image_(&ui.backing())
{
    // The registration lets a scale change mark the image stale; the destructor undoes it.
    ui_.backing().addListener(this);
}

FakeText::~FakeText()
{
    ui_.backing().removeListener(this);
}

void FakeText::propertyChanged(AbstractProperty* property)
{
    measured_ = false;
    stale_ = true;
    Text::propertyChanged(property);
}

void FakeText::layout()
{
    if (measured_)
        return;
    measured_ = true;
    lines_.clear();
    const std::string& t = text.value();
    const float limit = wrapWidth;
    // Characters per line are floor(limit / advance), and at least 1. With no limit or no advance
    // the count is effectively unbounded. For example, fontSize 8 gives an advance of 4, and a
    // wrap width of 30 gives 7 characters.
    const int perLine = limit > 0 && advance() > 0 ? std::max(1, int(std::floor(limit / advance()))) : 1 << 30;
    std::string line;
    auto flush = [&] {
        lines_.push_back(line);
        line.clear();
    };
    if (limit > 0 && lineStyle == WordWrap) {
        std::size_t i = 0;
        // i may reach t.size() so that the last word, which ends at the end of the text, is still
        // handled. Each step takes the text up to the next space or newline.
        while (i <= t.size()) {
            const std::size_t end = std::min(t.find_first_of(" \n", i), t.size());
            std::string word = t.substr(i, end - i);
            // With 4 characters per line, a 10-character word is emitted as two full lines of 4,
            // and its last 2 characters stay to start the current line.
            while (int(word.size()) > perLine) { // a word longer than a line is cut
                if (!line.empty())
                    flush();
                line = word.substr(0, std::size_t(perLine));
                word.erase(0, std::size_t(perLine));
                flush();
            }
            // A word joins the current line with one space only if the result fits; otherwise the
            // line is flushed first. A newline after the word also ends the line.
            const std::size_t needed = line.empty() ? word.size() : line.size() + 1 + word.size();
            if (int(needed) > perLine && !line.empty())
                flush();
            if (!line.empty())
                line += ' ';
            line += word;
            if (end < t.size() && t[end] == '\n')
                flush();
            i = end + 1;
        }
        // An empty text still yields one empty line.
        if (!line.empty() || lines_.empty())
            flush();
    } else {
        for (char c : t) {
            if (c == '\n')
                flush();
            else
                line += c;
        }
        flush();
        // Without word wrap, lines break only at newlines. With Ellipsis, a line longer than
        // perLine keeps perLine - 3 characters plus "...", so at 7 per line "abcdefghij" becomes
        // "abcd...".
        if (limit > 0 && lineStyle == Ellipsis)
            for (std::string& l : lines_)
                if (int(l.size()) > perLine)
                    l = l.substr(0, std::size_t(std::max(0, perLine - 3))) + "...";
    }
    std::size_t widest = 0;
    for (const std::string& l : lines_)
        widest = std::max(widest, l.size());
    // The width is the widest line times the advance. It is capped at the wrap width unless the
    // style is single-line.
    width_ = float(widest) * advance();
    if (limit > 0 && lineStyle != SingleLine)
        width_ = std::min(width_, limit);
}

const std::vector<std::string>& FakeText::lines()
{
    layout();
    return lines_;
}

float FakeText::width()
{
    layout();
    return width_;
}

float FakeText::height()
{
    layout();
    // An empty text still measures one line high.
    return text.value().empty() ? lineHeight() : float(lines_.size()) * lineHeight();
}

gui::Bitmap* FakeText::image()
{
    layout();
    // The image is redrawn only when stale, and renderCount counts those redraws.
    if (!stale_)
        return &image_;
    stale_ = false;
    ++renderCount;
    image_.setLogicalSize(width(), height());
    image_.clear();
    // One box per visible character: the advance less a one-pixel gap, the font size high.
    const gui::Color c = textColor;
    for (std::size_t row = 0; row < lines_.size(); ++row)
        for (std::size_t i = 0; i < lines_[row].size(); ++i)
            if (lines_[row][i] != ' ' && lines_[row][i] != '\t') {
                const float x = float(i) * advance();
                // Each box starts a quarter of the font size below the top of its line.
                const float y = float(row) * lineHeight() + fontSize * 0.25f;
                image_.fillRect({ x, y, x + advance() - 1.0f, y + fontSize }, c);
            }
    return &image_;
}

int ScriptedPopupMenu::commandOf(const std::vector<Entry>& entries, const std::string& text)
{
    // The search is depth first: an entry is checked before its children, and its children before
    // its later siblings. Separators and disabled entries never match. A child search that yields
    // 0 counts as not found.
    for (const Entry& e : entries) {
        if (!e.separator && e.enabled && e.text == text)
            return e.command;
        if (int c = commandOf(e.children, text))
            return c;
    }
    return 0;
}

void ScriptedPopupMenu::open(const std::vector<Entry>& entries, const gui::Point& at)
{
    lastEntries = entries;
    lastPoint = at;
    ++openCount;
    // When answering at once, a scripted text overrides nextCommand, and a text that matches
    // nothing answers 0.
    if (answerAtOnce)
        finish(nextText.empty() ? nextCommand : commandOf(entries, nextText));
}

FakeTextEditor::FakeTextEditor(gui::UserInterface& ui)
    : TextEditor(ui, std::make_unique<FakeText>(ui))
{
}

void FakeTextEditor::platformShow()
{
    shown = true;
    // Showing loads the editor's current text into the box the test types into.
    box = text().text;
}

void FakeOpenSaveDialog::show()
{
    // The dialog succeeds only when an answer was scripted. completed fires in either case, before
    // show returns.
    success = !answer_.empty();
    if (!answer_.empty())
        chosenPath = answer_;
    completed.fire(this);
}

void FakeFolderDialog::show()
{
    success = !answer_.empty();
    if (!answer_.empty())
        folder = answer_;
    completed.fire(this);
}

std::unique_ptr<gui::OpenSaveDialog> FakePlatform::newOpenSaveDialog(gui::UserInterface&, int mode)
{
    return std::make_unique<FakeOpenSaveDialog>(gui::OpenSaveDialog::Mode(mode), dialogAnswer);
}

std::unique_ptr<gui::PopupMenu> FakePlatform::newPopupMenu(gui::UserInterface& ui)
{
    // A menu takes the platform's script as it stands when made, so later changes to menuCommand
    // affect only menus made afterwards.
    auto m = std::make_unique<ScriptedPopupMenu>(ui);
    m->nextCommand = menuCommand;
    m->answerAtOnce = menuAnswersAtOnce;
    menus.push_back(m.get());
    return m;
}

std::unique_ptr<gui::SelectFolderDialog> FakePlatform::newFolderDialog(gui::UserInterface&)
{
    return std::make_unique<FakeFolderDialog>(dialogAnswer);
}

std::unique_ptr<gui::Text> FakePlatform::newText(gui::UserInterface& ui)
{
    return std::make_unique<FakeText>(ui);
}

std::unique_ptr<gui::TextEditor> FakePlatform::newTextEditor(gui::UserInterface& ui)
{
    auto e = std::make_unique<FakeTextEditor>(ui);
    editors.push_back(e.get());
    return e;
}

void FakePlatform::messageBox(const std::string& text, int flags, std::function<void()> onOK)
{
    messages.push_back({ text, flags });
    // The message is logged always, but onOK runs only when the scripted answer is OK.
    if (messageAnswer == gui::MessageBoxOK && onOK)
        onOK();
}

} // namespace testui
