/*
 * The editor keeps an X11EditBox as an overlay over its rectangle while text is being edited. The
 * box holds the value as code points, with a caret and an anchor whose minimum and maximum bound
 * the selection. It draws the value through one Text object (shown_) and measures caret offsets
 * with a second, single-line one (measure_). Every edit runs replaceSelection, then changed, then
 * moveCaret, and ends by reporting the new text to the editor through textTyped. Only word-wrapped
 * text laid out by X11Text has several lines; every other style is treated as one line.
 */
#include "gui/x11/X11TextEditor.h"

#include "gui/Canvas.h"
#include "gui/InputTypes.h"
#include "gui/RootControl.h"
#include "gui/UserInterface.h"
#include "gui/x11/CodePoints.h"
#include "gui/x11/X11Text.h"

#include <cmath>

namespace gui {

namespace {

// Three box colours: the fill, the one-pixel frame when the editor is framed, and the band behind
// selected text.
const Color kBoxFill(0x10, 0x13, 0x17);
const Color kBoxEdge(0x4F, 0xB3, 0xE8);
const Color kSelection(0x2F, 0x6F, 0x94);

} // namespace

// The editor's own Text comes from the platform's newText; the edit box later copies its style and
// reads and writes its text property.
X11TextEditor::X11TextEditor(UserInterface& ui)
    : TextEditor(ui, ui.platform().newText(ui))
{
}

X11TextEditor::~X11TextEditor()
{
    if (box_ != nullptr)
        box_->detach();
}

// Does nothing without a root control or while a box already exists, so a repeated show keeps the
// current caret and selection; a new box starts with the whole current text selected.
void X11TextEditor::platformShow()
{
    RootControl* root = userInterface().rootControl();
    if (root == nullptr || box_ != nullptr)
        return;
    box_ = std::make_unique<X11EditBox>(userInterface(), *this);
    box_->setFrame(rect.value());
    box_->attach(*root);
    box_->setValue(text().text.value(), true);
}

// The box is detached but not freed: it moves to retired_, and the box retired before it moves to
// retiredEarlier_. Only the box retired two hides earlier is destroyed, so a box whose own key or
// mouse handler triggered the hide is still alive when that handler returns.
void X11TextEditor::platformHide()
{
    if (box_ == nullptr)
        return;
    box_->detach();
    // retired_ must be moved out before box_ moves into it; the other order would destroy the box
    // retired by the previous hide at once.
    retiredEarlier_ = std::move(retired_);
    retired_ = std::move(box_);
}

void X11TextEditor::platformMove()
{
    if (box_ != nullptr)
        box_->setFrame(rect.value());
}

void X11TextEditor::platformReadText()
{
    // While no box exists, the editor's text property keeps its last value.
    if (box_ != nullptr)
        text().text = box_->utf8();
}

void X11TextEditor::platformSetText(const std::string& value)
{
    // selectAll is false, so the caret goes to the end of the new value with nothing selected.
    if (box_ != nullptr)
        box_->setValue(value, false);
}

X11EditBox::X11EditBox(UserInterface& ui, X11TextEditor& editor)
    : X11Overlay(ui)
    , editor_(editor)
    , shown_(ui.platform().newText(ui))
    , measure_(ui.platform().newText(ui))
{
    opaque = true;
    // The shown text takes the editor's style but starts empty. Any style other than word wrap
    // becomes a single line with no wrap width, so only word-wrapped text ever yields several
    // lines for lineStarts.
    if (shown_ != nullptr) {
        shown_->copyStyle(editor.text());
        shown_->text = std::string();
        if (shown_->lineStyle.value() != Text::WordWrap) {
            shown_->lineStyle = Text::SingleLine;
            shown_->wrapWidth = 0;
        }
    }
    if (measure_ != nullptr) {
        // The measurer copies the shown style but is always one unwrapped line, so its width is
        // the plain advance of a run of text; xOf relies on that.
        measure_->copyStyle(*shown_);
        measure_->lineStyle = Text::SingleLine;
        measure_->wrapWidth = 0;
    }
}

X11EditBox::~X11EditBox()
{
    detach();
}

void X11EditBox::attach(RootControl& root)
{
    showOver(root);
}

std::string X11EditBox::utf8() const
{
    return fromCodePoints(value_);
}

void X11EditBox::setValue(const std::string& utf8, bool selectAll)
{
    // The caret goes to the end (a value of 5 code points puts it at 5). With selectAll the anchor
    // is 0, so the selection covers the whole value; without it the selection is empty. scroll_
    // restarts at 0.
    value_ = toCodePoints(utf8);
    caret_ = int(value_.size());
    anchor_ = selectAll ? 0 : caret_;
    scroll_ = 0;
    if (shown_ != nullptr)
        shown_->text = utf8;
    invalidateAll();
}

std::vector<int> X11EditBox::lineStarts()
{
    // Line starts exist only when shown_ is an X11Text in word wrap; any other Text gives the
    // single start 0.
    auto* wrapped = dynamic_cast<X11Text*>(shown_.get());
    if (wrapped == nullptr || shown_->lineStyle.value() != Text::WordWrap)
        return { 0 };
    std::vector<int> starts = wrapped->lineStarts();
    // An empty layout still yields {0}, because callers index starts[0] without checking.
    if (starts.empty())
        starts.push_back(0);
    return starts;
}

int X11EditBox::lineOf(int index, const std::vector<int>& starts) const
{
    int line = 0;
    while (line + 1 < int(starts.size()) && starts[std::size_t(line) + 1] <= index)
        ++line;
    return line;
}

float X11EditBox::xOf(int index, int lineStart)
{
    // Positions at or before the line start, or a box without a measurer, sit at x 0.
    if (measure_ == nullptr || index <= lineStart)
        return 0;
    // Each call lays out the prefix of the line from lineStart up to index, so every xOf costs one
    // text measurement.
    measure_->text = fromCodePoints(value_.substr(std::size_t(lineStart), std::size_t(index - lineStart)));
    return measure_->width();
}

Point X11EditBox::placeOf(int index)
{
    const std::vector<int> starts = lineStarts();
    const int line = lineOf(index, starts);
    // y is a line number, not pixels; paint multiplies it by lineHeight.
    return { xOf(index, starts[std::size_t(line)]), float(line) };
}

float X11EditBox::lineHeight()
{
    // With no measurer the line height falls back to 12 logical pixels.
    if (measure_ == nullptr)
        return 12;
    // An empty single-line text is measured, and the Text comment says it is as high as one line.
    measure_->text = "";
    return measure_->height();
}

float X11EditBox::textTop()
{
    const float line = lineHeight();
    // All lines are centred vertically, but the first line never starts above kPadding. For a box
    // 30 high and one 14-pixel line, the top is (30 - 14) / 2 = 8; for three such lines (42) the
    // result is negative, so 3 is used.
    const float all = shown_ != nullptr ? std::max(line, shown_->height()) : line;
    return std::max(kPadding, (bounds().height() - all) * 0.5f);
}

int X11EditBox::indexAt(const Point& point)
{
    const std::vector<int> starts = lineStarts();
    const int lines = int(starts.size());
    // With one line the y of the point is ignored. Otherwise the row comes from its distance below
    // textTop, clamped to the existing lines; the divisor is at least 1 so a zero line height
    // cannot divide by zero.
    const int line = lines == 1
        ? 0
        : std::clamp(int(std::floor((point.y - textTop()) / std::max(1.0f, lineHeight()))), 0, lines - 1);
    const int first = starts[std::size_t(line)];
    // The line's last position: before the line feed or the spaces that end it.
    int last = line + 1 < lines ? starts[std::size_t(line) + 1] : int(value_.size());
    // The break characters are removed only on lines that have a successor. A click past their end
    // then stays on this line instead of landing on the next line's start, which lineOf would
    // count as the next line.
    if (line + 1 < lines)
        while (last > first && (value_[std::size_t(last) - 1] == U' ' || value_[std::size_t(last) - 1] == U'\n'))
            --last;
    // The point is converted to text coordinates by removing the left padding and adding back the
    // horizontal scroll.
    const float target = point.x - kPadding + scroll_;
    int best = first;
    float bestDistance = std::fabs(target);
    // Linear search over every caret position of the line. A position replaces the best one only
    // when strictly closer, so on a tie the earlier position wins.
    for (int i = first + 1; i <= last; ++i) {
        const float d = std::fabs(xOf(i, first) - target);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void X11EditBox::moveCaret(int index, bool extend)
{
    // The index is clamped to 0..size, so callers may pass caret_ - 1 or caret_ + 1 at the ends.
    // Without extend the anchor follows and the selection collapses.
    caret_ = std::clamp(index, 0, int(value_.size()));
    if (!extend)
        anchor_ = caret_;
    // Keep the caret inside the box (wrapped text never runs past its edge).
    const float inner = std::max(1.0f, bounds().width() - 2 * kPadding);
    const float x = placeOf(caret_).x;
    // Wrapped text never scrolls. A single line shifts only as far as needed: with inner width
    // 100, a caret at x 130 and scroll 0, scroll becomes 30; a later caret at x 20 sets scroll
    // back to 20.
    if (lineStarts().size() > 1)
        scroll_ = 0;
    else if (x - scroll_ > inner)
        scroll_ = x - inner;
    else if (x < scroll_)
        scroll_ = x;
    invalidateAll();
}

void X11EditBox::replaceSelection(const std::u32string& with)
{
    const int start = selectionStart();
    // With an empty selection this inserts at the caret; the caret and anchor both end just after
    // the inserted text.
    value_.replace(std::size_t(start), std::size_t(selectionEnd() - start), with);
    anchor_ = caret_ = start + int(with.size());
    changed();
}

void X11EditBox::changed()
{
    const std::string text = utf8();
    // shown_ must hold the new text before moveCaret, because lineStarts and placeOf read the
    // layout of shown_.
    if (shown_ != nullptr)
        shown_->text = text;
    moveCaret(caret_, true);
    // The editor hears about the change only after the caret and scroll are settled.
    editor_.textTyped(text);
}

void X11EditBox::paint(Canvas& canvas)
{
    const Rect all = bounds();
    // The whole box is filled with the frame colour, and then the inside, inset by one pixel, is
    // filled again. This leaves a one-pixel frame; when the editor is not framed both fills use
    // the same colour.
    canvas.fillRect(all, editor_.framed.value() ? kBoxEdge : kBoxFill);
    canvas.fillRect({ all.left + 1, all.top + 1, all.right - 1, all.bottom - 1 }, kBoxFill);
    const float line = lineHeight();
    const float top = textTop();
    const float left = kPadding - scroll_;
    // Bands are drawn before the text so the glyphs stay on top of the selection.
    if (selectionStart() != selectionEnd()) {
        // One band per line the selection touches.
        const std::vector<int> starts = lineStarts();
        const int firstLine = lineOf(selectionStart(), starts);
        const int lastLine = lineOf(selectionEnd(), starts);
        for (int l = firstLine; l <= lastLine; ++l) {
            const int lineStart = starts[std::size_t(l)];
            const int from = std::max(selectionStart(), lineStart);
            const int to = l < lastLine ? starts[std::size_t(l) + 1] : selectionEnd();
            const float x0 = left + xOf(from, lineStart);
            // A line the selection runs past ends at the next line's start measured on this line,
            // and is at least 4 pixels wide, so a selected break or empty line still shows a band.
            const float x1 = l < lastLine ? left + std::max(xOf(to, lineStart), xOf(from, lineStart) + 4)
                                          : left + xOf(to, lineStart);
            const float y = top + float(l) * line;
            // Bands are clipped horizontally to the inside of the frame.
            canvas.fillRect({ std::max(x0, 1.0f), y, std::min(x1, all.right - 1), y + line }, kSelection);
        }
    }
    if (shown_ != nullptr)
        shown_->draw(canvas, left, top, 255);
    const Point caret = placeOf(caret_);
    const float x = std::round(left + caret.x);
    const float y = top + caret.y * line;
    // The one-pixel caret, drawn in the text colour at a rounded x, is left out when it would fall
    // on or outside the frame.
    if (x >= 1 && x < all.right - 1)
        canvas.fillRect({ x, y, x + 1, y + line }, editor_.text().textColor.value());
}

void X11EditBox::mouseDown(int button, const Point& point, int flags)
{
    Control::mouseDown(button, point, flags);
    if (button != LeftButton)
        return;
    // A double click selects the whole value and does not start a drag.
    if ((flags & DoubleClickFlag) != 0) {
        anchor_ = 0;
        moveCaret(int(value_.size()), true);
        return;
    }
    // A press without Shift collapses the selection at the point; with Shift it extends the
    // selection from the current anchor. While dragging_ is set, mouseMoved keeps extending it.
    dragging_ = true;
    moveCaret(indexAt(point), (flags & ShiftKey) != 0);
}

void X11EditBox::mouseMoved(const Point& point, int flags)
{
    Control::mouseMoved(point, flags);
    if (dragging_)
        moveCaret(indexAt(point), true);
}

void X11EditBox::mouseUp(int button, const Point& point, int flags)
{
    Control::mouseUp(button, point, flags);
    if (button == LeftButton)
        dragging_ = false;
}

bool X11EditBox::keyPressed(int code, char32_t character)
{
    // Shift is read from the current modifier state, not from the key event.
    const bool shift = (userInterface().currentModifiers() & ShiftKey) != 0;
    switch (code) {
    // Every branch returns true, so the box consumes every key it receives. Escape goes to the
    // editor first through offerKey, and EscapeKind is sent only when the editor declines it.
    case KeyEscape:
        if (!editor_.offerKey(KeyEscape))
            editor_.keyHook(TextEditor::EscapeKind);
        return true;
    case KeyLeft:
    case KeyRight:
    case KeyUp:
    case KeyDown:
        // Arrows are offered to the editor first. Up and Down otherwise do nothing. Left and Right
        // without Shift collapse an existing selection to its start or end instead of stepping.
        if (editor_.offerKey(code))
            return true;
        if (code == KeyLeft)
            moveCaret(!shift && selectionStart() != selectionEnd() ? selectionStart() : caret_ - 1, shift);
        else if (code == KeyRight)
            moveCaret(!shift && selectionStart() != selectionEnd() ? selectionEnd() : caret_ + 1, shift);
        return true;
    case KeyHome:
        moveCaret(0, shift);
        return true;
    case KeyEnd:
        moveCaret(int(value_.size()), shift);
        return true;
    case KeyDelete:
        // With no selection, the code point after the caret becomes the selection so
        // replaceSelection removes it; at the end of the value the empty selection makes this a
        // no-op.
        if (selectionStart() == selectionEnd() && caret_ < int(value_.size()))
            anchor_ = caret_ + 1;
        replaceSelection({});
        return true;
    case KeyCharacter:
        break;
    default:
        return true;
    }
    switch (character) {
    // Ctrl combinations arrive as control characters: 1 for A, 3 for C, 22 for V and 24 for X.
    case 1: // Ctrl+A
        anchor_ = 0;
        moveCaret(int(value_.size()), true);
        return true;
    case 3: // Ctrl+C
    case 24: // Ctrl+X
        if (selectionStart() != selectionEnd()) {
            userInterface().platform().writeClipboardText(fromCodePoints(
                value_.substr(std::size_t(selectionStart()), std::size_t(selectionEnd() - selectionStart()))));
            if (character == 24)
                replaceSelection({});
        }
        return true;
    case 22: { // Ctrl+V: the clipboard's text; line breaks only where the text wraps
        std::u32string pasted = toCodePoints(userInterface().platform().readClipboardText());
        const bool multiLine = editor_.text().lineStyle.value() == Text::WordWrap;
        std::u32string clean;
        // Control characters are dropped except line feed and tab. A tab becomes a space, and a
        // line feed stays only in word wrap, otherwise it becomes a space. A pasted "a\r\nb"
        // therefore becomes "a\nb" when wrapping and "a b" otherwise.
        for (char32_t c : pasted)
            if (c >= 0x20 && c != 0x7F)
                clean.push_back(c);
            else if (c == U'\n' || c == U'\t')
                clean.push_back(multiLine && c == U'\n' ? U'\n' : U' ');
        replaceSelection(clean);
        return true;
    }
    case 8: // Backspace
        if (selectionStart() == selectionEnd() && caret_ > 0)
            anchor_ = caret_ - 1;
        replaceSelection({});
        return true;
    case 9:
        editor_.keyHook(shift ? TextEditor::ShiftTabKind : TextEditor::TabKind);
        return true;
    // In word wrap, Enter inserts a line feed, and EnterKind is sent in both cases.
    case U'\r':
    case U'\n':
        if (editor_.text().lineStyle.value() == Text::WordWrap)
            replaceSelection(U"\n");
        editor_.keyHook(TextEditor::EnterKind);
        return true;
    default:
        // Any other control character or DEL is swallowed without editing.
        if (character >= 0x20 && character != 0x7F)
            replaceSelection(std::u32string(1, character));
        return true;
    }
}

} // namespace gui
