#pragma once
// Text on Linux: rasterised with FreeType from the face fontconfig finds (X11Fonts) into a coverage
// image at the backing scale, then colourised through the shared gamma rows as on Windows, so both
// systems look alike. The metrics follow the Windows text: the em of a size in points at
// floor(96 x scale + 0.7) dots per inch, the width limit floor(scale x maximum width + 0.7), the
// ellipsis inside that limit, lines broken between words, an empty text as high as a line.
// The image follows the backing scale (emptied on a change, drawn again on the next request).

#include "gui/Bitmap.h"
#include "gui/DeviceBacking.h"
#include "gui/Text.h"

#include <string>
#include <vector>

namespace gui {

class X11Fonts;

class X11Text : public Text, public DeviceBacking::BackingScaleListener
{
public:
    X11Text(DeviceBacking& backing, X11Fonts& fonts);
    ~X11Text() override;

    void propertyChanged(support::AbstractProperty* property) override;
    Bitmap* image() override;
    float height() override;
    float verticalOffset() override;
    float width() override;
    void backingScaleChanged(float scale) override;

    static constexpr int kMaximumPixelSize = 512;

    // The em in device pixels of a size in points at a scale (1 to kMaximumPixelSize).
    static int pixelSize(float points, float scale);
    // The width limit in device pixels, floor(scale x maximum width + 0.7); 0 for none.
    static int widthLimit(float scale, float maximumWidth);

    // 0 up to date, 1 measured but not drawn, 2 needs measuring.
    int state() const { return state_; }
    int deviceWidth() { return (measure(), width_); }
    int deviceHeight() { return (measure(), height_); }
    // The laid-out lines (UTF-32), after measuring.
    std::vector<std::u32string> lines();
    // Where each laid-out line starts in the text, in code points (spaces at a word-wrap break and
    // line feeds belong to no line).
    std::vector<int> lineStarts();

private:
    struct Line
    {
        std::u32string text;
        int width = 0; // device pixels, ink included
        int start = 0; // code point index in the text
    };

    void measure();
    bool selectFace(); // the face at the current size and slant; false when there is none

    DeviceBacking& backing_;
    X11Fonts& fonts_;
    Bitmap image_;
    std::vector<Line> lines_;
    std::vector<std::uint8_t> coverage_;
    void* face_ = nullptr; // FT_Face of the last selectFace()
    int lineHeight_ = 0;
    int ascender_ = 0;
    int width_ = 0;
    int height_ = 0;
    int state_ = 2;
};

} // namespace gui
