/*
 * Lays out and rasterises a Text with FreeType in device pixels. Property and backing-scale
 * changes set state_ to 2. measure, which width, height, lines, lineStarts and image call first,
 * rebuilds the lines only in that state and leaves 1. image renders only when state_ is not 0 and
 * then sets 0, so the bitmap is redrawn only after a change. Lines come from splitting at line
 * feeds and then wrapping or ellipsising to the width limit. Glyph coverage is gathered into a
 * byte buffer and coloured into the bitmap by TextGamma.
 */
#include "gui/x11/X11Text.h"

#include "gui/TextGamma.h"
#include "gui/x11/CodePoints.h"
#include "gui/x11/X11Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

using support::AbstractProperty;

namespace gui {

namespace {

// Hinting uses FreeType's light target; rendering in image adds FT_LOAD_RENDER to the same flags.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;

// Carriage returns are dropped (a line ends at each line feed).
std::u32string codePoints(const std::string& text)
{
    std::u32string out = toCodePoints(text);
    out.erase(std::remove(out.begin(), out.end(), U'\r'), out.end());
    return out;
}

// Horizontal extent of a glyph: its advance and the right end of its ink, in device pixels.
struct Extent
{
    int advance = 0;
    int inkRight = 0;
};

Extent extentOf(FT_Face face, char32_t c)
{
    if (FT_Load_Char(face, c, kLoadFlags) != 0)
        return {};
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    // Values are 26.6 fixed point: the advance rounds to the nearest pixel and the ink's right end
    // rounds up, so an advance of 600 gives 9 pixels. A glyph that fails to load measures zero.
    return { int((face->glyph->advance.x + 32) >> 6), int((m.horiBearingX + m.width + 63) >> 6) };
}

// Width of a run with its ink: the sum of advances, or further where the last glyphs overhang.
int widthOf(FT_Face face, const std::u32string& s)
{
    int pen = 0, right = 0;
    for (char32_t c : s) {
        const Extent e = extentOf(face, c);
        // For example, a last glyph advancing 8 with ink reaching 10 makes the run 10 wide, not 8.
        right = std::max(right, pen + e.inkRight);
        pen += e.advance;
    }
    return std::max(pen, right);
}

} // namespace

X11Text::X11Text(DeviceBacking& backing, X11Fonts& fonts)
    : backing_(backing)
    , fonts_(fonts)
    , image_(&backing)
{
    backing_.addListener(this);
}

X11Text::~X11Text()
{
    backing_.removeListener(this);
}

void X11Text::propertyChanged(AbstractProperty* property)
{
    // Any property change, even just the colour, forces a full remeasure and a new image.
    state_ = 2;
    Text::propertyChanged(property);
}

void X11Text::backingScaleChanged(float)
{
    // The old image is dropped, because its size belongs to the old scale.
    image_.resize(0, 0);
    state_ = 2;
}

int X11Text::pixelSize(float points, float scale)
{
    // As GDI's MulDiv(points, dpi, 72): rounded to the nearest pixel; at most kMaximumPixelSize, so
    // that a wild size cannot ask for a giant image.
    const int dpi = int(std::floor(96.0f * scale + 0.7f));
    const float clamped = std::clamp(points, 0.0f, 1000.0f);
    return std::clamp((int(clamped) * dpi + 36) / 72, 1, kMaximumPixelSize);
}

int X11Text::widthLimit(float scale, float maximumWidth)
{
    // Zero means no limit; for example, scale 1.5 and a width of 100 give floor(150.7) = 150
    // device pixels.
    return maximumWidth > 0.0f ? int(std::floor(scale * maximumWidth + 0.7f)) : 0;
}

bool X11Text::selectFace()
{
    auto face = fonts_.face(fontName.value(), bold.value(), italic.value());
    // face_ is set even when null, so a failed selection leaves no stale face behind.
    face_ = face;
    if (face == nullptr)
        return false;
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize(fontSize.value(), backing_.backingScale()))) != 0) {
        face_ = nullptr;
        return false;
    }
    // A family without an italic face is slanted by 12 degrees.
    if (italic.value() && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0) {
        FT_Matrix shear { 0x10000, 0x3680, 0, 0x10000 };
        FT_Set_Transform(face, &shear, nullptr);
    } else {
        // A transform left on this face by an earlier italic selection does not carry over.
        FT_Set_Transform(face, nullptr, nullptr);
    }
    // Line height and ascender round up to whole device pixels.
    lineHeight_ = int((face->size->metrics.height + 63) >> 6);
    ascender_ = int((face->size->metrics.ascender + 63) >> 6);
    return true;
}

