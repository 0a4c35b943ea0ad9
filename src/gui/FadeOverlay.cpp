/*
 * Draws fades along up to four edges of the control, each with an animated alpha property that
 * showEdge drives toward 255 or 0. paint walks the edges, takes each rectangle from edgeRect, and
 * either fills a colour gradient or draws the source bitmap through a per-edge gradient mask
 * cached by maskFor. The masks are dropped when the source, scale, extents, fade size or colour
 * change, and rebuilt on the next paint when their size no longer matches the edge rectangle.
 * Hover tracking and hit testing use the same edgeRect geometry, limited to shown edges.
 */
#include "gui/FadeOverlay.h"

#include "gui/Canvas.h"
#include "gui/Gradient.h"
#include "gui/UserInterface.h"

#include <algorithm>
#include <cmath>

using support::AbstractProperty;
using support::Property;

namespace gui {

FadeOverlay::FadeOverlay(UserInterface& ui, Animator* animator)
    : AnimatedControl(ui, animator)
    , alphas_ { Property<int>(this, 0), Property<int>(this, 0), Property<int>(this, 0), Property<int>(this, 0) }
{
}

FadeOverlay::~FadeOverlay() = default;

void FadeOverlay::showEdge(int edge, bool shown)
{
    // Out-of-range values, NoEdge (4) included, are ignored.
    if (edge < 0 || edge >= 4)
        return;
    shown_[std::size_t(edge)] = shown;
    // shown_ changes at once, so hover and hit testing follow immediately, while the painted alpha
    // animates; a hidden edge keeps painting until its alpha reaches 0.
    animateIntProperty(animator, alphas_[std::size_t(edge)], shown ? 255 : 0, this, 0, true);
    invalidateAll();
}

void FadeOverlay::setSourceBitmap(Bitmap* bitmap, const Point& origin, Bitmap* background)
{
    source_ = bitmap;
    sourceOrigin_ = origin;
    // The null check comes first, so a null bitmap gives FlatColor even when background is also
    // null.
    mode_ = bitmap == nullptr ? FlatColor : (bitmap == background ? BackgroundBitmap : SourceBitmap);
    // The cached masks are discarded; maskFor rebuilds each one when it next paints.
    for (auto& m : masks_)
        m.reset();
    invalidateAll();
}

Rect FadeOverlay::edgeRect(int edge) const
{
    const Rect e = edgeExtents;
    const float w = width(), h = height();
    // Left and right strips span the height, cut to verticalLength when it is set: h 100 with
    // verticalLength returning 40 gives 40.
    const float across = verticalLength ? std::min(verticalLength(), h) : h;
    const float along = horizontalLength ? std::min(horizontalLength(), w) : w;
    switch (edge) {
    case LeftEdge:
        // Rectangles are left, top, right, bottom: fadeSize 16 and e.left 4 give a left strip from
        // x 0 to 20.
        return { 0, 0, fadeSize + e.left, across };
    case RightEdge:
        // With w 200, fadeSize 16 and e.right 0 the right strip runs from 184 to 200.
        return { w - fadeSize - e.right, 0, w, across };
    case TopEdge:
        return { 0, 0, along, fadeSize + e.top };
    case BottomEdge:
        return { 0, h - fadeSize - e.bottom, along, h };
    default:
        return {};
    }
}

int FadeOverlay::edgeAt(const Point& p) const
{
    // Edges are tried in order 0..3, so at a corner a left or right strip wins over a top or
    // bottom one.
    for (int i = 0; i < 4; ++i)
        if (shown_[std::size_t(i)] && edgeRect(i).contains(p))
            return i;
    return NoEdge;
}

int FadeOverlay::hitAlpha(const Point& p)
{
    const int edge = edgeAt(p);
    if (edge == NoEdge)
        return 0;
    const Rect r = edgeRect(edge);
    float t; // 0 at the inner side, 1 at the outer edge
    switch (edge) {
    case LeftEdge:
        // t grows toward the outer side: for a strip from 0 to 20, x 5 gives (20 - 5) / 20 = 0.75.
        t = (r.right - p.x) / r.width();
        break;
    case RightEdge:
        t = (p.x - r.left) / r.width();
        break;
    case TopEdge:
        t = (r.bottom - p.y) / r.height();
        break;
    default:
        t = (p.y - r.top) / r.height();
        break;
    }
    // 0.75 becomes int(191.25) = 191; points past the strip are clamped to 0 or 255.
    return int(std::clamp(t, 0.0f, 1.0f) * 255.0f);
}

void FadeOverlay::setHovered(int edge)
{
    // hoverChanged fires only when the hovered edge actually changes.
    if (hovered_ != edge) {
        hovered_ = edge;
        hoverChanged.fire(this);
    }
}

void FadeOverlay::mouseMoved(const Point& point, int flags)
{
    setHovered(edgeAt(point));
    AnimatedControl::mouseMoved(point, flags);
}

void FadeOverlay::mouseLeft()
{
    setHovered(NoEdge);
    AnimatedControl::mouseLeft();
}

Bitmap& FadeOverlay::maskFor(int edge)
{
    auto& m = masks_[std::size_t(edge)];
    const Rect r = edgeRect(edge);
    // The mask is rebuilt when missing or when its logical size differs from the edge rectangle by
    // more than 0.01, for example after horizontalLength or verticalLength returns a new value.
    if (!m || std::abs(m->logicalWidth() - r.width()) > 0.01f || std::abs(m->logicalHeight() - r.height()) > 0.01f) {
        m = std::make_unique<Bitmap>(&userInterface().backing());
        m->setLogicalSize(r.width(), r.height());
        m->clear();
        Gradient g;
        g.addColor(Color(0, 0, 0, 0), 0.0f);
        g.addColor(Color(0, 0, 0, 255), 1.0f);
        // The edge index is used directly as the Direction, running from transparent to opaque
        // black.
        m->fillGradient(g, m->logicalBounds(), Direction(edge), 0.0f, 1.0f, 255);
    }
    return *m;
}

void FadeOverlay::paint(Canvas& canvas)
{
    for (int i = 0; i < 4; ++i) {
        // A zero alpha skips the edge entirely.
        const int a = std::clamp(alphas_[std::size_t(i)].value(), 0, 255);
        if (a == 0)
            continue;
        const Rect r = edgeRect(i);
        if (r.isEmpty())
            continue;
        if (mode_ == FlatColor || source_ == nullptr) {
            Gradient g;
            const Color c = color;
            g.addColor(c.withAlpha(0), 0.0f);
            // The edge alpha scales the colour's own alpha: c.alpha 200 and a 128 give 200 * 128 /
            // 255 = 100, drawn at factor 255.
            g.addColor(c.withAlpha(std::uint8_t(c.alpha * a / 255)), 1.0f);
            canvas.fillGradient(g, r, Direction(i), 0.0f, 1.0f, 255);
        } else {
            // For the shared background the source point is the strip's position in root
            // coordinates; any other bitmap is read from sourceOrigin_ shifted by the strip's
            // origin.
            const Point origin = mode_ == BackgroundBitmap ? toRoot({ r.left, r.top }) : sourceOrigin_ + r.origin();
            // Here the edge alpha is passed as the draw factor, whereas the flat path folds it
            // into the gradient colour.
            canvas.drawMaskedBitmap(*source_, r, origin, maskFor(i), Point(), std::uint8_t(a));
        }
    }
}

void FadeOverlay::scaleChanged()
{
    // The masks are dropped so the next paint rebuilds them for the new scale.
    for (auto& m : masks_)
        m.reset();
    AnimatedControl::scaleChanged();
}

void FadeOverlay::propertyChanged(AbstractProperty* property)
{
    // Extents, fade size or colour drop the masks, repaint and fire changed.
    if (property == &edgeExtents || property == &fadeSize || property == &color) {
        for (auto& m : masks_)
            m.reset();
        invalidateAll();
        changed.fire(this);
    }
    // Animation steps of an edge alpha only repaint; they do not fire changed.
    for (auto& a : alphas_)
        if (property == &a)
            invalidateAll();
    AnimatedControl::propertyChanged(property);
}

} // namespace gui
