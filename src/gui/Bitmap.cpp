#include "gui/Bitmap.h"

#include "gui/ArtScaler.h"
#include "gui/BitmapFiler.h"
#include "gui/ITexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gui {

namespace {

const DeviceBacking& unitBacking()
{
    static const DeviceBacking backing(1.0f);
    return backing;
}

} // namespace

Bitmap::Bitmap(DeviceBacking* backing)
    : backing_(backing)
{
    if (backing_ != nullptr)
        backing_->addListener(this);
}

Bitmap::Bitmap(DeviceBacking* backing, int pixelWidth, int pixelHeight)
    : Bitmap(backing)
{
    resize(pixelWidth, pixelHeight);
}

Bitmap::~Bitmap()
{
    if (backing_ != nullptr)
        backing_->removeListener(this);
    texture_.reset();
    if (pixels_ != nullptr) {
        Bitmap::freePixels(pixels_);
        pixels_ = nullptr;
    }
}

float Bitmap::scale() const
{
    return backing_ != nullptr ? backing_->backingScale() : 1.0f;
}

const IDeviceBacking& Bitmap::pixelGrid() const
{
    return backing_ != nullptr ? static_cast<const IDeviceBacking&>(*backing_) : unitBacking();
}

Pixel* Bitmap::allocatePixels(int width, int height, int& stride)
{
    stride = width;
    return new Pixel[std::size_t(width) * std::size_t(height)];
}

void Bitmap::freePixels(Pixel* pixels)
{
    delete[] pixels;
}

void Bitmap::releasePixels()
{
    if (pixels_ != nullptr)
        freePixels(pixels_);
    pixels_ = nullptr;
    width_ = height_ = stride_ = 0;
}

void Bitmap::reportChange()
{
    defer(changed, this);
    update();
}

void Bitmap::resize(int pixelWidth, int pixelHeight)
{
    pixelWidth = std::max(pixelWidth, 0);
    pixelHeight = std::max(pixelHeight, 0);
    if (pixelWidth == width_ && pixelHeight == height_ && (pixels_ != nullptr || pixelWidth == 0 || pixelHeight == 0))
        return;
    if (pixels_ != nullptr)
        freePixels(pixels_);
    pixels_ = nullptr;
    width_ = height_ = stride_ = 0;
    if (pixelWidth > 0 && pixelHeight > 0) {
        pixels_ = allocatePixels(pixelWidth, pixelHeight, stride_);
        width_ = pixelWidth;
        height_ = pixelHeight;
    }
    clip_ = pixelBounds();
    // Keep the logical size when it already maps to the new pixel size (set through setLogicalSize).
    const IDeviceBacking& grid = pixelGrid();
    if (grid.toDevice(logicalWidth_) != width_ || grid.toDevice(logicalHeight_) != height_) {
        logicalWidth_ = float(width_) / scale();
        logicalHeight_ = float(height_) / scale();
    }
    dirtyCount_ = 0;
    fullUpload_ = true;
    reportChange();
}

void Bitmap::setLogicalSize(float width, float height)
{
    const IDeviceBacking& grid = pixelGrid();
    logicalWidth_ = std::max(width, 0.0f);
    logicalHeight_ = std::max(height, 0.0f);
    resize(grid.toDevice(logicalWidth_), grid.toDevice(logicalHeight_));
}

void Bitmap::clear()
{
    for (int y = 0; y < height_; ++y)
        std::fill_n(pixels_ + std::size_t(y) * std::size_t(stride_), width_, kTransparentPixel);
    hasTransparency = true;
    markAllDirty();
}

void Bitmap::copyFrom(const Bitmap& other)
{
    resize(other.width_, other.height_);
    logicalWidth_ = other.logicalWidth_;
    logicalHeight_ = other.logicalHeight_;
    for (int y = 0; y < height_; ++y)
        std::memcpy(pixels_ + std::size_t(y) * std::size_t(stride_),
            other.pixels_ + std::size_t(y) * std::size_t(other.stride_), std::size_t(width_) * sizeof(Pixel));
    hasTransparency = other.hasTransparency.value();
    markAllDirty();
}

