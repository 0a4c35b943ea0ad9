#pragma once
// A wrapped text over a stretchable background image (the help hint box): as wide as the image, and,
// with autoSize, at least as high as the text plus the top and bottom margins.
//
// [UI thread] Every operation. The label owns its background bitmap and its text.

#include "gui/Bitmap.h"
#include "gui/Control.h"
#include "gui/Direction.h"
#include "gui/Text.h"

#include <memory>

namespace gui {

class ImageLabel : public Control
{
public:
    explicit ImageLabel(UserInterface& ui);
    ~ImageLabel() override;

    support::Property<Alignment> alignment { this, Alignment::Left }; // for single-line text
    support::Property<bool> autoSize { this, true };
    support::Property<Rect> margins { this, Rect(5, 5, 5, 5) }; // left, top, right, bottom insets
    support::Property<int> sliceSize { this, 0 };

    Bitmap& background() { return background_; }
    // Null without a platform.
    Text* text() const { return text_.get(); }
    void setText(const std::string& text);
    // Re-lays out after the background bitmap changed.
    void backgroundChanged();

    void paint(Canvas& canvas) override;
    void propertyChanged(support::AbstractProperty* property) override;

private:
    void relayout();
    Bitmap background_;
    std::unique_ptr<Text> text_;
};

} // namespace gui
