#pragma once
// Fades along the four edges of its bounds (0 left, 1 right, 2 top, 3 bottom), each shown or hidden
// with an animated alpha, strongest at the outer edge: in a flat colour, or rendered from a source
// bitmap (the shell's background, or another bitmap at an origin) through cached gradient masks.
//
// [UI thread] Every operation. The source bitmap is not owned.

#include "gui/Animation.h"
#include "gui/Bitmap.h"

#include <array>
#include <functional>
#include <memory>

namespace gui {

class FadeOverlay : public AnimatedControl
{
public:
    enum Edge : int
    {
        LeftEdge = 0,
        RightEdge = 1,
        TopEdge = 2,
        BottomEdge = 3,
        NoEdge = 4,
    };
    enum Mode : int
    {
        FlatColor = 0,
        BackgroundBitmap = 1,
        SourceBitmap = 2,
    };

    explicit FadeOverlay(UserInterface& ui, Animator* animator = nullptr);
    ~FadeOverlay() override;

    support::Property<Color> color { this, Color(0, 0, 0, 255) };
    support::Property<Rect> edgeExtents { this, Rect() }; // extra depth at the left, top, right and bottom edges
    support::Property<float> fadeSize { this, 16.0f };
    support::NotifyEvent changed, hoverChanged;

    // The extent of the faded area across the horizontal (top, bottom) and the vertical (left, right)
    // edges; the whole bounds when empty.
    std::function<float()> horizontalLength, verticalLength;

    void showEdge(int edge, bool shown);
    int edgeAlpha(int edge) const { return edge >= 0 && edge < 4 ? alphas_[std::size_t(edge)].value() : 0; }
    int hoveredEdge() const { return hovered_; }
    // `background` marks the shell's shared background bitmap (its origin is this overlay's position in
    // the window); any other bitmap is drawn from `origin`; null selects the flat colour.
    void setSourceBitmap(Bitmap* bitmap, const Point& origin, Bitmap* background = nullptr);
    int mode() const { return mode_; }

    // The rectangle of an edge in local coordinates.
    Rect edgeRect(int edge) const;

    int hitAlpha(const Point& point) override;
    void mouseMoved(const Point& point, int flags) override;
    void mouseLeft() override;
    void paint(Canvas& canvas) override;
    void scaleChanged() override;
    void propertyChanged(support::AbstractProperty* property) override;

private:
    int edgeAt(const Point& p) const;
    void setHovered(int edge);
    Bitmap& maskFor(int edge);

    std::array<bool, 4> shown_ { false, false, false, false };
    std::array<support::Property<int>, 4> alphas_;
    int hovered_ = NoEdge;
    int mode_ = FlatColor;
    Bitmap* source_ = nullptr;
    Point sourceOrigin_;
    std::array<std::unique_ptr<Bitmap>, 4> masks_;
};

} // namespace gui
