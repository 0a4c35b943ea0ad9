/*
 * Paints a rectangle with an optional border, a solid fill and a gradient. Unless the gradient is
 * empty or gradientType is Direct, it is pre-rendered with ordered dithering into rendered_, sized
 * to the inner rectangle. That bitmap is rebuilt on resize, on a scale change and on any change to
 * the border width or the gradient properties. paint draws the bitmap when it exists and otherwise
 * fills the gradient directly.
 */
#include "gui/Shape.h"

#include "gui/Canvas.h"
#include "gui/UserInterface.h"

#include <algorithm>

using support::AbstractProperty;

namespace gui {

namespace {
// The 4 x 4 Bayer matrix, in sixteenths.
constexpr int kBayer[4][4] = { { 0, 8, 2, 10 }, { 12, 4, 14, 6 }, { 3, 11, 1, 9 }, { 15, 7, 13, 5 } };
} // namespace

float Shape::ditherThreshold(int row, int column)
{
    // Masking with & 3 repeats the matrix every 4 pixels, and dividing by 16 gives thresholds from
    // 0 up to below 1.
    return float(kBayer[row & 3][column & 3]) / 16.0f;
}

Shape::Shape(UserInterface& ui, const Color& c)
    : Control(ui)
    , color(this, c)
{
}

void Shape::propertyChanged(AbstractProperty* p)
{
    // A colour change only repaints, while the gradient and border-width properties rebuild the
    // bitmap first.
    if (p == &color || p == &borderColor) {
        invalidateAll();
    } else if (p == &borderWidth || p == &gradient || p == &direction || p == &gradientType) {
        rebuildGradient();
        invalidateAll();
    } else {
        Control::propertyChanged(p);
    }
}

void Shape::resized()
{
    rebuildGradient();
    Control::resized();
}

void Shape::scaleChanged()
{
    rebuildGradient();
    Control::scaleChanged();
}

Rect Shape::innerRect() const
{
    const float w = borderWidth;
    Rect r = bounds();
    if (w > 0) {
        // The border is inset on every side. For example, bounds (0, 0, 10, 10) with width 2 give
        // (2, 2, 8, 8), and a border too wide for the bounds gives an empty rectangle.
        r = { r.left + w, r.top + w, r.right - w, r.bottom - w };
        if (r.isEmpty())
            r = Rect();
    }
    return r;
}

void Shape::rebuildGradient()
{
    const Gradient& g = gradient;
    if (g.size() == 0 || gradientType == Direct) {
        // Dropping the bitmap makes paint fall back to a direct gradient fill.
        rendered_.reset();
        return;
    }
    const float w = std::max(borderWidth.value(), 0.0f);
    if (!rendered_)
        rendered_ = std::make_unique<Bitmap>(&userInterface().backing());
    // A negative border counts as 0, and each size is kept at 0 or more.
    rendered_->setLogicalSize(std::max(width() - 2 * w, 0.0f), std::max(height() - 2 * w, 0.0f));
    rendered_->clear();
    const int pw = rendered_->pixelWidth(), ph = rendered_->pixelHeight();
    // A bitmap with no pixels is left cleared.
    if (pw <= 0 || ph <= 0)
        return;
    const Direction d = direction;
    const bool vertical = isVertical(d);
    const bool reversed = d == Left || d == Up;
    const int n = vertical ? ph : pw;
    auto positionOf = [&](int i) {
        // Positions sample pixel centres, so n = 4 gives 0.125, 0.375, 0.625 and 0.875, reversed
        // for Left and Up.
        const float t = (float(i) + 0.5f) / float(n);
        return reversed ? 1.0f - t : t;
    };
    if (vertical) {
        for (int y = 0; y < ph; ++y) {
            const FloatColor c = g.colorAt(positionOf(y));
            // Each row has one colour, so its four dither variants are computed once and repeated
            // every 4 columns, giving the same threshold per pixel as the horizontal path.
            Pixel variants[4];
            for (int k = 0; k < 4; ++k)
                variants[k] = premultiply(c.toColorDithered(ditherThreshold(y, k)));
            for (int x = 0; x < pw; ++x)
                rendered_->at(x, y) = sourceOver(kTransparentPixel, variants[x & 3]);
        }
    } else {
        for (int x = 0; x < pw; ++x) {
            const FloatColor c = g.colorAt(positionOf(x));
            for (int y = 0; y < ph; ++y)
                rendered_->at(x, y)
                    = sourceOver(kTransparentPixel, premultiply(c.toColorDithered(ditherThreshold(y, x))));
        }
    }
    rendered_->updateTransparency();
    rendered_->markAllDirty();
}

void Shape::paint(Canvas& canvas)
{
    const float w = borderWidth;
    const Rect r = innerRect();
    // The border is drawn as four strips outside the inner rectangle; the left and right strips
    // cover the full height, corners included.
    if (w > 0 && borderColor.value().alpha != 0) {
        const Color b = borderColor;
        canvas.fillRect({ r.left, r.top - w, r.right, r.top }, b);
        canvas.fillRect({ r.right, r.top - w, r.right + w, r.bottom + w }, b);
        canvas.fillRect({ r.left, r.bottom, r.right, r.bottom + w }, b);
        canvas.fillRect({ r.left - w, r.top - w, r.left, r.bottom + w }, b);
    }
    if (color.value().alpha != 0)
        canvas.fillRect(r, color);
    // The bitmap is drawn at the inner rectangle's top-left at its logical size.
    if (rendered_ && rendered_->pixels() != nullptr)
        canvas.drawBitmap(*rendered_,
            Rect::fromSize(r.left, r.top, rendered_->logicalWidth(), rendered_->logicalHeight()), { 0, 0 }, 255);
    else if (gradient.value().size() > 0)
        canvas.fillGradient(gradient.value(), r, direction, 0.0f, 1.0f, 255);
}

} // namespace gui
