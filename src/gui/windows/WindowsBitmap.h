#pragma once
// A bitmap whose pixels live in a GDI device-independent section (32-bit, top-down), so that GDI can
// draw text into it and the window can copy it to the screen in one block transfer.

#include "gui/Bitmap.h"

#include <windows.h>

namespace gui {

class WindowsBitmap : public Bitmap
{
public:
    explicit WindowsBitmap(DeviceBacking* backing = nullptr);
    WindowsBitmap(DeviceBacking* backing, int pixelWidth, int pixelHeight);
    ~WindowsBitmap() override;

    // The section's handle; null when the bitmap has no pixels or the section could not be created
    // (the pixels then live on the heap and GDI cannot reach them).
    HBITMAP section() const { return section_; }
    // Copies the whole bitmap to `dc` with its top-left corner at (x, y). False without a section.
    bool copyTo(HDC dc, int x, int y) const;

protected:
    Pixel* allocatePixels(int width, int height, int& stride) override;
    void freePixels(Pixel* pixels) override;

private:
    HBITMAP section_ = nullptr;
};

} // namespace gui