void Bitmap::updateTransparency()
{
    bool transparent = false;
    for (int y = 0; y < height_ && !transparent; ++y) {
        const Pixel* row = pixels_ + std::size_t(y) * std::size_t(stride_);
        for (int x = 0; x < width_; ++x)
            if (pixelInverseAlpha(row[x]) != 0) {
                transparent = true;
                break;
            }
    }
    hasTransparency = transparent;
}

void Bitmap::markAllDirty()
{
    fullUpload_ = true;
    dirtyCount_ = 0;
}

void Bitmap::markDirty(const IntRect& rect)
{
    const IntRect r = rect.intersect(pixelBounds());
    if (r.isEmpty() || fullUpload_)
        return;
    if (!tracking_) {
        fullUpload_ = true;
        return;
    }
    if (dirtyCount_ == 0) {
        dirty_[dirtyCount_++] = r;
        return;
    }
    int best = 0;
    long long bestArea = -1;
    for (int i = 0; i < dirtyCount_; ++i) {
        const long long a = (long long)dirty_[i].unite(r).width() * dirty_[i].unite(r).height();
        if (bestArea < 0 || a < bestArea) {
            bestArea = a;
            best = i;
        }
    }
    const long long separate
        = (long long)dirty_[best].width() * dirty_[best].height() + (long long)r.width() * r.height();
    if (dirtyCount_ == kMaxDirtyRects || separate >= bestArea)
        dirty_[best] = dirty_[best].unite(r);
    else
        dirty_[dirtyCount_++] = r;
}

void Bitmap::attachTexture(std::unique_ptr<ITexture> texture)
{
    texture_ = std::move(texture);
}

void Bitmap::setDeviceClip(const IntRect& clip)
{
    clip_ = clip.intersect(pixelBounds());
}

void Bitmap::loadArt(std::istream& stream, int artScale)
{
    DecodedImage image = BitmapFilerFactory::decodeAny(stream);
    setArt(std::move(image.pixels), image.width, image.height, artScale, image.hasTransparency);
}

void Bitmap::setArt(std::vector<Pixel> pixels, int width, int height, int artScale, bool transparent)
{
    art_ = std::move(pixels);
    artWidth_ = width;
    artHeight_ = height;
    artScale_ = artScale < 1 ? 1 : artScale;
    hasTransparency = transparent;
    fitArt();
}

void Bitmap::fitArt()
{
    if (art_.empty())
        return;
    const float ratio = scale() / float(artScale_);
    int w = artWidth_, h = artHeight_;
    if (std::abs(ratio - 1.0f) > 1e-4f) {
        w = ArtScaler::scaledSize(artWidth_, ratio);
        h = ArtScaler::scaledSize(artHeight_, ratio);
    }
    // Force a reallocation so that the logical size below is the art's.
    logicalWidth_ = float(artWidth_) / float(artScale_);
    logicalHeight_ = float(artHeight_) / float(artScale_);
    const float keepW = logicalWidth_, keepH = logicalHeight_;
    resize(w, h);
    logicalWidth_ = keepW;
    logicalHeight_ = keepH;
    if (w == artWidth_ && h == artHeight_) {
        for (int y = 0; y < h; ++y)
            std::memcpy(pixels_ + std::size_t(y) * std::size_t(stride_), art_.data() + std::size_t(y) * std::size_t(w),
                std::size_t(w) * sizeof(Pixel));
    } else {
        ArtScaler::scale(art_.data(), artWidth_, artHeight_, ratio, pixels_, w, h, stride_);
    }
    markAllDirty();
    reportChange();
}

void Bitmap::backingScaleChanged(float)
{
    if (!art_.empty())
        fitArt();
    else
        setLogicalSize(logicalWidth_, logicalHeight_);
}

} // namespace gui
