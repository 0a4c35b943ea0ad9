// The software drawing target of gui::Bitmap: every ICanvas operation rasterised into the bitmap's own
// pixels, clipped to its clip rectangle, composited source-over in the stored format.

#include "gui/Bitmap.h"
#include "gui/Compositing.h"
#include "gui/Curve.h"
#include "gui/Gradient.h"
#include "gui/RasterGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gui {

namespace {

// Interpolates each stored byte separately, including the inverse-alpha byte, and rounds the
// result; t = 0 gives a and t = 1 gives b. For example, channels 0 and 200 at t = 0.25 give 50.
Pixel lerpPixel(Pixel a, Pixel b, float t)
{
    auto mix = [t](unsigned x, unsigned y) { return unsigned(std::lround(float(x) + (float(y) - float(x)) * t)); };
    return makePixel(mix(pixelBlue(a), pixelBlue(b)), mix(pixelGreen(a), pixelGreen(b)), mix(pixelRed(a), pixelRed(b)),
        mix(pixelInverseAlpha(a), pixelInverseAlpha(b)));
}

// Clamps to [0, 1] before scaling, so coverage above one or below zero saturates instead of
// wrapping; 0.5 gives 128 because lround rounds halves away from zero.
std::uint8_t coverageByte(float coverage)
{
    return std::uint8_t(std::lround(std::clamp(coverage, 0.0f, 1.0f) * 255.0f));
}

} // namespace

// Does not check bounds or mark anything dirty. Callers pass pixels already inside their clipped
// box and mark the box themselves afterwards.
void Bitmap::blend(int x, int y, Pixel premultiplied, float coverage)
{
    if (coverage <= 0.0f)
        return;
    // Full coverage skips the scaling, so interior pixels cost only the composite.
    const Pixel src = coverage >= 1.0f ? premultiplied : scalePixel(premultiplied, coverageByte(coverage));
    Pixel& d = at(x, y);
    d = sourceOver(d, src);
}

// Converts the logical rectangle to device pixels and intersects it with the clip. A fully
// transparent colour or an unwritable bitmap leaves the pixels untouched.
void Bitmap::fillRect(const Rect& rect, const Color& color)
{
    if (color.alpha == 0 || !writable())
        return;
    const IntRect r = clipDevice(pixelGrid().toDevice(rect));
    if (r.isEmpty())
        return;
    const Pixel p = premultiply(color);
    for (int y = r.top; y < r.bottom; ++y) {
        Pixel* row = &at(0, y);
        // Source-over with an opaque colour equals replacement, so opaque fills write the row
        // directly.
        if (color.alpha == 255)
            std::fill(row + r.left, row + r.right, p);
        else
            sourceOverConstant(row + r.left, r.width(), p);
    }
    markDirty(r);
}

// Composites a single device pixel, but only when that pixel lies inside clip_; it marks just that
// one pixel dirty.
void Bitmap::setPixel(const Point& point, const Color& color)
{
    if (!writable())
        return;
    // Each coordinate is converted on its own, so the point maps to the device pixel that contains
    // it.
    const int x = pixelGrid().toDevice(point.x), y = pixelGrid().toDevice(point.y);
    if (!clip_.contains({ x, y }))
        return;
    at(x, y) = sourceOver(at(x, y), premultiply(color));
    markDirty({ x, y, x + 1, y + 1 });
}

// Reads against the full bitmap bounds, not the clip, and calls decodeArt() before pixels_ is
// used. It returns a default Color when there are no pixels or the point is outside.
Color Bitmap::getPixel(const Point& point)
{
    const int x = pixelGrid().toDevice(point.x), y = pixelGrid().toDevice(point.y);
    decodeArt();
    if (pixels_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_)
        return {};
    return unpremultiply(pixels_[std::size_t(y) * std::size_t(stride_) + std::size_t(x)]);
}

