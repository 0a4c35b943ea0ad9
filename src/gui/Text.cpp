/*
 * Implements Text's two concrete helpers. One copies another text's style and content property by
 * property. The other draws the platform-rendered image at its logical size.
 */
#include "gui/Text.h"

#include "gui/Bitmap.h"
#include "gui/Canvas.h"

namespace gui {

void Text::copyStyle(const Text& other)
{
    bold = other.bold.value();
    textColor = other.textColor.value();
    fontName = other.fontName.value();
    italic = other.italic.value();
    lineStyle = other.lineStyle.value();
    wrapWidth = other.wrapWidth.value();
    fontSize = other.fontSize.value();
    underline = other.underline.value();
    // Assigned after the style, so a `changed` listener reacting to the new text already sees the
    // copied style.
    text = other.text.value();
}

void Text::draw(Canvas& canvas, float x, float y, std::uint8_t alpha)
{
    Bitmap* bitmap = image();
    if (bitmap == nullptr || bitmap->pixelWidth() <= 0 || bitmap->pixelHeight() <= 0 || alpha == 0)
        return;
    // The layout position is shifted only vertically; the width and height come from the bitmap's
    // logical size.
    const float top = y + verticalOffset();
    canvas.drawBitmap(*bitmap, Rect(x, top, x + bitmap->logicalWidth(), top + bitmap->logicalHeight()), Point(), alpha);
}

} // namespace gui
