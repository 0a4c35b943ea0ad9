#pragma once
// The one drawing interface of the toolkit. Rectangles and points are in the caller's logical
// coordinates; alphas are 8-bit factors applied on top of the colours' own alphas. Implemented by
// gui::Canvas (translation, clip, opacity), gui::OpenGLRenderer and gui::Bitmap (software).

#include "gui/BasicRect.h"
#include "gui/Color.h"
#include "gui/Direction.h"

#include <cstdint>

namespace gui {

class IBitmap;
class ICurve;
class IGradient;
class IDeviceBacking;

// One curve of a layered graph. The curve gives, for an x, the y of the line in logical pixels below
// the top of the graph frame (plus the origin's y). A curve sampled per device pixel
// (ICurve::sampledPerDevicePixel) is evaluated at device column indices counted from the frame's left
// edge; any other curve at logical x from the frame's left edge plus the origin's x.
struct GraphLayer
{
    const ICurve* curve = nullptr;
    Color lineColor; // alpha 0: no line
    Color fillColor; // alpha 0: no fill
    float widthFactor = 0.0f; // line width in logical pixels
    float squeeze = 0.0f; // 0..1: pulls the curve toward the frame's vertical centre
    const IGradient* fillGradient = nullptr; // alpha over the fill, position 0 at the frame top, 1 at the bottom
    bool fillToEdge = false; // the fill runs to the frame's edge, whatever layer follows
};

// Layers are drawn in order; each fill runs from its curve down to the next layer's curve, or to the
// frame's bottom edge for the last layer and for a layer that fills to the edge (to the top edge when the
// graph is drawn with the vertical flag). Many layers in one graph cost far less than one graph each.
struct LayeredGraph
{
    const GraphLayer* layers = nullptr;
    int count = 0;
};

class ICanvas
{
public:
    enum BandMode : int
    {
        BandFill = 0, // columns from the band's top (first colour) to its bottom (second colour)
        BandCenter = 1, // columns around the band's centre that thin out with the value
    };

    virtual ~ICanvas() = default;

    virtual void drawBitmap(IBitmap& bitmap, const Rect& destination, const Point& sourceOrigin, std::uint8_t alpha)
        = 0;
    virtual void drawMaskedBitmap(IBitmap& bitmap, const Rect& destination, const Point& sourceOrigin, IBitmap& mask,
        const Point& maskOrigin, std::uint8_t alpha)
        = 0;
    virtual void drawGraph(const LayeredGraph& graph, const Rect& destination, const Rect& frame, const Point& origin,
        std::uint8_t alpha, bool vertical)
        = 0;
    // The value function is evaluated per device column at (column - band left) / scale + origin x,
    // clamped to 0..1.
    virtual void drawBand(int mode, const ICurve& value, const Rect& destination, const Rect& band, const Point& origin,
        const Color& first, const Color& second, float minimumThickness)
        = 0;
    virtual void fillGradient(
        const IGradient& gradient, const Rect& rect, Direction direction, float start, float end, std::uint8_t alpha)
        = 0;
    virtual void drawLine(const Rect& clip, const Point& from, const Point& to, const Color& color, float width) = 0;
    virtual void fillRect(const Rect& rect, const Color& color) = 0;
    virtual const IDeviceBacking& pixelGrid() const = 0;
    virtual Color getPixel(const Point& point) = 0;
    virtual void setPixel(const Point& point, const Color& color) = 0;
};

} // namespace gui