// Refuses to draw a bitmap into itself. The source is placed so that source pixel (sx, sy) lands
// on the destination's top-left corner, and only the overlap of the destination, the placed source
// and the clip is drawn. For example, destination left 10 and source origin x 4 shift the source
// by 6, so source column 4 lands on device column 10.
void Bitmap::drawBitmap(IBitmap& bitmap, const Rect& destination, const Point& sourceOrigin, std::uint8_t alpha)
{
    if (alpha == 0 || !writable() || bitmap.pixels() == nullptr || &bitmap == static_cast<IBitmap*>(this))
        return;
    const IDeviceBacking& grid = pixelGrid();
    const IntRect full = grid.toDevice(destination);
    const int sx = grid.toDevice(sourceOrigin.x), sy = grid.toDevice(sourceOrigin.y);
    // The source bounds placed at the destination.
    const IntRect src = bitmap.pixelBounds().offset(full.left - sx, full.top - sy);
    const IntRect r = clipDevice(full.intersect(src));
    if (r.isEmpty())
        return;
    const Pixel* sp = bitmap.pixels();
    const int ss = bitmap.rowStride();
    // An opaque source at full alpha gives the same result as source-over, so it is copied as is.
    const bool copy = alpha == 255 && !bitmap.hasTransparentPixels();
    for (int y = r.top; y < r.bottom; ++y) {
        // The source row index and column offset come from the placed source bounds, not from the
        // destination.
        const Pixel* s = sp + std::size_t(y - src.top) * std::size_t(ss) + (r.left - src.left);
        Pixel* d = &at(r.left, y);
        if (copy)
            std::copy(s, s + r.width(), d);
        else if (alpha == 255)
            sourceOverSpan(d, s, r.width());
        else
            for (int x = 0; x < r.width(); ++x)
                d[x] = sourceOver(d[x], scalePixel(s[x], alpha));
    }
    markDirty(r);
}

// Works like drawBitmap with a third placed rectangle for the mask. Only the mask's alpha is used:
// it is scaled by alpha and then scales each source pixel, and a zero factor leaves the
// destination pixel untouched.
void Bitmap::drawMaskedBitmap(IBitmap& bitmap, const Rect& destination, const Point& sourceOrigin, IBitmap& mask,
    const Point& maskOrigin, std::uint8_t alpha)
{
    if (alpha == 0 || !writable() || bitmap.pixels() == nullptr || mask.pixels() == nullptr
        || &bitmap == static_cast<IBitmap*>(this))
        return;
    const IDeviceBacking& grid = pixelGrid();
    const IntRect full = grid.toDevice(destination);
    const IntRect src = bitmap.pixelBounds().offset(
        full.left - grid.toDevice(sourceOrigin.x), full.top - grid.toDevice(sourceOrigin.y));
    const IntRect msk
        = mask.pixelBounds().offset(full.left - grid.toDevice(maskOrigin.x), full.top - grid.toDevice(maskOrigin.y));
    const IntRect r = clipDevice(full.intersect(src).intersect(msk));
    if (r.isEmpty())
        return;
    for (int y = r.top; y < r.bottom; ++y) {
        const Pixel* s
            = bitmap.pixels() + std::size_t(y - src.top) * std::size_t(bitmap.rowStride()) + (r.left - src.left);
        const Pixel* m = mask.pixels() + std::size_t(y - msk.top) * std::size_t(mask.rowStride()) + (r.left - msk.left);
        Pixel* d = &at(r.left, y);
        for (int x = 0; x < r.width(); ++x) {
            const unsigned f = scaleAlpha(pixelAlpha(m[x]), alpha);
            if (f != 0)
                d[x] = sourceOver(d[x], scalePixel(s[x], f));
        }
    }
    markDirty(r);
}

