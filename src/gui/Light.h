#pragma once
// A light that shows one of two images of its style; `flash` turns it on for 250 ms (the MIDI activity
// light). A source origin other than (-1, -1) shows the part of the image at that origin, of the
// light's size, instead of the whole image.
//
// [UI thread] Every operation. The style is shared and must outlive its lights; the timer is owned.

#include "gui/Bitmap.h"
#include "gui/Component.h"
#include "gui/Control.h"

#include <memory>

namespace gui {

class Timer;

class Light : public Control
{
public:
    static constexpr int kFlashMs = 250;

    class Style : public Component
    {
    public:
        explicit Style(UserInterface& ui);
        Bitmap off;
        Bitmap on;
    };

    Light(UserInterface& ui, Style& style);
    ~Light() override;

    support::Property<bool> on { this, false };
    Point sourceOrigin { -1, -1 };

    void flash();

    void paint(Canvas& canvas) override;
    void propertyChanged(support::AbstractProperty* property) override;

private:
    void onTimer();
    Style& style_;
    std::unique_ptr<Timer> timer_;
};

} // namespace gui
