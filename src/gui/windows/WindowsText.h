#pragma once
// Text measured and drawn by GDI: black on white into a device-independent section, then colourised
// through the shared gamma table. The image follows the backing scale (emptied on a change, drawn
// again on the next request).

#include "gui/DeviceBacking.h"
#include "gui/Text.h"
#include "gui/windows/WindowsBitmap.h"

#include <windows.h>

namespace gui {

class WindowsText : public Text, public DeviceBacking::BackingScaleListener
{
public:
    explicit WindowsText(DeviceBacking& backing);
    ~WindowsText() override;

    void propertyChanged(support::AbstractProperty* property) override;
    Bitmap* image() override;
    float height() override;
    float verticalOffset() override;
    float width() override;
    void backingScaleChanged(float scale) override;

    // The GDI font of a text style at a scale (the caller deletes it).
    static HFONT createFont(const Text& style, float scale);
    // The width limit in device pixels, floor(scale x maximum width + 0.7); 0 for none.
    static int widthLimit(float scale, float maximumWidth);
    // DT_NOPREFIX, with DT_END_ELLIPSIS or DT_WORDBREAK for line styles 1 and 2 when a width is set.
    static unsigned formatFlags(const Text& style);

    // 0 up to date, 1 measured but not drawn, 2 needs measuring.
    int state() const { return state_; }
    int deviceWidth() { return (measure(), width_); }
    int deviceHeight() { return (measure(), height_); }

private:
    void measure();

    DeviceBacking& backing_;
    WindowsBitmap image_;
    int width_ = 0;
    int height_ = 0;
    int state_ = 2;
};

} // namespace gui