// Gradient positions are computed from the unclipped rectangle, so clipping never shifts the
// gradient. A non-empty clipped rectangle implies a non-empty full one, so length is never zero.
void Bitmap::fillGradient(
    const IGradient& gradient, const Rect& rect, Direction direction, float start, float end, std::uint8_t alpha)
{
    if (alpha == 0 || !writable() || gradient.size() == 0)
        return;
    const IntRect full = pixelGrid().toDevice(rect);
    const IntRect r = clipDevice(full);
    if (r.isEmpty())
        return;
    const bool vertical = isVertical(direction);
    // For Left and Up, start and end are swapped, so the gradient still runs from the first row or
    // column.
    const bool reversed = direction == Left || direction == Up;
    const float a = reversed ? end : start, b = reversed ? start : end;
    const int first = vertical ? full.top : full.left;
    const float length = float(vertical ? full.height() : full.width());
    auto colourAt = [&](int i) {
        // Samples at pixel centres. For example, with full.left 0, width 4, start 0 and end 1,
        // column 0 gets 0.125 and column 3 gets 0.875.
        const float t = (float(i - first) + 0.5f) / length;
        Color c = gradient.colorAt(a + (b - a) * t).toColor();
        c.alpha = scaleAlpha(c.alpha, alpha);
        return c;
    };
    if (vertical) {
        for (int y = r.top; y < r.bottom; ++y) {
            const Color c = colourAt(y);
            if (c.alpha == 0)
                continue;
            sourceOverConstant(&at(r.left, y), r.width(), premultiply(c));
        }
    } else {
        // One row of colours, composited over every row (an opaque colour replaces, a transparent one
        // leaves the pixel, as sourceOver does).
        graphColours_.resize(std::size_t(r.width()));
        // graphColours_ is a scratch buffer that drawGraph also uses; only the first r.width()
        // entries are valid here.
        for (int x = r.left; x < r.right; ++x)
            graphColours_[std::size_t(x - r.left)] = premultiply(colourAt(x));
        for (int y = r.top; y < r.bottom; ++y)
            sourceOverSpan(&at(r.left, y), graphColours_.data(), r.width());
    }
    markDirty(r);
}

// Works in the line's own axes: u runs along the major axis and v across it. Coverage is the
// product of the along term at u and the across term at the distance from the centre line at u,
// sampled at each pixel centre inside the box.
void Bitmap::drawLine(const Rect& clip, const Point& from, const Point& to, const Color& color, float width)
{
    if (color.alpha == 0 || !writable())
        return;
    const IDeviceBacking& grid = pixelGrid();
    const LineGeometry line(float(grid.toDevice(from.x)), float(grid.toDevice(from.y)), float(grid.toDevice(to.x)),
        float(grid.toDevice(to.y)), width, scale());
    if (!line.valid)
        return;
    const IntRect limit = clipDevice(grid.toDevice(clip));
    if (limit.isEmpty())
        return;
    const Pixel p = premultiply(color);
    // The minor-axis position at the far end. Together with v0 it bounds the v range whatever the
    // slope's sign.
    const float vEnd = line.centre(line.u1);
    // Half a pixel past each end on the major axis covers the end caps.
    const int uFirst = int(std::floor(line.u0 - 0.5f)), uLast = int(std::ceil(line.u1 + 0.5f));
    // The band extends by the radius R plus a margin, one pixel below and two above, so no pixel
    // with partial coverage is left outside the box.
    const int vFirst = int(std::floor(std::min(line.v0, vEnd) - line.R - 1.0f));
    const int vLast = int(std::ceil(std::max(line.v0, vEnd) + line.R + 2.0f));
    // The box in device pixels, in (x, y).
    IntRect box
        = line.verticalMajor ? IntRect { vFirst, uFirst, vLast, uLast } : IntRect { uFirst, vFirst, uLast, vLast };
    box = box.intersect(limit);
    if (box.isEmpty())
        return;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const float u = (line.verticalMajor ? float(y) : float(x)) + 0.5f;
            const float v = (line.verticalMajor ? float(x) : float(y)) + 0.5f;
            const float coverage = line.along(u) * line.across(v - line.centre(u));
            blend(x, y, p, coverage);
        }
    markDirty(box);
}

