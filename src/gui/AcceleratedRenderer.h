#pragma once
// The base of hardware drawing targets: the ICanvas operations plus the primitives they are built on.

#include "gui/ICanvas.h"

namespace gui {

class AcceleratedRenderer : public ICanvas
{
public:
    // [render thread] Starts a frame over the viewport (device pixels, origin inside the window).
    virtual void beginFrame(const IntRect& viewport) = 0;
    virtual float* vertexArray() = 0;
    virtual float* colorArray() = 0;
    // Hooks that this toolkit's renderers leave empty.
    virtual void beginBatch() { }
    virtual void endBatch() { }
    // Draws `count` indices of the index array from `first` as a triangle strip; with a constant colour
    // (premultiplied, 0..1) when `constant` is not null, else with the per-vertex colours.
    virtual void drawIndexedStrip(int first, int count, const float* constant) = 0;
    // Draws the four vertices of the vertex array as a textured quad.
    virtual void drawTexturedQuad(IBitmap& bitmap, std::uint8_t alpha, IBitmap* mask) = 0;
    virtual void drawStrip(int count, const float* constant) = 0;
    // Clip in device pixels.
    virtual void setClip(const IntRect& clip) = 0;
    virtual void setViewport(const IntRect& viewport) = 0;
};

} // namespace gui
