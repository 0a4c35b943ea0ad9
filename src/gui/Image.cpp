/*
 * Draws a borrowed or owned bitmap in one of four stretch modes and keeps the control's opaque
 * flag matched to whether the bitmap covers the bounds. Only an owned bitmap is followed through
 * its changed event, and then only Natural mode resizes to it. setSourceRect and setExcludedRect
 * store an offset and a hole that paint and hitAlpha use in the Natural and Sprite modes. Every
 * change that can affect coverage calls updateOpacity before repainting.
 */
#include "gui/Image.h"

#include "gui/Canvas.h"
#include "gui/UserInterface.h"

#include <algorithm>
#include <cmath>

using support::AbstractProperty;
using support::NotifyEvent;

namespace gui {

Image::Image(UserInterface& ui, Bitmap* bitmap)
    : Control(ui)
    , bitmap_(bitmap)
{
    // Only when no bitmap is given is an empty one made on the UI's backing and subscribed to; a
    // passed bitmap's changes are not followed.
    if (bitmap_ == nullptr) {
        owned_ = std::make_unique<Bitmap>(&ui.backing());
        bitmap_ = owned_.get();
        bitmap_->changed.addHandler(NotifyEvent::handler(this, &Image::onBitmapChanged));
    }
    if (bitmap_->hasPixels())
        setSize({ bitmap_->logicalWidth(), bitmap_->logicalHeight() });
    updateOpacity();
}

Image::~Image()
{
    // The handler is removed only from the owned bitmap, matching the one subscription made in the
    // constructor.
    if (owned_)
        owned_->changed.removeHandler(*NotifyEvent::handler(this, &Image::onBitmapChanged));
}

void Image::onBitmapChanged()
{
    // Only Natural mode tracks the bitmap's size; the opacity is recomputed in every mode.
    if (stretchMode == Natural)
        setSize({ bitmap_->logicalWidth(), bitmap_->logicalHeight() });
    updateOpacity();
    invalidateAll();
}

void Image::setSourceRect(const Rect& source)
{
    // For source {10, 20, 50, 60} the control becomes 40 by 40 and the offset (10, 20).
    stretchMode = Sprite;
    setSize({ source.width(), source.height() });
    sourceOffset_ = source.origin();
    updateOpacity();
    invalidateAll();
}

void Image::setExcludedRect(const Rect& r)
{
    excluded_ = r;
    updateOpacity();
    invalidateAll();
}

void Image::propertyChanged(AbstractProperty* p)
{
    // These three properties return early without reaching Control::propertyChanged; only
    // stretchMode changes coverage.
    if (p == &position || p == &sliceSize || p == &stretchMode) {
        if (p == &stretchMode)
            updateOpacity();
        invalidateAll();
        return;
    }
    Control::propertyChanged(p);
    // A new frame changes the size and so whether the bitmap covers it.
    if (p == &frame)
        updateOpacity();
}

Point Image::centredOrigin() const
{
    const Point pos = position;
    // The bitmap is centred but never placed before position: width 100 and bitmap 60 give 20,
    // while position.x 30 gives 30.
    return { std::max((width() - bitmap_->logicalWidth()) / 2.0f, pos.x),
        std::max((height() - bitmap_->logicalHeight()) / 2.0f, pos.y) };
}

bool Image::coversBounds() const
{
    if (!bitmap_->hasPixels() || bitmap_->hasTransparentPixels())
        return false;
    const int mode = stretchMode;
    // Covers both Natural and Sprite.
    if (mode <= Sprite) {
        if (!excluded_.isEmpty())
            return false;
        const float visibleW = bitmap_->logicalWidth() - sourceOffset_.x;
        const float visibleH = bitmap_->logicalHeight() - sourceOffset_.y;
        // The part of the bitmap after the offset must match the control within kTolerance: bitmap
        // 100 wide, offset 10, control 90 counts as covered.
        return std::abs(visibleW - width()) <= kTolerance && std::abs(visibleH - height()) <= kTolerance;
    }
    // CenterStretchSides only needs matching height, since the side strips fill the width.
    if (mode == Stretch)
        return true;
    return std::abs(bitmap_->logicalHeight() - height()) <= kTolerance;
}

void Image::updateOpacity()
{
    opaque = coversBounds();
}

void Image::paint(Canvas& canvas)
{
    Bitmap& b = *bitmap_;
    if (!b.hasPixels())
        return;
    const float w = width(), h = height();
    switch (stretchMode.value()) {
    case Natural:
    case Sprite: {
        const Point s = sourceOffset_;
        // The area around the hole is drawn as up to four strips: full-width above and below, and
        // left and right between the hole's top and bottom.
        if (!excluded_.isEmpty()) {
            const Rect& e = excluded_;
            auto strip = [&](const Rect& r) {
                if (!r.isEmpty())
                    canvas.drawBitmap(b, r, { s.x + r.left, s.y + r.top }, 255);
            };
            if (e.top > 0)
                strip({ 0, 0, w, e.top });
            if (e.left > 0)
                strip({ 0, e.top, e.left, e.bottom });
            if (e.right < w)
                strip({ e.right, e.top, w, e.bottom });
            if (e.bottom < h)
                strip({ 0, e.bottom, w, h });
        } else {
            // The bitmap is placed at minus the offset so that the offset pixel lands at the
            // control's origin.
            canvas.drawBitmap(b, Rect::fromSize(-s.x, -s.y, b.logicalWidth(), b.logicalHeight()), { 0, 0 }, 255);
        }
        break;
    }
    case Stretch:
        canvas.drawSliced(b, b.logicalBounds(), bounds(), 255, sliceSize);
        break;
    default: {
        const Point o = centredOrigin();
        const float bw = b.logicalWidth(), bh = b.logicalHeight();
        // cap uses integer division: n 32 gives 8, n 30 gives 7.
        const float n = sliceSize > 0.0f ? sliceSize.value() : kDefaultSideStrip;
        const float cap = float(int(n) / 4);
        canvas.drawBitmap(b, Rect::fromSize(o.x, o.y, bw, bh), { 0, 0 }, 255);
        // The gap on the left stretches the bitmap's leftmost n columns and the gap on the right
        // its rightmost n columns.
        if (o.x > 0)
            canvas.drawSliced(b, { 0, 0, std::min(n, bw), bh }, { 0, o.y, o.x, o.y + bh }, 255, cap);
        if (o.x + bw < w)
            canvas.drawSliced(b, { std::max(bw - n, 0.0f), 0, bw, bh }, { o.x + bw, o.y, w, o.y + bh }, 255, cap);
        break;
    }
    }
}

int Image::hitAlpha(const Point& p)
{
    Bitmap& b = *bitmap_;
    switch (stretchMode.value()) {
    case Natural:
    case Sprite:
        // The hole is transparent to hits.
        if (excluded_.contains(p))
            return 0;
        return b.getPixel(p + sourceOffset_).alpha;
    case Stretch: {
        // The bitmap point that sliced drawing shows there, approximated by proportional mapping.
        const float x = width() > 0 ? p.x * b.logicalWidth() / width() : 0.0f;
        const float y = height() > 0 ? p.y * b.logicalHeight() / height() : 0.0f;
        return b.getPixel({ x, y }).alpha;
    }
    default: {
        const Point o = centredOrigin();
        // x is clamped so points over the side strips read the bitmap's edge column; y is not
        // clamped.
        const float x = std::clamp(p.x - o.x, 0.0f, std::max(b.logicalWidth() - 1.0f, 0.0f));
        return b.getPixel({ x, p.y - o.y }).alpha;
    }
    }
}

} // namespace gui
