/*
 * Implements a push or toggle button on top of RolloverValueControl. Its look comes from a Style,
 * borrowed or owned when none is given, whose values applyStyle copies into the button's own
 * properties, plus optional icons, overlay images and lazily created text labels. mouseDown begins
 * a value change and sets tracking_, mouseMoved switches between Pressed and Normal, and mouseUp
 * toggles selected on a release inside and ends the change; openMenu cuts the press short when a
 * menu is attached. Handlers re-check the lifeToken() flag after calls that may run other code and
 * return once it reads false. paint draws the background, then the overlay, then the icon and
 * labels.
 */
#include "gui/Button.h"

#include "gui/Canvas.h"
#include "gui/Menu.h"
#include "gui/PopupMenu.h"
#include "gui/RootControl.h"
#include "gui/UserInterface.h"

#include <algorithm>

using support::AbstractProperty;
using support::NotifyEvent;

namespace gui {

Button::Button(UserInterface& ui, Style* style, Animator* animator)
    : RolloverValueControl(ui, animator)
{
    if (style == nullptr) {
        ownStyle_ = std::make_unique<Style>(ui);
        style = ownStyle_.get();
    }
    setStyle(style);
}

Button::~Button() = default;

// Passing null falls back to the owned style, or else keeps the current one. Setting the style
// that is already in use does not reapply it.
void Button::setStyle(Style* style)
{
    if (style == nullptr)
        style = ownStyle_ ? ownStyle_.get() : style_;
    if (style == nullptr || style == style_)
        return;
    style_ = style;
    applyStyle();
}

// A size given by the style wins. Otherwise the background image's logical size is used, but only
// while the button has no positive width. Only label 0 takes the style's label colour again; other
// labels keep theirs.
void Button::applyStyle()
{
    const Style& s = *style_;
    if (s.width > 0 && s.height > 0)
        setSize({ s.width, s.height });
    else if (Bitmap* b = s.image(Style::Background); b != nullptr && size().x <= 0)
        setSize({ b->logicalWidth(), b->logicalHeight() });
    backgroundStyle = s.backgroundStyle.value();
    capSize = s.capSize.value();
    idleAlpha = s.idleAlpha.value();
    overlayAlignment = s.overlayAlignment.value();
    overlayMargin = s.overlayMargin.value();
    overlayAlpha = s.overlayAlpha.value();
    selectedOverlayAlpha = s.selectedOverlayAlpha.value();
    overlayStyle = s.overlayStyle.value();
    labelAlignment = s.labelAlignment.value();
    labelAlpha = s.labelAlpha.value();
    labelOffset = s.labelOffset.value();
    selectedLabelAlpha = s.selectedLabelAlpha.value();
    labelVerticalOffset = s.labelVerticalOffset.value();
    hitInset = s.hitInset.value();
    hitMargins = s.hitMargins.value();
    if (!labels_.empty() && labels_[0])
        labels_[0]->textColor = s.labelColor.value();
    invalidateAll();
}

// Returns null for an index outside [0, kMaxLabels). Slots are created on first request with the
// style's label colour and a handler that repaints on change. If the platform returns no Text, the
// slot stays empty and the next call tries again.
Text* Button::label(int index)
{
    if (index < 0 || index >= kMaxLabels)
        return nullptr;
    if (labels_.size() <= std::size_t(index))
        labels_.resize(std::size_t(index) + 1);
    auto& slot = labels_[std::size_t(index)];
    if (!slot) {
        slot = userInterface().platform().newText(userInterface());
        if (!slot)
            return nullptr;
        slot->textColor = style_->labelColor.value();
        slot->changed.addHandler(NotifyEvent::function([this] { invalidateAll(); }));
    }
    return slot.get();
}

void Button::setText(const std::string& text, int index)
{
    if (Text* t = label(index))
        t->text = text;
}

// Unlike label, this never creates a slot.
std::string Button::text(int index) const
{
    if (index < 0 || std::size_t(index) >= labels_.size() || !labels_[std::size_t(index)])
        return {};
    return labels_[std::size_t(index)]->text;
}

void Button::setIcons(Bitmap* normal, Bitmap* selectedIcon)
{
    icon_ = normal;
    selectedIcon_ = selectedIcon;
    iconChanged();
}

void Button::setOverlayImages(Bitmap* off, Bitmap* on)
{
    overlayOff_ = off;
    overlayOn_ = on;
    invalidateAll();
}

void Button::setVisual(int state)
{
    if (visual_ != state) {
        visual_ = state;
        invalidateAll();
    }
}

// While a press is being tracked, mouseMoved decides the visual instead.
void Button::mouseEntered()
{
    if (!tracking_)
        setVisual(Hover);
    RolloverValueControl::mouseEntered();
}

void Button::mouseLeft()
{
    if (!tracking_)
        setVisual(Normal);
    RolloverValueControl::mouseLeft();
}

// Non-left buttons, and double-clicks when doubleClickEnabled is set, go straight to the base
// handler. A momentary toggle that is not yet selected becomes selected at press time, and mouseUp
// decides whether it stays selected.
void Button::mouseDown(int button, const Point& point, int flags)
{
    const std::shared_ptr<bool> life = lifeToken();
    if (button != LeftButton || ((flags & DoubleClickFlag) && doubleClickEnabled)) {
        RolloverValueControl::mouseDown(button, point, flags);
        return;
    }
    if (!pressOpensMenu())
        changeValue(Begin, 0);
    if (!*life)
        return;
    rollover().jumpToTarget(animator);
    setVisual(Pressed);
    tracking_ = true;
    if (toggles && momentary && !selected) {
        selected = true;
        momentaryPress_ = true;
        pressMs_ = userInterface().nowMs();
    }
    if (!*life)
        return;
    RolloverValueControl::mouseDown(button, point, flags);
    if (!*life)
        return;
    if (menu.value() != nullptr)
        openMenu(button, point, flags);
}

// The base handler sees the release at (-1, -1) and any open gesture is ended before the popup
// appears. The popup is created once and reused, and it is shown under the hit bounds' bottom-left
// corner in root coordinates.
void Button::openMenu(int button, const Point& point, int flags)
{
    const std::shared_ptr<bool> life = lifeToken();
    if (RootControl* r = root())
        r->setCapture(nullptr);
    // The press is finished at once (outside, so that it is no click): the menu takes over the pointer.
    tracking_ = false;
    momentaryPress_ = false;
    RolloverValueControl::mouseUp(button, { -1, -1 }, flags);
    if (!*life)
        return;
    setVisual(Normal);
    if (gestureActive())
        changeValue(End, 0);
    if (!*life)
        return;
    if (!popup_)
        popup_ = userInterface().platform().newPopupMenu(userInterface());
    if (!popup_)
        return;
    const Rect hb = hitBounds();
    popup_->show(toRoot({ hb.left, hb.bottom }), menu.value());
    (void)point;
}

void Button::mouseMoved(const Point& point, int flags)
{
    const std::shared_ptr<bool> life = lifeToken();
    RolloverValueControl::mouseMoved(point, flags);
    if (!*life || !tracking_)
        return;
    const bool inside = hits(point);
    // With HoldPressed, the button stays Pressed even while the pointer is outside.
    setVisual(inside || buttonStyle == HoldPressed ? Pressed : Normal);
}

void Button::mouseUp(int button, const Point& point, int flags)
{
    const std::shared_ptr<bool> life = lifeToken();
    if (button != LeftButton || !tracking_) {
        RolloverValueControl::mouseUp(button, point, flags);
        return;
    }
    tracking_ = false;
    const bool wasMomentary = momentaryPress_;
    momentaryPress_ = false;
    // Checked before the hit test, so a hold longer than kMomentaryMs deselects even on a release
    // outside. A shorter press leaves the toggle selected, and the toggle below is skipped for it.
    if (wasMomentary && userInterface().nowMs() - pressMs_ > kMomentaryMs && selected)
        selected = false;
    if (!*life)
        return;
    if (hits(point)) {
        if (toggles && !wasMomentary)
            selected = !selected;
        if (!*life)
            return;
        setVisual(Hover);
    } else {
        setVisual(Normal);
    }
    RolloverValueControl::mouseUp(button, point, flags);
    if (*life && gestureActive())
        changeValue(End, 0);
}

// Shrinks the bounds by hitInset on every side and by each hitMargins side. For example, bounds
// (0, 0, 100, 30) with inset 2 and a left margin of 5 give (7, 2, 98, 28). An inverted result
// becomes an empty Rect.
Rect Button::hitBounds()
{
    const Rect b = bounds();
    const float i = hitInset;
    const Rect m = hitMargins;
    const Rect r { b.left + i + m.left, b.top + i + m.top, b.right - i - m.right, b.bottom - i - m.bottom };
    return r.isEmpty() ? Rect() : r;
}

// Hit testing uses the background image's alpha under the point, or 255 everywhere with
// rectHitTest. Negative coordinates are rejected before truncation, because int() rounds toward
// zero and -0.5 would otherwise map to pixel 0.
int Button::hitAlpha(const Point& point)
{
    if (rectHitTest)
        return 255;
    const Bitmap* b = style_->image(Style::Background);
    if (b == nullptr)
        return 0;
    Point p = point;
    if (backgroundStyle == Centered)
        p = p - Point((width() - b->logicalWidth()) * 0.5f, (height() - b->logicalHeight()) * 0.5f);
    const int x = int(p.x * b->scale()), y = int(p.y * b->scale());
    if (p.x < 0 || p.y < 0 || x >= b->pixelWidth() || y >= b->pixelHeight())
        return 0;
    return pixelAlpha(b->at(x, y));
}

// Centered draws the image at its natural size centred in rect, so it can overhang; the other
// modes stretch sliced pieces with capSize.
void Button::drawImage(Canvas& canvas, Bitmap& image, const Rect& rect, int mode, std::uint8_t alpha)
{
    const Rect source = image.logicalBounds();
    switch (mode) {
    case Centered: {
        const float left = rect.left + (rect.width() - source.width()) * 0.5f;
        const float top = rect.top + (rect.height() - source.height()) * 0.5f;
        canvas.drawBitmap(image, Rect::fromSize(left, top, source.width(), source.height()), Point(), alpha);
        break;
    }
    case SlicedHalves:
        canvas.drawSlicedHalves(image, source, rect, alpha, capSize);
        break;
    default:
        canvas.drawSliced(image, source, rect, alpha, capSize);
        break;
    }
}

// The pressed image is used at full alpha when it exists. Otherwise the rollover state chooses
// between the normal and rollover images and gives the alpha, starting from idleAlpha.
Bitmap* Button::backgroundImage(std::uint8_t& alpha)
{
    if (visual_ == Pressed)
        if (Bitmap* pressed = style_->image(Style::BackgroundPressed)) {
            alpha = 255;
            return pressed;
        }
    alpha = rollover().alpha(idleAlpha);
    return rollover().blend(style_->image(Style::Background), style_->image(Style::BackgroundRollover));
}

// An own overlay with zero pixel width counts as absent, so the style's overlay is used.
Bitmap* Button::currentOverlay() const
{
    Bitmap* own = selected ? overlayOn_ : overlayOff_;
    if (own != nullptr && own->pixelWidth() > 0)
        return own;
    return style_->image(selected ? Style::OverlayOn : Style::OverlayOff);
}

Bitmap* Button::currentIcon() const
{
    if (selected && selectedIcon_ != nullptr && selectedIcon_->pixelWidth() > 0)
        return selectedIcon_;
    return icon_ != nullptr && icon_->pixelWidth() > 0 ? icon_ : nullptr;
}

// Interpolates from base to 255 by the rollover level in integer arithmetic. For example, base 100
// at level 128 gives 100 + 155 × 128 / 255 = 177.
std::uint8_t Button::blendedAlpha(int base) const
{
    const int b = std::clamp(base, 0, 255);
    const int level = std::clamp(const_cast<Button*>(this)->rollover().level.value(), 0, 255);
    return std::uint8_t(b + (255 - b) * level / 255);
}

// Lays out the icon and the non-empty labels, up to labelCount, as one row centred vertically.
// Spacing goes between items and never after the last one, so total matches the drawn width. Each
// label wraps at the width left after the margins and the icon.
void Button::drawLabels(Canvas& canvas, const Point& shift)
{
    Bitmap* icon = currentIcon();
    const float iconWidth = icon != nullptr ? icon->logicalWidth() : 0.0f;
    const int count = std::clamp(labelCount.value(), 1, kMaxLabels);
    const float available = std::max(0.0f, width() - 2 * labelMargin - iconWidth);
    float total = iconWidth;
    int shown = 0;
    for (int i = 0; i < count && std::size_t(i) < labels_.size(); ++i) {
        Text* t = labels_[std::size_t(i)].get();
        if (t == nullptr || t->text.value().empty())
            continue;
        t->wrapWidth = available;
        if (shown > 0 || icon != nullptr)
            total += labelSpacing;
        total += t->width();
        ++shown;
    }
    const Point origin = labelOrigin(total, shift);
    float x = origin.x;
    const float middle = origin.y;
    if (icon != nullptr) {
        int base = labelAlpha;
        // When selected, the icon uses selectedLabelAlpha; if that is -1, it uses 255 for a
        // selected icon and labelAlpha otherwise.
        if (selected)
            base = selectedLabelAlpha != -1 ? selectedLabelAlpha.value()
                                            : (selectedIcon_ != nullptr ? 255 : labelAlpha.value());
        canvas.drawBitmap(*icon,
            Rect::fromSize(x, middle - icon->logicalHeight() * 0.5f, icon->logicalWidth(), icon->logicalHeight()),
            Point(), blendedAlpha(base));
        x += iconWidth + labelSpacing;
    }
    const std::uint8_t textAlpha = blendedAlpha(labelAlpha);
    for (int i = 0; i < count && std::size_t(i) < labels_.size(); ++i) {
        Text* t = labels_[std::size_t(i)].get();
        if (t == nullptr || t->text.value().empty())
            continue;
        t->draw(canvas, x, middle - t->height() * 0.5f, textAlpha);
        x += t->width() + labelSpacing;
    }
}

void Button::paint(Canvas& canvas)
{
    const Rect frameRect = bounds();
    std::uint8_t alpha = 255;
    if (Bitmap* bg = backgroundImage(alpha))
        drawImage(canvas, *bg, frameRect, backgroundStyle, alpha);
    // The press shift moves the overlay and labels but not the background.
    const Point shift = visual_ == Pressed && buttonStyle == ShiftWhenPressed ? Point(1, 1) : Point(0, 0);
    if (Bitmap* overlay = currentOverlay()) {
        // A selected overlay with selectedOverlayAlpha set ignores the rollover level.
        const std::uint8_t a = selected && selectedOverlayAlpha != -1
            ? std::uint8_t(std::clamp(selectedOverlayAlpha.value(), 0, 255))
            : blendedAlpha(overlayAlpha);
        // FillFrame stretches the overlay over the whole frame in the background's style.
        if (overlayStyle == FillFrame) {
            drawImage(canvas, *overlay, frameRect, backgroundStyle, a);
        } else {
            const float w = overlay->logicalWidth(), h = overlay->logicalHeight();
            float left;
            switch (overlayAlignment.value()) {
            case Alignment::Center:
                left = (width() - w) * 0.5f;
                break;
            case Alignment::Right:
                left = width() - overlayMargin - w;
                break;
            default:
                left = overlayMargin;
                break;
            }
            canvas.drawBitmap(
                *overlay, Rect::fromSize(left + shift.x, (height() - h) * 0.5f + shift.y, w, h), Point(), a);
        }
    }
    drawLabels(canvas, shift);
}

void Button::propertyChanged(AbstractProperty* property)
{
    // labelCount is forced into [1, kMaxLabels]. Every property change is forwarded to the base
    // class afterwards.
    if (property == &labelCount) {
        if (labelCount < 1 || labelCount > kMaxLabels)
            labelCount = std::clamp(labelCount.value(), 1, kMaxLabels);
        invalidateAll();
    } else if (property == &selected || property == &backgroundStyle || property == &capSize || property == &buttonStyle
        || property == &overlayAlignment || property == &overlayMargin || property == &overlayAlpha
        || property == &selectedOverlayAlpha || property == &overlayStyle || property == &labelAlignment
        || property == &labelMargin || property == &labelAlpha || property == &labelOffset
        || property == &selectedLabelAlpha || property == &labelSpacing || property == &labelVerticalOffset) {
        invalidateAll();
    }
    RolloverValueControl::propertyChanged(property);
}

// The label row's left edge comes from the alignment plus labelOffset and is never less than
// labelMargin; the press shift is added after that limit. For example, width 100 and total 60
// centred give 20, and right-aligned with margin 4 give 36.
Point Button::labelOrigin(float total, const Point& shift) const
{
    float x;
    switch (labelAlignment.value()) {
    case Alignment::Left:
        x = labelMargin + labelOffset;
        break;
    case Alignment::Right:
        x = width() - labelMargin - total + labelOffset;
        break;
    default:
        x = (width() - total) * 0.5f + labelOffset;
        break;
    }
    x = std::max(x, labelMargin.value()) + shift.x;
    return { x, height() * 0.5f + labelVerticalOffset + shift.y };
}

} // namespace gui