// Evaluates the curve once per device column and draws a vertical strip for it. In BandFill mode
// the strip is a top-to-bottom blend between two colours whose alpha follows the value; otherwise
// it is a strip of first centred in the band that fades to transparent at its edge.
void Bitmap::drawBand(int mode, const ICurve& value, const Rect& destination, const Rect& band, const Point& origin,
    const Color& first, const Color& second, float minimumThickness)
{
    if (!writable())
        return;
    const IDeviceBacking& grid = pixelGrid();
    const IntRect bandD = grid.toDevice(band);
    const IntRect r = clipDevice(grid.toDevice(destination).intersect(bandD));
    if (r.isEmpty())
        return;
    const float k = scale();
    const float centre = (float(bandD.top) + float(bandD.bottom)) / 2.0f;
    const float half = float(bandD.height()) / 2.0f;
    for (int c = r.left; c < r.right; ++c) {
        // Converts the device column back to a logical x relative to the band's left edge and adds
        // origin.x.
        float v = value.evaluate(float(c - bandD.left) / k + origin.x);
        // NaN and infinite values draw as zero.
        v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
        if (mode == BandFill) {
            // Truncates rather than rounds, so a value of 0.5 gives 127.
            const unsigned f = unsigned(v * 255.0f);
            const Pixel top = premultiply(first.withAlpha(scaleAlpha(first.alpha, f)));
            const Pixel bottom = premultiply(second.withAlpha(scaleAlpha(second.alpha, f)));
            for (int y = r.top; y < r.bottom; ++y) {
                // Measured from the whole band, so clipping does not shift the blend.
                const float t = (float(y - bandD.top) + 0.5f) / float(bandD.height());
                at(c, y) = sourceOver(at(c, y), lerpPixel(top, bottom, t));
            }
        } else {
            const Pixel centreColour = premultiply(first.withAlpha(std::uint8_t(std::lround(first.alpha * v))));
            // The half-height grows from minimumThickness of the band's half at value 0 to the
            // full half at value 1. For example, a band 20 high with minimum 0.2 and value 0.5
            // gives 10 × 0.6 = 6, and a pixel 3 from the centre gets the colour at half strength.
            const float extent = half * ((1.0f - minimumThickness) * v + minimumThickness);
            // The negated test also skips a NaN extent.
            if (!(extent > 0.0f))
                continue;
            for (int y = r.top; y < r.bottom; ++y) {
                const float d = std::abs(float(y) + 0.5f - centre) / extent;
                if (d < 1.0f)
                    at(c, y) = sourceOver(at(c, y), lerpPixel(centreColour, kTransparentPixel, d));
            }
        }
    }
    markDirty(r);
}

