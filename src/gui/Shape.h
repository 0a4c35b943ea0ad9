#pragma once
// A filled, bordered rectangle with an optional gradient, either rendered once into a dithered bitmap
// or drawn by the canvas on every paint.

#include "gui/Bitmap.h"
#include "gui/Control.h"
#include "gui/Direction.h"
#include "gui/Gradient.h"

#include <memory>

namespace gui {

class Shape : public Control
{
public:
    enum GradientType : int
    {
        Dithered = 0, // rendered once per size into an owned bitmap with ordered dithering
        Direct = 1, // drawn with the canvas's fillGradient on every paint
    };

    Shape(UserInterface& ui, const Color& color);

    support::Property<Color> color;
    support::Property<Color> borderColor { this, Color(0, 0, 0, 255) };
    support::Property<float> borderWidth { this, 0.0f };
    support::Property<Gradient> gradient { this, Gradient() };
    support::Property<Direction> direction { this, Down };
    support::Property<int> gradientType { this, Dithered };

    const Bitmap* renderedGradient() const { return rendered_.get(); }

    void propertyChanged(support::AbstractProperty* property) override;
    void paint(Canvas& canvas) override;
    void resized() override;
    void scaleChanged() override;

    // The 4 x 4 ordered-dither threshold of a device pixel (0 .. 15/16).
    static float ditherThreshold(int row, int column);

private:
    void rebuildGradient();
    Rect innerRect() const;

    std::unique_ptr<Bitmap> rendered_;
};

} // namespace gui
