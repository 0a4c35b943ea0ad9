#pragma once
// A styled run of text, measured and rasterised by the platform (created through
// UserInterface::PlatformDelegate::newText). Controls set its style properties and its `text`, ask for
// its logical width and height, and draw its bitmap: the text in `textColor`, premultiplied, on a
// transparent background, `width` x `height` logical pixels at the backing scale.
//
// [UI thread] Every operation. The object belongs to whoever asked the delegate for it.

#include "gui/Color.h"
#include "support/NotifyEvent.h"
#include "support/Property.h"
#include "support/PropertyOwner.h"
#include "support/UpdatedObject.h"

#include <cstdint>
#include <string>

namespace gui {

class Bitmap;
class Canvas;

class Text : public support::UpdatedObject, public support::PropertyOwner
{
public:
    enum LineStyle : int
    {
        SingleLine = 0,
        // One line cut off with an ellipsis where it is wider than `wrapWidth`.
        Ellipsis = 1,
        // Lines broken between words at `wrapWidth`; Enter inserts a line break while editing.
        WordWrap = 2,
    };

    Text() = default;
    ~Text() override = default;
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    support::Property<bool> bold { this, false };
    support::Property<Color> textColor { this, Color(0, 0, 0, 255) };
    support::Property<std::string> fontName { this, std::string() }; // empty: the platform's interface font
    support::Property<bool> italic { this, false };
    support::Property<LineStyle> lineStyle { this, SingleLine };
    support::Property<float> wrapWidth { this,
        0.0f }; // logical pixels; 0: no limit (line styles 1 and 2 then act as 0)
    support::Property<float> fontSize { this, 8.0f }; // points at scale 1
    support::Property<std::string> text { this, std::string() };
    support::Property<bool> underline { this, false };

    // Fired after any property change (the platform has already marked its image stale).
    support::NotifyEvent changed;

    // An implementation that overrides this calls it last.
    void propertyChanged(support::AbstractProperty*) override { changed.fire(this); }

    // The rendered text (measured and drawn when stale); its logical size is width() x height().
    // Null or empty for an empty text.
    virtual Bitmap* image() = 0;
    // Logical pixels at the current backing scale.
    virtual float height() = 0;
    // Offset of the drawn image from the layout position (negative: drawn higher).
    virtual float verticalOffset() { return 0.0f; }
    virtual float width() = 0;

    // Copies every style property of `other`, then its text; only differing values notify.
    void copyStyle(const Text& other);
    // Draws the image with its top-left at `x`, `y` + verticalOffset() (logical, canvas coordinates).
    void draw(Canvas& canvas, float x, float y, std::uint8_t alpha);
};

} // namespace gui
