/*
 * Sizes itself from its background bitmap and its wrapped text, then draws the background sliced
 * over its bounds and the text inset by the margins. relayout takes the width from the background,
 * sets the text's wrap width to that width less the side margins, and with autoSize grows the
 * height to fit the text. It runs on text changes, on backgroundChanged and on margin or autoSize
 * changes.
 */
#include "gui/ImageLabel.h"

#include "gui/Canvas.h"
#include "gui/UserInterface.h"

#include <algorithm>

using support::AbstractProperty;
using support::NotifyEvent;

namespace gui {

ImageLabel::ImageLabel(UserInterface& ui)
    : Control(ui)
    , background_(&ui.backing())
    , text_(ui.platform().newText(ui))
{
    // text_ is null when the platform makes no text, and every use checks for that.
    if (text_) {
        text_->lineStyle = Text::WordWrap;
        text_->changed.addHandler(NotifyEvent::function([this] {
            if (autoSize)
                relayout();
            invalidateAll();
        }));
    }
}

ImageLabel::~ImageLabel() = default;

void ImageLabel::setText(const std::string& text)
{
    if (text_)
        text_->text = text;
}

void ImageLabel::backgroundChanged()
{
    relayout();
    invalidateAll();
}

void ImageLabel::relayout()
{
    const Rect m = margins;
    const float w = background_.logicalWidth();
    // The wrap width stays at least 1: a background 8 wide with margins 5 and 5 gives 1.
    if (text_)
        text_->wrapWidth = std::max(1.0f, w - m.left - m.right);
    float h = background_.logicalHeight();
    if (autoSize && text_ && !text_->text.value().empty())
        h = std::max(h, text_->height() + m.top + m.bottom);
    setSize({ w, h });
}

void ImageLabel::paint(Canvas& canvas)
{
    if (background_.pixelWidth() > 0)
        canvas.drawSliced(background_, background_.logicalBounds(), bounds(), 255, float(sliceSize.value()));
    if (!text_ || text_->text.value().empty())
        return;
    const Rect m = margins;
    float x = m.left;
    // Text taller than twice its font size counts as several lines, which are always drawn from
    // the left margin.
    const bool multiLine = text_->height() > text_->fontSize * 2.0f; // more than one line
    if (!multiLine && alignment == Alignment::Center)
        x = float(int(width() - m.left - m.right) - text_->width()) / 2 + m.left;
    else if (!multiLine && alignment == Alignment::Right)
        x = width() - text_->width() - m.right;
    text_->draw(canvas, x, m.top, 255);
}

void ImageLabel::propertyChanged(AbstractProperty* property)
{
    if (property == &margins || property == &sliceSize)
        invalidateAll();
    if (property == &margins || property == &autoSize)
        relayout();
    Control::propertyChanged(property);
}

} // namespace gui