void X11Text::measure()
{
    if (state_ != 2)
        return;
    state_ = 1;
    width_ = height_ = 0;
    lines_.clear();
    if (!selectFace())
        return;
    auto face = static_cast<FT_Face>(face_);
    const std::u32string content = codePoints(text.value());
    const int limit = widthLimit(backing_.backingScale(), wrapWidth.value());
    // Without a limit, every paragraph is one line whatever lineStyle says.
    const LineStyle style = limit > 0 ? lineStyle.value() : SingleLine;

    // Paragraphs end at line feeds; an empty text is one empty line.
    std::size_t start = 0;
    for (;;) {
        // find gives npos after the last line feed, and min caps it at the end. So "ab\n" yields
        // the lines "ab" and "", and an empty text yields one empty line.
        const std::size_t end = std::min(content.find(U'\n', start), content.size());
        const std::u32string paragraph = content.substr(start, end - start);
        if (style == WordWrap) {
            // Greedy: each word (with the spaces before it) joins the line while the line fits; a
            // word that starts a line keeps it even when wider than the limit.
            Line line;
            line.start = int(start);
            std::size_t i = 0;
            while (i < paragraph.size()) {
                std::size_t word = i;
                while (word < paragraph.size() && paragraph[word] == U' ')
                    ++word;
                std::size_t next = word;
                while (next < paragraph.size() && paragraph[next] != U' ')
                    ++next;
                const std::u32string joined = line.text + paragraph.substr(i, next - i);
                const int joinedWidth = widthOf(face, joined);
                // The wrapped word starts its new line without the spaces before it. Line starts
                // are offsets into the text with its carriage returns removed.
                if (!line.text.empty() && joinedWidth > limit) {
                    lines_.push_back(line);
                    line.text = paragraph.substr(word, next - word);
                    line.width = widthOf(face, line.text);
                    line.start = int(start + word);
                } else {
                    line.text = joined;
                    line.width = joinedWidth;
                }
                i = next;
            }
            lines_.push_back(line);
        } else {
            Line line { paragraph, widthOf(face, paragraph), int(start) };
            if (style == Ellipsis && line.width > limit) {
                // Characters leave from the end until the rest and the ellipsis fit.
                const std::u32string dots = FT_Get_Char_Index(face, 0x2026) != 0 ? U"\u2026" : U"...";
                // If even the ellipsis alone does not fit, the line becomes just the ellipsis;
                // width_ is then capped to the limit below.
                while (!line.text.empty() && widthOf(face, line.text + dots) > limit)
                    line.text.pop_back();
                line.text += dots;
                line.width = widthOf(face, line.text);
            }
            lines_.push_back(line);
        }
        if (end >= content.size())
            break;
        start = end + 1;
    }
    for (const Line& line : lines_)
        width_ = std::max(width_, line.width);
    // A line wider than the limit (a long word, or an ellipsis alone) is cut off at the image's
    // right edge.
    if (limit > 0)
        width_ = std::min(width_, limit);
    height_ = lineHeight_ * int(lines_.size());
}

std::vector<std::u32string> X11Text::lines()
{
    measure();
    std::vector<std::u32string> out;
    for (const Line& line : lines_)
        out.push_back(line.text);
    return out;
}

std::vector<int> X11Text::lineStarts()
{
    measure();
    std::vector<int> out;
    for (const Line& line : lines_)
        out.push_back(line.start);
    return out;
}

Bitmap* X11Text::image()
{
    if (state_ == 0)
        return &image_;
    measure();
    state_ = 0;
    // The face is selected again so it carries this text's size and transform at the moment of
    // rendering.
    if (width_ <= 0 || height_ <= 0 || !selectFace()) {
        image_.resize(0, 0);
        return &image_;
    }
    auto face = static_cast<FT_Face>(face_);
    image_.resize(width_, height_);
    if (image_.pixels() == nullptr)
        return &image_;
    // One coverage byte per pixel; overlapping glyphs keep the larger value rather than adding up.
    coverage_.assign(std::size_t(width_) * std::size_t(height_), 0);
    // For example, scale 1.5 rounds to 2, giving an underline 2 pixels thick at baseline + 2 and
    // baseline + 3.
    const int scale = std::max(1, int(std::lround(backing_.backingScale())));
    int baseline = ascender_;
    for (const Line& line : lines_) {
        int pen = 0;
        for (char32_t c : line.text) {
            if (FT_Load_Char(face, c, kLoadFlags | FT_LOAD_RENDER) != 0)
                continue;
            const FT_GlyphSlot g = face->glyph;
            const FT_Bitmap& b = g->bitmap;
            // Only 8-bit grey bitmaps are copied; a glyph in any other mode still advances the pen
            // but leaves no ink.
            if (b.pixel_mode == FT_PIXEL_MODE_GRAY) {
                for (unsigned row = 0; row < b.rows; ++row) {
                    // bitmap_top is the distance from the baseline up to the glyph's first row.
                    const int y = baseline - g->bitmap_top + int(row);
                    if (y < 0 || y >= height_)
                        continue;
                    const unsigned char* source = b.buffer + std::ptrdiff_t(row) * b.pitch;
                    std::uint8_t* target = coverage_.data() + std::size_t(y) * std::size_t(width_);
                    for (unsigned column = 0; column < b.width; ++column) {
                        const int x = pen + g->bitmap_left + int(column);
                        if (x >= 0 && x < width_)
                            target[x] = std::max(target[x], std::uint8_t(source[column]));
                    }
                }
            }
            pen += int((g->advance.x + 32) >> 6);
        }
        if (underline.value()) {
            // One device pixel per scale step, one step below the baseline.
            for (int t = 0; t < scale; ++t) {
                const int y = baseline + scale + t;
                if (y >= 0 && y < height_)
                    std::fill_n(coverage_.data() + std::size_t(y) * std::size_t(width_), std::min(pen, width_), 255);
            }
        }
        baseline += lineHeight_;
    }
    TextGamma::colouriseCoverage(
        coverage_.data(), width_, image_.pixels(), width_, height_, image_.rowStride(), textColor.value());
    image_.hasTransparency = true;
    image_.markAllDirty();
    return &image_;
}

float X11Text::height()
{
    measure();
    // Device pixels are divided by the scale to give logical units, as in width.
    return float(height_) / backing_.backingScale();
}

float X11Text::width()
{
    measure();
    return float(width_) / backing_.backingScale();
}

float X11Text::verticalOffset()
{
    // As on Windows: two device pixels higher above scale 1.2, one at smaller scales.
    const float scale = backing_.backingScale();
    if (scale > 1.2f)
        return -2.0f / scale;
    // At scales up to 1.2, text under 8 points is not shifted at all.
    return fontSize.value() < 8.0f ? 0.0f : -1.0f / scale;
}

} // namespace gui