// Fills are drawn for all layers first, then lines for all layers, so every line sits over every
// fill.
void Bitmap::drawGraph(const LayeredGraph& graph, const Rect& destination, const Rect& frame, const Point& origin,
    std::uint8_t alpha, bool vertical)
{
    if (!writable() || alpha == 0 || graph.layers == nullptr || graph.count <= 0)
        return;
    const IDeviceBacking& grid = pixelGrid();
    // sampler.y gives a layer's curve position as a device row for a device column; sampler.frame
    // is the frame in device pixels.
    GraphSampler sampler { grid.toDevice(frame), origin, scale() };
    const IntRect r = clipDevice(grid.toDevice(destination).intersect(sampler.frame));
    if (r.isEmpty())
        return;
    const float frameTop = float(sampler.frame.top), frameHeight = float(sampler.frame.height());
    const int rows = r.height(), columns = r.width();
    // Fills first, row by row, in groups of up to 32 layers. Per filled layer: the fill colour of each
    // row (its alpha gradient runs top to bottom) and the rows [top, bottom) of each column whose centre
    // lies between the curve and its limit. A column's coverage (one bit per layer) changes only where
    // a layer's span starts or ends; those changes, sorted by row, keep one coverage word per column
    // current as the rows go down, and each row is composited once over all the group's layers.
    constexpr int kGroup = 32;
    for (int first = 0; first < graph.count; first += kGroup) {
        const int group = std::min(graph.count - first, kGroup);
        // Row-major, with one entry per layer of the group for each row, at index row × group +
        // layer.
        graphColours_.resize(std::size_t(group) * std::size_t(rows));
        // One bit per layer for each row, set where that layer's fill colour on the row is not
        // transparent.
        graphActive_.assign(std::size_t(rows), 0u);
        // For each layer, columns span tops followed by columns span bottoms, both relative to
        // r.top.
        graphSpans_.resize(std::size_t(group) * 2 * std::size_t(columns));
        // Counts are stored one slot ahead, and row rows holds span ends past the last row, hence
        // rows + 2 entries.
        graphChangeStarts_.assign(std::size_t(rows) + 2, 0);
        std::uint32_t filled = 0;
        // Fade alphas are recomputed only when a layer's gradient differs from the previous
        // gradient layer in this group.
        const IGradient* fade = nullptr; // the gradient whose alpha per row graphFade_ holds
        for (int g = 0; g < group; ++g) {
            const int i = first + g;
            const GraphLayer& layer = graph.layers[i];
            if (layer.fillColor.alpha == 0)
                continue;
            filled |= 1u << g;
            const Color fc = layer.fillColor.withAlpha(scaleAlpha(layer.fillColor.alpha, alpha));
            if (layer.fillGradient != nullptr && layer.fillGradient != fade) {
                fade = layer.fillGradient;
                graphFade_.resize(std::size_t(rows));
                for (int py = r.top; py < r.bottom; ++py) {
                    // Only the gradient's alpha is used, sampled at the pixel centre relative to
                    // the frame.
                    const float pos = (float(py) + 0.5f - frameTop) / frameHeight;
                    graphFade_[std::size_t(py - r.top)] = FloatColor(0, 0, 0, fade->colorAt(pos).alpha).toColor().alpha;
                }
            }
            for (int py = r.top; py < r.bottom; ++py) {
                Color pc = fc;
                if (layer.fillGradient != nullptr)
                    pc.alpha = scaleAlpha(pc.alpha, graphFade_[std::size_t(py - r.top)]);
                const Pixel p = premultiply(pc);
                graphColours_[std::size_t(py - r.top) * std::size_t(group) + std::size_t(g)] = p;
                if (p != kTransparentPixel)
                    graphActive_[std::size_t(py - r.top)] |= 1u << g;
            }
            int* tops = &graphSpans_[std::size_t(g) * 2 * std::size_t(columns)];
            int* bottoms = tops + columns;
            for (int c = r.left; c < r.right; ++c) {
                const float y = sampler.y(layer, c);
                // A layer fills down or up to the next layer's curve; the last layer, or one with
                // fillToEdge, fills to the frame's top when vertical and to its bottom otherwise.
                const float limit = i + 1 < graph.count && !layer.fillToEdge
                    ? sampler.y(graph.layers[i + 1], c)
                    : float(vertical ? sampler.frame.top : sampler.frame.bottom);
                const float lo = std::min(y, limit), hi = std::max(y, limit);
                // Selects the rows whose centre lies in [lo, hi). For example, lo 3.2 and hi 7.5
                // give rows 3 to 6, because row 7's centre is 7.5.
                const int y0 = std::max(r.top, int(std::ceil(lo - 0.5f))) - r.top;
                const int y1 = std::min(r.bottom, int(std::ceil(hi - 0.5f))) - r.top;
                tops[c - r.left] = y0;
                bottoms[c - r.left] = y1;
                if (y0 < y1) {
                    // A non-empty span adds one change where it starts and one where it ends.
                    ++graphChangeStarts_[std::size_t(y0) + 1];
                    ++graphChangeStarts_[std::size_t(y1) + 1];
                }
            }
        }
        if (filled == 0)
            continue;
        // The changes of each row: a column and a layer, packed column x 32 + layer.
        for (int y = 0; y <= rows; ++y)
            graphChangeStarts_[std::size_t(y) + 1] += graphChangeStarts_[std::size_t(y)];
        graphChanges_.resize(std::size_t(graphChangeStarts_[std::size_t(rows) + 1]));
        for (int g = 0; g < group; ++g) {
            if ((filled >> g & 1u) == 0)
                continue;
            const int* tops = &graphSpans_[std::size_t(g) * 2 * std::size_t(columns)];
            const int* bottoms = tops + columns;
            for (int c = 0; c < columns; ++c)
                if (tops[c] < bottoms[c]) {
                    // Decoded with / kGroup and % kGroup, which is why a group holds at most 32
                    // layers.
                    const std::uint32_t change = std::uint32_t(c) * kGroup + std::uint32_t(g);
                    graphChanges_[std::size_t(graphChangeStarts_[std::size_t(tops[c])]++)] = change;
                    graphChanges_[std::size_t(graphChangeStarts_[std::size_t(bottoms[c])]++)] = change;
                }
        }
        // Filling moved every row's start to the next row's: the changes of row y now begin at start[y - 1].
        // Rows where no column is covered are skipped.
        graphCoverage_.assign(std::size_t(columns), 0u);
        int covered = 0;
        for (int y = 0; y < rows; ++y) {
            const int from = y == 0 ? 0 : graphChangeStarts_[std::size_t(y) - 1];
            for (int k = from; k < graphChangeStarts_[std::size_t(y)]; ++k) {
                const std::uint32_t change = graphChanges_[std::size_t(k)];
                // covered counts the columns whose coverage word is non-zero and is updated around
                // each toggle.
                std::uint32_t& word = graphCoverage_[change / kGroup];
                covered -= word != 0;
                // A span's start and end fall in different rows, so the XOR sets the layer's bit
                // at y0 and clears it at y1; row y1 is therefore excluded.
                word ^= 1u << (change % kGroup);
                covered += word != 0;
            }
            // A row is composited only when some column is covered and some layer has a visible
            // colour on that row.
            if (covered > 0 && graphActive_[std::size_t(y)] != 0)
                graphRows_.composite(&at(r.left, r.top + y), graphCoverage_.data(), columns,
                    &graphColours_[std::size_t(y) * std::size_t(group)], graphActive_[std::size_t(y)]);
        }
    }
    // Column by column, each layer's line is drawn with anti-aliased vertical coverage, later
    // layers over earlier ones.
    for (int c = r.left; c < r.right; ++c) {
        // Lines over all fills.
        for (int i = 0; i < graph.count; ++i) {
            const GraphLayer& layer = graph.layers[i];
            if (layer.lineColor.alpha == 0 || layer.widthFactor <= 0.0f)
                continue;
            const float y = sampler.y(layer, c);
            // The slope is a central difference over the neighbouring columns, and halfExtent
            // turns it into the line's half-thickness at this column.
            const float slope = (sampler.y(layer, c + 1) - sampler.y(layer, c - 1)) / 2.0f;
            const float h = sampler.halfExtent(layer, slope);
            const float lo = y - h, hi = y + h;
            const Pixel p = premultiply(layer.lineColor.withAlpha(scaleAlpha(layer.lineColor.alpha, alpha)));
            // Reaches one pixel beyond the line on each side; rows with no overlap get zero or
            // negative coverage, which blend skips.
            const int y0 = std::max(r.top, int(std::floor(lo - 1.0f)));
            const int y1 = std::min(r.bottom, int(std::ceil(hi + 1.0f)));
            for (int py = y0; py < y1; ++py) {
                // The overlap of the pixel's span [py, py + 1) with [lo, hi]. For example, lo 4.3
                // and hi 5.8 give row 4 a coverage of 0.7 and row 5 a coverage of 0.8.
                const float coverage = std::min(float(py + 1), hi) - std::max(float(py), lo);
                blend(c, py, p, coverage);
            }
        }
    }
    markDirty(r);
}

} // namespace gui
