#pragma once
// A bitmap shown plainly, as a sprite (a source rectangle of it), stretched with sliced drawing, or
// centred with its edge strips stretched to the sides.

#include "gui/Bitmap.h"
#include "gui/Control.h"

#include <memory>

namespace gui {

class Image : public Control
{
public:
    enum StretchMode : int
    {
        Natural = 0,
        Sprite = 1,
        Stretch = 2,
        CenterStretchSides = 3,
    };
    static constexpr float kDefaultSideStrip = 32.0f;

    // Shows `bitmap` (not owned), or an empty bitmap that the image makes, owns and follows.
    Image(UserInterface& ui, Bitmap* bitmap = nullptr);
    ~Image() override;

    support::Property<Point> position { this, Point() };
    support::Property<float> sliceSize { this, 0.0f };
    support::Property<int> stretchMode { this, Natural };

    Bitmap& bitmap() const { return *bitmap_; }
    // Mode Sprite, the control sized to `source` and showing it.
    void setSourceRect(const Rect& source);
    void setExcludedRect(const Rect& r);

    // Whether the bitmap covers the whole control with opaque pixels.
    bool coversBounds() const;

    void propertyChanged(support::AbstractProperty* property) override;
    void paint(Canvas& canvas) override;
    int hitAlpha(const Point& point) override;

private:
    void onBitmapChanged();
    Point centredOrigin() const;
    void updateOpacity();

    std::unique_ptr<Bitmap> owned_;
    Bitmap* bitmap_;
    Rect excluded_;
    Point sourceOffset_;
};

} // namespace gui
