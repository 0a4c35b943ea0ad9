#pragma once
// The per-paint adapter that controls draw on: it adds a translation, a clip rectangle and an opacity
// to every operation, snaps through the target's pixel grid and forwards to the target canvas.

#include "gui/ICanvas.h"

namespace gui {

class Canvas : public ICanvas
{
public:
    struct State
    {
        Rect clip;
        Point translation;
        std::uint8_t opacity = 255;
    };

    explicit Canvas(ICanvas* target = nullptr)
        : target_(target)
    {
    }

    void setTarget(ICanvas* target) { target_ = target; }
    ICanvas* target() const { return target_; }

    // Clip rectangle in target coordinates.
    void setClip(const Rect& clip) { state_.clip = clip; }
    const Rect& clip() const { return state_.clip; }
    void setTranslation(const Point& t) { state_.translation = t; }
    const Point& translation() const { return state_.translation; }
    void setOpacity(std::uint8_t opacity) { state_.opacity = opacity; }
    std::uint8_t opacity() const { return state_.opacity; }
    const State& state() const { return state_; }
    void setState(const State& s) { state_ = s; }

    // The clip in the caller's (translated) coordinates.
    Rect localClip() const { return state_.clip.offset(-state_.translation.x, -state_.translation.y); }

    void drawBitmap(IBitmap& bitmap, const Rect& destination, const Point& sourceOrigin, std::uint8_t alpha) override;
    void drawMaskedBitmap(IBitmap& bitmap, const Rect& destination, const Point& sourceOrigin, IBitmap& mask,
        const Point& maskOrigin, std::uint8_t alpha) override;
    void drawGraph(const LayeredGraph& graph, const Rect& destination, const Rect& frame, const Point& origin,
        std::uint8_t alpha, bool vertical) override;
    void drawBand(int mode, const ICurve& value, const Rect& destination, const Rect& band, const Point& origin,
        const Color& first, const Color& second, float minimumThickness) override;
    void fillGradient(const IGradient& gradient, const Rect& rect, Direction direction, float start, float end,
        std::uint8_t alpha) override;
    void drawLine(const Rect& clip, const Point& from, const Point& to, const Color& color, float width) override;
    void fillRect(const Rect& rect, const Color& color) override;
    const IDeviceBacking& pixelGrid() const override { return target_->pixelGrid(); }
    Color getPixel(const Point& point) override;
    void setPixel(const Point& point, const Color& color) override;

    // Draws a source rectangle of the bitmap into a destination of another size: the ends (caps) at their
    // own size and the middle tiled, horizontally and then vertically (see Canvas.cpp).
    void drawSliced(IBitmap& bitmap, const Rect& source, const Rect& destination, std::uint8_t alpha, float minimumCap);
    // The left half of the image into the left half of the destination, the right half into the right.
    void drawSlicedHalves(
        IBitmap& bitmap, const Rect& source, const Rect& destination, std::uint8_t alpha, float minimumCap);

private:
    Rect snapped(const Rect& r) const;
    std::uint8_t withOpacity(std::uint8_t alpha) const;
    Color withOpacity(const Color& c) const { return c.withAlpha(withOpacity(c.alpha)); }
    void drawSlicedRow(
        IBitmap& bitmap, const Rect& source, const Rect& destination, std::uint8_t alpha, float minimumCap);

    ICanvas* target_;
    State state_;
};

} // namespace gui
