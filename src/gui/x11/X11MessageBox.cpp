/*
 * Implements the modal message box overlay. The constructor builds its Text labels through the
 * platform, attach covers the root and centres a panel, and paint dims the editor and draws the
 * title, body and buttons. Mouse and key handlers end the box through finish, which runs once: it
 * detaches the layer, then calls done with the result. cancel_ is non-empty only when the flags
 * ask for Cancel, and layout places it.
 */
#include "gui/x11/X11MessageBox.h"

#include "gui/Canvas.h"
#include "gui/InputTypes.h"
#include "gui/MessageBox.h"
#include "gui/RootControl.h"
#include "gui/UserInterface.h"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

// A translucent black drawn over the whole editor behind the panel.
const Color kDim(0, 0, 0, 110);
const Color kPanelFill(0x26, 0x2B, 0x32);
const Color kPanelEdge(0x55, 0x60, 0x6C);
const Color kButtonFill(0x34, 0x3B, 0x45);
const Color kDefaultButton(0x2F, 0x6F, 0x94);
const Color kLabel(0xE6, 0xEA, 0xEE);

// Returns null when the platform gives no Text; null labels are skipped when drawing. A positive
// wrap width breaks the text between words.
std::unique_ptr<Text> label(UserInterface& ui, const std::string& content, float points, bool bold, float wrap)
{
    std::unique_ptr<Text> t = ui.platform().newText(ui);
    if (t == nullptr)
        return nullptr;
    t->fontSize = points;
    t->bold = bold;
    t->textColor = kLabel;
    if (wrap > 0) {
        t->wrapWidth = wrap;
        t->lineStyle = Text::WordWrap;
    }
    t->text = content;
    return t;
}

// Example: a label 30 wide in an 84-wide button starts 27 in from the button's left edge.
void drawCentred(Canvas& canvas, Text* text, const Rect& r)
{
    if (text != nullptr)
        text->draw(
            canvas, r.left + (r.width() - text->width()) * 0.5f, r.top + (r.height() - text->height()) * 0.5f, 255);
}

} // namespace

X11MessageBox::X11MessageBox(UserInterface& ui, const std::string& text, int flags, std::function<void(bool)> done)
    : X11Overlay(ui)
    , title_(messageBoxTitle(flags))
    , titleText_(label(ui, title_, 10, true, 0))
    , body_(label(ui, text, 9, false, kWidth - 32))
    , okLabel_(label(ui, "OK", 9, false, 0))
    , cancelLabel_(messageBoxHasCancel(flags) ? label(ui, "Cancel", 9, false, 0) : nullptr)
    , done_(std::move(done))
{
    // Only marks that Cancel exists; layout gives it its real position.
    if (messageBoxHasCancel(flags))
        cancel_ = { 0, 0, kButtonWidth, kButtonHeight };
}

X11MessageBox::~X11MessageBox()
{
    detach();
}

void X11MessageBox::attach(RootControl& root)
{
    setFrame(root.bounds());
    showOver(root);
    layout();
    invalidateAll();
}

void X11MessageBox::layout()
{
    const Rect all = bounds();
    // 14 is the title height used when there is no title text, the same value paint uses.
    const float titleHeight = titleText_ != nullptr ? titleText_->height() : 14;
    const float bodyHeight = body_ != nullptr ? std::min(body_->height(), all.height() * 0.6f) : 0;
    // Example: title 14, body 40, buttons 24 gives 16+14+10+40+16+24+14 = 134.
    const float height = 16 + titleHeight + 10 + bodyHeight + 16 + kButtonHeight + 14;
    const float width = std::min(kWidth, all.width() - 8);
    const float left = std::floor(all.left + (all.width() - width) * 0.5f);
    // The panel top stays at least 4 below the root's top even when the panel is taller than the
    // root.
    const float top = std::floor(all.top + std::max(4.0f, (all.height() - height) * 0.5f));
    panel_ = { left, top, left + width, top + height };
    const float buttonTop = panel_.bottom - 14 - kButtonHeight;
    ok_ = { panel_.right - 16 - kButtonWidth, buttonTop, panel_.right - 16, buttonTop + kButtonHeight };
    // With Cancel, Cancel takes the rightmost slot and OK moves left by 94. Example: panel right
    // 400 puts Cancel at 300..384 and OK at 206..290.
    if (!cancel_.isEmpty()) {
        cancel_ = ok_;
        ok_ = ok_.offset(-(kButtonWidth + 10), 0);
    }
}

void X11MessageBox::finish(bool ok)
{
    // The guard keeps a second press or key from detaching again or calling done twice.
    if (finished_)
        return;
    finished_ = true;
    detach();
    if (done_)
        done_(ok);
}

void X11MessageBox::paint(Canvas& canvas)
{
    canvas.fillRect(bounds(), kDim);
    canvas.fillRect(panel_, kPanelEdge);
    // Filling the panel 1 pixel inside the edge colour leaves a 1-pixel border.
    canvas.fillRect({ panel_.left + 1, panel_.top + 1, panel_.right - 1, panel_.bottom - 1 }, kPanelFill);
    if (titleText_ != nullptr)
        titleText_->draw(canvas, panel_.left + 16, panel_.top + 16, 255);
    // Must match the vertical layout used in layout().
    const float bodyTop = panel_.top + 16 + (titleText_ != nullptr ? titleText_->height() : 14) + 10;
    if (body_ != nullptr)
        body_->draw(canvas, panel_.left + 16, bodyTop, 255);
    canvas.fillRect(ok_, kDefaultButton);
    drawCentred(canvas, okLabel_.get(), ok_);
    if (!cancel_.isEmpty()) {
        canvas.fillRect(cancel_, kButtonFill);
        drawCentred(canvas, cancelLabel_.get(), cancel_);
    }
}

void X11MessageBox::mouseDown(int button, const Point& point, int flags)
{
    Control::mouseDown(button, point, flags);
    if (button != LeftButton)
        return;
    if (ok_.contains(point))
        finish(true);
    else if (!cancel_.isEmpty() && cancel_.contains(point))
        finish(false);
    // Presses elsewhere do nothing: the box is modal.
}

bool X11MessageBox::keyPressed(int code, char32_t character)
{
    if (code == KeyEscape)
        finish(false);
    else if (code == KeyCharacter && (character == U'\r' || character == U'\n' || character == U' '))
        finish(true);
    // Every key is consumed while the box shows.
    return true;
}

bool X11MessageBox::wheelHandler(int phase, const Point&, int, const Point&, const Point&)
{
    // Consumes only wheel events of phase 0.
    return phase == 0;
}

} // namespace gui
