/*
 * Applies the canvas state (translation, clip and opacity) to each drawing call and then forwards
 * it to the target. Destinations are offset by the translation, snapped to the target's pixel grid
 * and intersected with the clip. A call is dropped when the clipped area is empty or the effective
 * alpha is zero. When the clip trims the left or top of a destination, the source and mask origins
 * move by the same amount. drawSliced and drawSlicedHalves are built on drawBitmap: fixed caps
 * plus a tiled middle, vertically and then row by row horizontally.
 */
#include "gui/Canvas.h"

#include "gui/AlphaMath.h"
#include "gui/DeviceBacking.h"
#include "gui/Gradient.h"
#include "gui/IBitmap.h"

#include <algorithm>
#include <cmath>

namespace gui {

// Every destination rectangle passes through here: it is moved into target coordinates and then
// put on the target's pixel grid.
Rect Canvas::snapped(const Rect& r) const
{
    return pixelGrid().snap(r.offset(state_.translation.x, state_.translation.y));
}

// At full canvas opacity the alpha passes unchanged; otherwise it is scaled, so opacity 128
// roughly halves alpha 255.
std::uint8_t Canvas::withOpacity(std::uint8_t alpha) const
{
    return state_.opacity == 255 ? alpha : scaleAlpha(alpha, state_.opacity);
}

void Canvas::drawBitmap(IBitmap& bitmap, const Rect& destination, const Point& sourceOrigin, std::uint8_t alpha)
{
    const Rect d = snapped(destination);
    // The intersection is snapped again because the clip rectangle itself need not lie on the
    // pixel grid.
    const Rect r = pixelGrid().snap(d.intersect(state_.clip));
    const std::uint8_t a = withOpacity(alpha);
    if (r.isEmpty() || a == 0)
        return;
    // The source origin advances by however much the clip cut off the destination's left and top.
    // With d.left 10, r.left 14 and source x 0, drawing starts at source x 4, so the visible
    // pixels do not slide.
    target_->drawBitmap(bitmap, r, { sourceOrigin.x + r.left - d.left, sourceOrigin.y + r.top - d.top }, a);
}

void Canvas::drawMaskedBitmap(IBitmap& bitmap, const Rect& destination, const Point& sourceOrigin, IBitmap& mask,
    const Point& maskOrigin, std::uint8_t alpha)
{
    const Rect d = snapped(destination);
    const Rect r = pixelGrid().snap(d.intersect(state_.clip));
    const std::uint8_t a = withOpacity(alpha);
    if (r.isEmpty() || a == 0)
        return;
    // One offset moves both the bitmap origin and the mask origin, which keeps the two aligned
    // under the clip.
    const float dx = r.left - d.left, dy = r.top - d.top;
    target_->drawMaskedBitmap(
        bitmap, r, { sourceOrigin.x + dx, sourceOrigin.y + dy }, mask, { maskOrigin.x + dx, maskOrigin.y + dy }, a);
}

void Canvas::drawGraph(const LayeredGraph& graph, const Rect& destination, const Rect& frame, const Point& origin,
    std::uint8_t alpha, bool vertical)
{
    const Rect r = pixelGrid().snap(snapped(destination).intersect(state_.clip));
    const std::uint8_t a = withOpacity(alpha);
    if (r.isEmpty() || a == 0)
        return;
    // Only the destination is clipped; the frame is translated and snapped, and the origin is
    // passed as given.
    target_->drawGraph(graph, r, snapped(frame), origin, a, vertical);
}

void Canvas::drawBand(int mode, const ICurve& value, const Rect& destination, const Rect& band, const Point& origin,
    const Color& first, const Color& second, float minimumThickness)
{
    const Rect r = pixelGrid().snap(snapped(destination).intersect(state_.clip));
    if (r.isEmpty())
        return;
    // No early return on alpha here: each colour is scaled by the opacity, and the band is
    // translated but not clipped.
    target_->drawBand(mode, value, r, snapped(band), origin, withOpacity(first), withOpacity(second), minimumThickness);
}

void Canvas::fillGradient(
    const IGradient& gradient, const Rect& rect, Direction direction, float start, float end, std::uint8_t alpha)
{
    const Rect full = snapped(rect);
    const Rect r = pixelGrid().snap(full.intersect(state_.clip));
    const std::uint8_t a = withOpacity(alpha);
    if (r.isEmpty() || a == 0)
        return;
    // Clipping shortens the rectangle along the gradient's axis: move the start and end values with it.
    const bool vertical = isVertical(direction);
    const bool reversed = direction == Left || direction == Up;
    // The position and length come from the unclipped rectangle, so values are measured along the
    // whole gradient.
    const float lo = vertical ? full.top : full.left, len = vertical ? full.height() : full.width();
    const float clo = vertical ? r.top : r.left, chi = vertical ? r.bottom : r.right;
    // value(position p along the axis), with p = 0 at the start edge of the direction
    auto valueAt = [&](float coordinate) {
        float t = (coordinate - lo) / len;
        if (reversed)
            t = 1.0f - t;
        return start + (end - start) * t;
    };
    // The values are taken at the clipped rectangle's start and end edges, in the direction's
    // order. Example: full left 0, width 100, start 0, end 1, clip 25..75. Direction Right gives
    // 0.25 and 0.75; direction Left gives 0.25 at x 75 and 0.75 at x 25.
    const float a0 = valueAt(reversed ? chi : clo), a1 = valueAt(reversed ? clo : chi);
    target_->fillGradient(gradient, r, direction, a0, a1, a);
}

void Canvas::drawLine(const Rect& clip, const Point& from, const Point& to, const Color& color, float width)
{
    // The line's own clip is translated and narrowed by the canvas clip. The endpoints are only
    // translated and snapped, and the target clips the line to c.
    const Rect c = pixelGrid().snap(snapped(clip).intersect(state_.clip));
    const Color col = withOpacity(color);
    if (c.isEmpty() || col.alpha == 0)
        return;
    const Point t = state_.translation;
    target_->drawLine(c, pixelGrid().snap(from + t), pixelGrid().snap(to + t), col, width);
}

void Canvas::fillRect(const Rect& rect, const Color& color)
{
    const Rect r = pixelGrid().snap(snapped(rect).intersect(state_.clip));
    const Color c = withOpacity(color);
    if (r.isEmpty() || c.alpha == 0)
        return;
    target_->fillRect(r, c);
}

Color Canvas::getPixel(const Point& point)
{
    // Reading a pixel only translates the point: there is no snapping, clipping or opacity.
    return target_->getPixel(point + state_.translation);
}

void Canvas::setPixel(const Point& point, const Color& color)
{
    const Point p = pixelGrid().snap(point + state_.translation);
    // A pixel outside the snapped clip is skipped without notice.
    if (!pixelGrid().snap(state_.clip).contains(p))
        return;
    const Color c = withOpacity(color);
    if (c.alpha != 0)
        target_->setPixel(p, c);
}

void Canvas::drawSliced(
    IBitmap& bitmap, const Rect& source, const Rect& destination, std::uint8_t alpha, float minimumCap)
{
    const float sw = source.width(), sh = source.height();
    const float dw = destination.width(), dh = destination.height();
    // An empty source or destination draws nothing.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    // When the heights match within 0.001, only horizontal slicing is needed.
    if (std::abs(sh - dh) <= 0.001f) {
        drawSlicedRow(bitmap, source, destination, alpha, minimumCap);
        return;
    }
    // Vertically: top cap, tiled middle, bottom cap, each a horizontal row handled as above.
    const float k = pixelGrid().backingScale();
    // The cap is a third of the source height, at most the bitmap's logical width. It is then
    // raised to minimumCap, limited to half the destination so the two caps cannot overlap, and
    // floored to whole device pixels. Example: sh 30, width 40, dh 16, k 2 gives 10, then 8, then
    // 8.
    float cap = std::min(sh / 3.0f, bitmap.logicalBounds().width());
    cap = std::max(cap, minimumCap);
    cap = std::min(cap, dh / 2.0f);
    cap = std::floor(cap * k) / k;
    auto row = [&](float srcTop, float dstTop, float height) {
        drawSlicedRow(bitmap, { source.left, srcTop, source.right, srcTop + height },
            { destination.left, dstTop, destination.right, dstTop + height }, alpha, minimumCap);
    };
    // With a zero cap nothing is fixed and the whole source height is tiled.
    if (cap > 0) {
        row(source.top, destination.top, cap);
        row(source.bottom - cap, destination.bottom - cap, cap);
    }
    // The source strip between the caps is what repeats; when the caps use up the source, nothing
    // is tiled.
    const float middle = sh - 2 * cap;
    if (middle <= 0)
        return;
    // Tiles step by the middle height, and the last one is cut short at the bottom cap; the 0.001
    // margin stops float error from adding a sliver. Example: destination 0..50, cap 8, middle 14
    // gives tiles at 8, 22 and 36 with heights 14, 14 and 6.
    for (float y = destination.top + cap; y < destination.bottom - cap - 0.001f; y += middle)
        row(source.top + cap, y, std::min(middle, destination.bottom - cap - y));
}

void Canvas::drawSlicedRow(
    IBitmap& bitmap, const Rect& source, const Rect& destination, std::uint8_t alpha, float minimumCap)
{
    const float sw = source.width(), dw = destination.width(), h = destination.height();
    // When the widths match, the row is a plain copy from the source origin.
    if (std::abs(sw - dw) <= 0.001f) {
        drawBitmap(bitmap, destination, source.origin(), alpha);
        return;
    }
    const float k = pixelGrid().backingScale();
    // Same cap chain as drawSliced, but across the width: a third of the source width, at most the
    // bitmap's logical height.
    float cap = std::min(sw / 3.0f, bitmap.logicalBounds().height());
    cap = std::max(cap, minimumCap);
    cap = std::min(cap, dw / 2.0f);
    cap = std::floor(cap * k) / k;
    if (cap > 0) {
        // The destination width limits what drawBitmap reads, so each cap takes exactly cap pixels
        // from its end of the source.
        drawBitmap(bitmap, Rect::fromSize(destination.left, destination.top, cap, h), source.origin(), alpha);
        drawBitmap(bitmap, Rect::fromSize(destination.right - cap, destination.top, cap, h),
            { source.right - cap, source.top }, alpha);
    }
    const float middle = sw - 2 * cap;
    if (middle <= 0)
        return;
    // Every tile reads from source.left + cap, so a shortened last tile shows the start of the
    // middle strip.
    for (float x = destination.left + cap; x < destination.right - cap - 0.001f; x += middle)
        drawBitmap(bitmap, { x, destination.top, std::min(x + middle, destination.right - cap), destination.bottom },
            { source.left + cap, source.top }, alpha);
}

void Canvas::drawSlicedHalves(
    IBitmap& bitmap, const Rect& source, const Rect& destination, std::uint8_t alpha, float minimumCap)
{
    // Both midpoints are snapped so the halves meet on a pixel boundary. Each half is then sliced
    // on its own, with caps at its outer edge and at the middle.
    const float sMid = pixelGrid().snap(source.left + source.width() / 2.0f);
    const float dMid = pixelGrid().snap(destination.left + destination.width() / 2.0f);
    drawSliced(bitmap, { source.left, source.top, sMid, source.bottom },
        { destination.left, destination.top, dMid, destination.bottom }, alpha, minimumCap);
    drawSliced(bitmap, { sMid, source.top, source.right, source.bottom },
        { dMid, destination.top, destination.right, destination.bottom }, alpha, minimumCap);
}

} // namespace gui
