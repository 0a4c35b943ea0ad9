/*
 * Measures and rasterises a Text with GDI, driven by state_. Property and backing-scale changes
 * set it to 2. measure() works only at 2 and leaves 1, and image() draws at 1 or 2 and leaves 0,
 * returning the cached bitmap at 0. Both steps build a FontDC from the current style and scale, so
 * width_ and height_ are device pixels and the accessors divide by the backing scale.
 */
#include "gui/windows/WindowsText.h"

#include "gui/TextGamma.h"
#include "support/windows/WindowsText.h"

#include <cmath>
#include <string>

using support::AbstractProperty;
using support::toWide;

namespace gui {

namespace {

// A memory device context with a font selected, restored and freed on the way out.
class FontDC
{
public:
    FontDC(const Text& style, float scale)
        : dc_(CreateCompatibleDC(nullptr))
        , font_(WindowsText::createFont(style, scale))
    {
        // The font is selected only when both handles exist, so the destructor puts back the old
        // font only if it was replaced.
        if (dc_ != nullptr && font_ != nullptr)
            oldFont_ = SelectObject(dc_, font_);
    }
    ~FontDC()
    {
        if (dc_ != nullptr) {
            if (oldFont_ != nullptr)
                SelectObject(dc_, oldFont_);
            DeleteDC(dc_);
        }
        if (font_ != nullptr)
            DeleteObject(font_);
    }
    HDC dc() const { return dc_; }
    bool ok() const { return dc_ != nullptr && font_ != nullptr; }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ oldFont_ = nullptr;
};

} // namespace

WindowsText::WindowsText(DeviceBacking& backing)
    : backing_(backing)
    , image_(&backing)
{
    // Registered for scale changes for the object's whole life; the destructor removes it.
    backing_.addListener(this);
}

WindowsText::~WindowsText()
{
    backing_.removeListener(this);
}

void WindowsText::propertyChanged(AbstractProperty* property)
{
    // Any property change, even one that leaves the layout alone, forces measuring and drawing
    // again.
    state_ = 2;
    Text::propertyChanged(property);
}

void WindowsText::backingScaleChanged(float)
{
    // Empties the bitmap so it is rebuilt at the new scale on the next image().
    image_.resize(0, 0);
    state_ = 2;
}

HFONT WindowsText::createFont(const Text& style, float scale)
{
    LOGFONTW font {};
    // The 0.7 is added before flooring: scale 1.25 gives floor(120.7) = 120 dpi, and scale 1 gives
    // 96.
    const int dpi = int(std::floor(96.0f * scale + 0.7f));
    // The negative height asks for character height in pixels. The font size is truncated to whole
    // points, so 9.5 becomes 9, and 9 pt at 120 dpi gives -MulDiv(9, 120, 72) = -15.
    font.lfHeight = -MulDiv(int(style.fontSize.value()), dpi, 72);
    font.lfWeight = style.bold ? FW_BOLD : FW_NORMAL;
    font.lfItalic = style.italic ? TRUE : FALSE;
    font.lfUnderline = style.underline ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = scale > 1.2f ? 5 /* CLEARTYPE_QUALITY */ : ANTIALIASED_QUALITY;
    std::wstring face = toWide(style.fontName.value());
    // The interface font: Tahoma's crisp small sizes at scale 1, Segoe UI above. Bold text is Segoe UI
    // at every scale: Tahoma's small sizes come from bitmap strikes, which Wine draws in the regular
    // weight whatever weight is asked for (only the advance widths grow).
    if (face.empty())
        face = scale > 1.2f || style.bold ? L"Segoe UI" : L"Tahoma";
    // Truncated to leave room for a terminator in the fixed lfFaceName array, which the
    // zero-initialised LOGFONTW already holds.
    face = face.substr(0, LF_FACESIZE - 1);
    face.copy(font.lfFaceName, face.size());
    return CreateFontIndirectW(&font);
}

int WindowsText::widthLimit(float scale, float maximumWidth)
{
    // For example, scale 1.5 and width 100.2 give floor(150.3 + 0.7) = 151. A width of 0 or less
    // means no limit.
    return maximumWidth > 0.0f ? int(std::floor(scale * maximumWidth + 0.7f)) : 0;
}

unsigned WindowsText::formatFlags(const Text& style)
{
    unsigned flags = DT_NOPREFIX;
    // Without a wrap width the line style is ignored and the text stays on one line. DT_NOPREFIX
    // keeps "&" literal.
    if (style.wrapWidth > 0.0f) {
        if (style.lineStyle == Ellipsis)
            flags |= DT_END_ELLIPSIS;
        else if (style.lineStyle == WordWrap)
            flags |= DT_WORDBREAK;
    }
    return flags;
}

void WindowsText::measure()
{
    if (state_ != 2)
        return;
    width_ = height_ = 0;
    // State moves to 1 before the font is made, so a failed FontDC leaves a 0x0 size that is not
    // retried until the next change.
    state_ = 1;
    const std::wstring content = toWide(text.value());
    const float scale = backing_.backingScale();
    FontDC dc(*this, scale);
    if (!dc.ok())
        return;
    const int limit = widthLimit(scale, wrapWidth);
    RECT r { 0, 0, limit, 0 };
    if (content.empty()) {
        // An empty text is as high as a line of its font and has no width.
        TEXTMETRICW metrics {};
        if (GetTextMetricsW(dc.dc(), &metrics))
            height_ = metrics.tmHeight;
        return;
    }
    DrawTextW(dc.dc(), content.c_str(), int(content.size()), &r, formatFlags(*this) | DT_CALCRECT);
    width_ = r.right - r.left;
    // The calculated rectangle can be wider than the limit, so the stored width is clamped to it.
    if (limit > 0 && width_ > limit)
        width_ = limit;
    height_ = r.bottom - r.top;
}

Bitmap* WindowsText::image()
{
    if (state_ == 0)
        return &image_;
    measure();
    // State moves to 0 before drawing, so a failed allocation or draw is not retried until the
    // next change.
    state_ = 0;
    const std::wstring content = toWide(text.value());
    if (content.empty() || width_ <= 0 || height_ <= 0) {
        image_.resize(0, 0);
        return &image_;
    }
    image_.resize(width_, height_);
    // Without a section or pixel memory, the bitmap is returned as it is.
    if (image_.section() == nullptr || image_.pixels() == nullptr)
        return &image_;
    FontDC dc(*this, backing_.backingScale());
    if (dc.ok()) {
        HGDIOBJ old = SelectObject(dc.dc(), image_.section());
        RECT r { 0, 0, width_, height_ };
        // Black on white is the form colouriseBlackOnWhite takes, together with textColor.
        FillRect(dc.dc(), &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
        SetTextColor(dc.dc(), RGB(0, 0, 0));
        SetBkMode(dc.dc(), TRANSPARENT);
        DrawTextW(dc.dc(), content.c_str(), int(content.size()), &r, formatFlags(*this));
        // Flushes GDI's batched drawing so the pixels are complete before they are read directly.
        GdiFlush();
        SelectObject(dc.dc(), old);
    }
    TextGamma::colouriseBlackOnWhite(image_.pixels(), width_, height_, image_.rowStride(), textColor);
    image_.hasTransparency = true;
    image_.markAllDirty();
    return &image_;
}

float WindowsText::height()
{
    measure();
    return float(height_) / backing_.backingScale();
}

float WindowsText::width()
{
    measure();
    return float(width_) / backing_.backingScale();
}

float WindowsText::verticalOffset()
{
    const float scale = backing_.backingScale();
    if (scale > 1.2f)
        return -2.0f / scale;
    // Above scale 1.2 the text moves up 2 device pixels. Otherwise it moves up 1 pixel, or not at
    // all for fonts under 8.
    return fontSize < 8.0f ? 0.0f : -1.0f / scale;
}

} // namespace gui
