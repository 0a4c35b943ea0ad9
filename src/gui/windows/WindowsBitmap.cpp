/*
 * Puts a bitmap's pixels in a GDI DIB section when one can be made, and in the base class's memory
 * otherwise. section_ records which kind the pixels are, so freePixels releases them the matching
 * way and copyTo works only with a section.
 */
#include "gui/windows/WindowsBitmap.h"

namespace gui {

WindowsBitmap::WindowsBitmap(DeviceBacking* backing)
    : Bitmap(backing)
{
}

WindowsBitmap::WindowsBitmap(DeviceBacking* backing, int pixelWidth, int pixelHeight)
    : Bitmap(backing)
{
    resize(pixelWidth, pixelHeight);
}

WindowsBitmap::~WindowsBitmap()
{
    // Released here while the object is still a WindowsBitmap, so virtual calls during the release
    // reach this class's overrides.
    releasePixels();
}

Pixel* WindowsBitmap::allocatePixels(int width, int height, int& stride)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER); // 40
    info.bmiHeader.biWidth = width;
    // A negative height makes row 0 the top row, at the lowest address.
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biXPelsPerMeter = 1000;
    info.bmiHeader.biYPelsPerMeter = 1000;
    void* bits = nullptr;
    section_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Either failure leaves section_ null, which marks heap pixels for freePixels and copyTo.
    if (section_ == nullptr || bits == nullptr) {
        if (section_ != nullptr)
            DeleteObject(section_);
        section_ = nullptr;
        return Bitmap::allocatePixels(width, height, stride);
    }
    stride = width; // 32-bit rows are always whole words
    return static_cast<Pixel*>(bits);
}

void WindowsBitmap::freePixels(Pixel* pixels)
{
    if (section_ != nullptr) {
        // GDI may still have queued drawing into the section, so it is flushed before the memory
        // goes.
        GdiFlush();
        DeleteObject(section_);
        section_ = nullptr;
    } else {
        Bitmap::freePixels(pixels);
    }
}

bool WindowsBitmap::copyTo(HDC dc, int x, int y) const
{
    if (section_ == nullptr || dc == nullptr)
        return false;
    HDC memory = CreateCompatibleDC(dc);
    if (memory == nullptr)
        return false;
    // The previous selection is put back before DeleteDC, so the section is not left selected into
    // a DC being deleted.
    HGDIOBJ old = SelectObject(memory, section_);
    const BOOL ok = BitBlt(dc, x, y, pixelWidth(), pixelHeight(), memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    return ok != FALSE;
}

} // namespace gui
