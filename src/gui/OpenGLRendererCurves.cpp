// The curve operations of the OpenGL target: bands and layered graphs, emitted as triangle strips
// only at the columns where the shape changes enough.

#include "gui/OpenGLRenderer.h"

#include "gui/AlphaMath.h"
#include "gui/Curve.h"
#include "gui/Gradient.h"
#include "gui/RasterGeometry.h"

#include <algorithm>
#include <cmath>

namespace gui {

void OpenGLRenderer::drawBand(int mode, const ICurve& value, const Rect& destination, const Rect& band,
    const Point& origin, const Color& first, const Color& second, float minimumThickness)
{
    if (!ready_)
        return;
    const IntRect bandD = grid_.toDevice(band);
    const IntRect r
        = grid_.toDevice(destination).intersect(bandD).intersect({ 0, 0, viewport_.width(), viewport_.height() });
    if (r.isEmpty())
        return;
    setClip(r);
    const float k = grid_.backingScale();
    const float centre = (float(bandD.top) + float(bandD.bottom)) / 2.0f, half = float(bandD.height()) / 2.0f;
    // Maps a device column to the curve's domain by undoing the backing scale from the band's left
    // edge and adding origin.x. Non-finite values count as 0, and other values are clamped to
    // 0..1.
    auto valueAt = [&](int c) {
        const float v = value.evaluate(float(c - bandD.left) / k + origin.x);
        return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    };
    // The emitted columns and their values: the ends, then where the slope turns (near the last
    // emission) or the value has moved (further on).
    std::vector<int>& columns = emitted_;
    std::vector<float>& values = emittedValues_;
    columns.clear();
    values.clear();
    float previous = valueAt(r.left), lastSlope = 0.0f;
    columns.push_back(r.left);
    values.push_back(previous);
    for (int c = r.left + 1; c < r.right; ++c) {
        const float v = valueAt(c), slope = v - previous;
        const bool last = c == r.right - 1;
        const int since = c - columns.back();
        // Within four columns of the last emission, a column is emitted when the slope changes by
        // more than 0.1. Further on, it is emitted when the value differs from the last emitted
        // value by more than 0.01. The last column is always emitted.
        const bool turn = since <= 4 ? std::abs(slope - lastSlope) > 0.1f : std::abs(v - values.back()) > 0.01f;
        if (last || turn) {
            columns.push_back(c);
            values.push_back(v);
            lastSlope = slope;
        }
        previous = v;
    }
    const int n = int(columns.size());
    // The first column starts at its left edge, the last ends at its right edge, and inner columns
    // sit near the column centre.
    auto xOf = [&](int i) {
        if (i == 0)
            return float(columns[0]);
        if (i == n - 1)
            return float(columns[std::size_t(i)] + 1);
        return float(columns[std::size_t(i)]) + 0.499f;
    };
    // A one-column band still needs two x positions; xAt then places them at the column's left and
    // right edges.
    if (n == 1) {
        // A single column: its two edges.
        columns.push_back(columns[0]);
        values.push_back(values[0]);
    }
    const int m = int(columns.size());
    auto xAt = [&](int i) { return m == 2 && n == 1 ? float(columns[0] + i) : xOf(i); };
    // Two vertices are needed per column, and a band that would exceed the arrays is not drawn.
    if (2 * m > capacity())
        return;
    if (mode == BandFill) {
        for (int i = 0; i < m; ++i) {
            // In fill mode the value scales the alpha of both colours: first along the band's top
            // and second along its bottom.
            const unsigned f = unsigned(values[std::size_t(i)] * 255.0f);
            setVertex(2 * i, xAt(i), float(bandD.top));
            setVertex(2 * i + 1, xAt(i), float(bandD.bottom));
            setColour(2 * i, premultiplied(first.withAlpha(scaleAlpha(first.alpha, f))));
            setColour(2 * i + 1, premultiplied(second.withAlpha(scaleAlpha(second.alpha, f))));
        }
        drawStrip(2 * m, nullptr);
        return;
    }
    // The two passes draw the half above the centre and the half below it.
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < m; ++i) {
            const float v = values[std::size_t(i)];
            // Each half grows from the centre: with half 10, minimumThickness 0.2 and value 0.5,
            // the extent is 10 x (0.4 + 0.2) = 6. The colour, scaled by the value, is full at the
            // centre and transparent at the outer edge.
            const float extent = half * ((1.0f - minimumThickness) * v + minimumThickness);
            const Rgba c = premultiplied(first.withAlpha(std::uint8_t(std::lround(first.alpha * v))));
            const float outer = side == 0 ? centre - extent : centre + extent;
            setVertex(2 * i, xAt(i), outer);
            setVertex(2 * i + 1, xAt(i), centre);
            setColour(2 * i, Rgba {});
            setColour(2 * i + 1, c);
        }
        drawStrip(2 * m, nullptr);
    }
}

