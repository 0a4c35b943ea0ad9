#include "gui/x11/X11TextEditor.h"

#include "gui/Canvas.h"
#include "gui/InputTypes.h"
#include "gui/RootControl.h"
#include "gui/UserInterface.h"
#include "gui/x11/CodePoints.h"

#include <cmath>

namespace gui {

namespace {

const Color kBoxFill(0x10, 0x13, 0x17);
const Color kBoxEdge(0x4F, 0xB3, 0xE8);
const Color kSelection(0x2F, 0x6F, 0x94);

} // namespace

X11TextEditor::X11TextEditor(UserInterface& ui)
    : TextEditor(ui, ui.platform().newText(ui))
{
}

X11TextEditor::~X11TextEditor()
{
    if (box_ != nullptr)
        box_->detach();
}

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

void X11TextEditor::platformHide()
{
    if (box_ == nullptr)
        return;
    box_->detach();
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
    if (box_ != nullptr)
        text().text = box_->utf8();
}

void X11TextEditor::platformSetText(const std::string& value)
{
    if (box_ != nullptr)
        box_->setValue(value, false);
}

X11EditBox::X11EditBox(UserInterface& ui, X11TextEditor& editor)
    : Control(ui)
    , editor_(editor)
    , shown_(ui.platform().newText(ui))
    , measure_(ui.platform().newText(ui))
{
    opaque = true;
    if (shown_ != nullptr) {
        shown_->copyStyle(editor.text());
        shown_->text = std::string();
        if (shown_->lineStyle.value() != Text::WordWrap) {
            shown_->lineStyle = Text::SingleLine;
            shown_->wrapWidth = 0;
        }
    }
    if (measure_ != nullptr) {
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
    savedFocus_ = root.focusChild();
    parent = &root;
    root.setFocusChild(this);
}

void X11EditBox::detach()
{
    Control* root = parent;
    if (root == nullptr)
        return;
    if (RootControl* r = this->root(); r != nullptr && r->capturedControl() == this)
        r->setCapture(nullptr);
    setCaptureState(0);
    parent = nullptr;
    const auto& children = root->children();
    if (savedFocus_ != nullptr && std::find(children.begin(), children.end(), savedFocus_) != children.end())
        root->setFocusChild(savedFocus_);
    savedFocus_ = nullptr;
}

std::string X11EditBox::utf8() const
{
    return fromCodePoints(value_);
}

void X11EditBox::setValue(const std::string& utf8, bool selectAll)
{
    value_ = toCodePoints(utf8);
    caret_ = int(value_.size());
    anchor_ = selectAll ? 0 : caret_;
    scroll_ = 0;
    if (shown_ != nullptr)
        shown_->text = utf8;
    invalidateAll();
}

float X11EditBox::xOf(int index)
{
    if (measure_ == nullptr || index <= 0)
        return 0;
    measure_->text = fromCodePoints(value_.substr(0, std::size_t(index)));
    return measure_->width();
}

int X11EditBox::indexAt(float x)
{
    const float target = x - kPadding + scroll_;
    int best = 0;
    float bestDistance = std::fabs(target);
    for (int i = 1; i <= int(value_.size()); ++i) {
        const float d = std::fabs(xOf(i) - target);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void X11EditBox::moveCaret(int index, bool extend)
{
    caret_ = std::clamp(index, 0, int(value_.size()));
    if (!extend)
        anchor_ = caret_;
    // Keep the caret inside the box.
    const float inner = std::max(1.0f, bounds().width() - 2 * kPadding);
    const float x = xOf(caret_);
    if (x - scroll_ > inner)
        scroll_ = x - inner;
    if (x < scroll_)
        scroll_ = x;
    invalidateAll();
}

void X11EditBox::replaceSelection(const std::u32string& with)
{
    const int start = selectionStart();
    value_.replace(std::size_t(start), std::size_t(selectionEnd() - start), with);
    anchor_ = caret_ = start + int(with.size());
    changed();
}

void X11EditBox::changed()
{
    const std::string text = utf8();
    if (shown_ != nullptr)
        shown_->text = text;
    moveCaret(caret_, true);
    editor_.textTyped(text);
}

void X11EditBox::paint(Canvas& canvas)
{
    const Rect all = bounds();
    canvas.fillRect(all, editor_.framed.value() ? kBoxEdge : kBoxFill);
    canvas.fillRect({ all.left + 1, all.top + 1, all.right - 1, all.bottom - 1 }, kBoxFill);
    const float lineHeight = shown_ != nullptr && measure_ != nullptr ? (measure_->text = "", measure_->height()) : 12;
    const float top = std::max(kPadding, (all.height() - lineHeight) * 0.5f);
    const float left = kPadding - scroll_;
    if (selectionStart() != selectionEnd()) {
        const float from = left + xOf(selectionStart()), to = left + xOf(selectionEnd());
        canvas.fillRect({ std::max(from, 1.0f), top, std::min(to, all.right - 1), top + lineHeight }, kSelection);
    }
    if (shown_ != nullptr)
        shown_->draw(canvas, left, top, 255);
    const float x = std::round(left + xOf(caret_));
    if (x >= 1 && x < all.right - 1)
        canvas.fillRect({ x, top, x + 1, top + lineHeight }, editor_.text().textColor.value());
}

void X11EditBox::mouseDown(int button, const Point& point, int flags)
{
    Control::mouseDown(button, point, flags);
    if (button != LeftButton)
        return;
    if ((flags & DoubleClickFlag) != 0) {
        anchor_ = 0;
        moveCaret(int(value_.size()), true);
        return;
    }
    dragging_ = true;
    moveCaret(indexAt(point.x), (flags & ShiftKey) != 0);
}

void X11EditBox::mouseMoved(const Point& point, int flags)
{
    Control::mouseMoved(point, flags);
    if (dragging_)
        moveCaret(indexAt(point.x), true);
}

void X11EditBox::mouseUp(int button, const Point& point, int flags)
{
    Control::mouseUp(button, point, flags);
    if (button == LeftButton)
        dragging_ = false;
}

bool X11EditBox::keyPressed(int code, char32_t character)
{
    const bool shift = (userInterface().currentModifiers() & ShiftKey) != 0;
    switch (code) {
    case KeyEscape:
        if (!editor_.offerKey(KeyEscape))
            editor_.keyHook(TextEditor::EscapeKind);
        return true;
    case KeyLeft:
    case KeyRight:
    case KeyUp:
    case KeyDown:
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
    case U'\r':
    case U'\n':
        if (editor_.text().lineStyle.value() == Text::WordWrap)
            replaceSelection(U"\n");
        editor_.keyHook(TextEditor::EnterKind);
        return true;
    default:
        if (character >= 0x20 && character != 0x7F)
            replaceSelection(std::u32string(1, character));
        return true;
    }
}

} // namespace gui