void OpenGLRenderer::drawGraph(const LayeredGraph& graph, const Rect& destination, const Rect& frame,
    const Point& origin, std::uint8_t alpha, bool vertical)
{
    if (!ready_ || alpha == 0 || graph.layers == nullptr || graph.count <= 0)
        return;
    GraphSampler sampler { grid_.toDevice(frame), origin, grid_.backingScale() };
    const IntRect r = grid_.toDevice(destination)
                          .intersect(sampler.frame)
                          .intersect({ 0, 0, viewport_.width(), viewport_.height() });
    if (r.isEmpty())
        return;
    setClip(r);
    // Columns where some curve moved enough since the last emission (or bends), plus both ends.
    std::vector<int>& columns = emitted_;
    columns.clear();
    columns.push_back(r.left);
    for (int c = r.left + 1; c < r.right - 1; ++c) {
        // The threshold shrinks with distance from the last emitted column; three columns on, it
        // is 0.2 / 4 = 0.05. A column is also emitted where any layer's second difference exceeds
        // 0.2.
        const float threshold = 0.2f / float(c - columns.back() + 1);
        bool emit = false;
        for (int i = 0; i < graph.count && !emit; ++i) {
            const GraphLayer& l = graph.layers[i];
            const float y = sampler.y(l, c);
            const float bend = sampler.y(l, c + 1) - 2.0f * y + sampler.y(l, c - 1);
            emit = std::abs(y - sampler.y(l, columns.back())) > threshold || std::abs(bend) > 0.2f;
        }
        if (emit)
            columns.push_back(c);
    }
    // The last column is added unless it is also the first.
    if (r.right - 1 > r.left)
        columns.push_back(r.right - 1);
    const int n = int(columns.size());
    // A single column is drawn at its centre. Otherwise the ends reach the outer edges of the
    // range and inner columns sit at pixel centres.
    auto xOf = [&](int i) {
        const int c = columns[std::size_t(i)];
        if (n == 1)
            return float(c) + 0.5f;
        if (i == 0)
            return float(c);
        if (i == n - 1)
            return float(c + 1);
        return float(c) + 0.5f;
    };
    // Nothing is drawn when 4n vertices would exceed the arrays; each strip uses 2n.
    if (4 * n > capacity())
        return;
    const float frameTop = float(sampler.frame.top), frameHeight = float(sampler.frame.height());
    // Fills under lines.
    for (int li = 0; li < graph.count; ++li) {
        const GraphLayer& layer = graph.layers[li];
        if (layer.fillColor.alpha == 0)
            continue;
        const Color fc = layer.fillColor.withAlpha(scaleAlpha(layer.fillColor.alpha, alpha));
        // With a fill gradient, the alpha is further scaled by the gradient's alpha at the
        // vertex's position, measured as a fraction of the frame height.
        auto colourAt = [&](float y) {
            Color c = fc;
            if (layer.fillGradient != nullptr)
                c.alpha = scaleAlpha(c.alpha,
                    FloatColor(0, 0, 0, layer.fillGradient->colorAt((y - frameTop) / frameHeight).alpha)
                        .toColor()
                        .alpha);
            return premultiplied(c);
        };
        for (int i = 0; i < n; ++i) {
            const int c = columns[std::size_t(i)];
            const float y = sampler.y(layer, c);
            // A fill reaches the next layer's curve unless the layer is the last one or is set to
            // fill to the edge. In that case it reaches the frame top when vertical, and the frame
            // bottom otherwise.
            const float limit = li + 1 < graph.count && !layer.fillToEdge
                ? sampler.y(graph.layers[li + 1], c)
                : float(vertical ? sampler.frame.top : sampler.frame.bottom);
            setVertex(2 * i, xOf(i), y);
            setVertex(2 * i + 1, xOf(i), limit);
            setColour(2 * i, colourAt(y));
            setColour(2 * i + 1, colourAt(limit));
        }
        drawStrip(2 * n, nullptr);
    }
    // Lines: four rows per column (outer transparent, inner coloured) give a box-filtered edge.
    for (int li = 0; li < graph.count; ++li) {
        const GraphLayer& layer = graph.layers[li];
        if (layer.lineColor.alpha == 0 || layer.widthFactor <= 0.0f)
            continue;
        const Color lc = layer.lineColor.withAlpha(scaleAlpha(layer.lineColor.alpha, alpha));
        // Each strip joins rows strip and strip+1 of the four rows, so three passes cover one
        // fade, the core and the other fade.
        for (int strip = 0; strip < 3; ++strip) {
            for (int i = 0; i < n; ++i) {
                const int c = columns[std::size_t(i)];
                const float y = sampler.y(layer, c);
                const float slope = (sampler.y(layer, c + 1) - sampler.y(layer, c - 1)) / 2.0f;
                const float h = sampler.halfExtent(layer, slope);
                // Rows sit half a pixel beyond and within the half extent. A line thinner than a
                // pixel has its alpha scaled by 2h; for example, h 0.25 gives offsets 0.75 and
                // 0.25 and half the alpha.
                const float outer = h + 0.5f, inner = std::abs(h - 0.5f);
                const float offsets[4] = { -outer, -inner, inner, outer };
                const Rgba full
                    = premultiplied(lc.withAlpha(std::uint8_t(std::lround(lc.alpha * std::min(2.0f * h, 1.0f)))));
                for (int k = 0; k < 2; ++k) {
                    const int row = strip + k;
                    setVertex(2 * i + k, xOf(i), y + offsets[row]);
                    setColour(2 * i + k, row == 1 || row == 2 ? full : Rgba {});
                }
            }
            drawStrip(2 * n, nullptr);
        }
    }
}

} // namespace gui
