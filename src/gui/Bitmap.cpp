/*
 * Keeps a bitmap's pixels in one of three states: its own block from allocatePixels, the art's
 * decoded pixels shown in place (sharedPixels_), or none while art loaded by name waits to be
 * decoded. load() and setArt() record the art and its scale. fitArt() sizes the bitmap for the
 * ratio backing scale / art scale, and showArt() either points at the art or resamples it through
 * ArtScaler. Readers go through decodeArt() and writers through makeWritable(). Dirty rectangles
 * and fullUpload_ tell the texture how much to upload.
 */
#include "gui/Bitmap.h"

#include "gui/ArtLibrary.h"
#include "gui/ArtScaler.h"
#include "gui/BitmapFiler.h"
#include "gui/EBitmap.h"
#include "gui/ITexture.h"
#include "gui/PixelMemory.h"
#include "support/ResourceService.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using support::doubleResolutionName;
using support::resourceExists;

namespace gui {

namespace {

// Used when the bitmap has no backing. As a function-local static it exists once, and the
// reference returned stays valid until exit.
const DeviceBacking& unitBacking()
{
    static const DeviceBacking backing(1.0f);
    return backing;
}

} // namespace

// Registers for backingScaleChanged; the destructor removes the registration.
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
    // Shared art pixels belong to the decoded image, so only the bitmap's own block is freed.
    if (pixels_ != nullptr && !sharedPixels_)
        Bitmap::freePixels(pixels_);
    pixels_ = nullptr;
}

float Bitmap::scale() const
{
    return backing_ != nullptr ? backing_->backingScale() : 1.0f;
}

const IDeviceBacking& Bitmap::pixelGrid() const
{
    return backing_ != nullptr ? static_cast<const IDeviceBacking&>(*backing_) : unitBacking();
}

// The stride equals the width. The count is kept for releasePixelMemory, and each call overwrites
// it, so every path here drops its own pixels before it allocates again.
Pixel* Bitmap::allocatePixels(int width, int height, int& stride)
{
    stride = width;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    Pixel* pixels = allocatePixelMemory(count);
    allocatedCount_ = count;
    return pixels;
}

void Bitmap::freePixels(Pixel* pixels)
{
    releasePixelMemory(pixels, allocatedCount_);
    allocatedCount_ = 0;
}

void Bitmap::dropPixels()
{
    if (pixels_ != nullptr && !sharedPixels_)
        freePixels(pixels_);
    pixels_ = nullptr;
    sharedPixels_ = false;
}

// A destructor calls only its own class's versions of virtual functions, so ~Bitmap can free only
// through Bitmap::freePixels. A subclass with its own memory must therefore free it here first.
void Bitmap::releasePixels()
{
    dropPixels();
    width_ = height_ = stride_ = 0;
}

void Bitmap::copySharedPixels()
{
    // The old pointer and stride are saved first, because allocatePixels overwrites stride_.
    const Pixel* shared = pixels_;
    const int sharedStride = stride_;
    pixels_ = allocatePixels(width_, height_, stride_);
    sharedPixels_ = false;
    for (int y = 0; y < height_; ++y)
        std::memcpy(pixels_ + std::size_t(y) * std::size_t(stride_),
            shared + std::size_t(y) * std::size_t(sharedStride), std::size_t(width_) * sizeof(Pixel));
}

void Bitmap::reportChange()
{
    defer(changed, this);
    update();
}

void Bitmap::resize(int pixelWidth, int pixelHeight)
{
    // Decoding now clears pendingArt_, so a later read cannot overwrite the pixels allocated below
    // with the art.
    decodeArt(); // the art stays the source of later refits
    pixelWidth = std::max(pixelWidth, 0);
    pixelHeight = std::max(pixelHeight, 0);
    // When the size is unchanged and there is nothing to allocate, the content is kept and no
    // change is reported.
    if (pixelWidth == width_ && pixelHeight == height_ && (pixels_ != nullptr || pixelWidth == 0 || pixelHeight == 0))
        return;
    dropPixels();
    width_ = height_ = stride_ = 0;
    if (pixelWidth > 0 && pixelHeight > 0) {
        pixels_ = allocatePixels(pixelWidth, pixelHeight, stride_);
        width_ = pixelWidth;
        height_ = pixelHeight;
    }
    clip_ = pixelBounds();
    // Keep the logical size when it already maps to the new pixel size (set through setLogicalSize).
    const IDeviceBacking& grid = pixelGrid();
    // The logical size is derived again only when it no longer maps to the pixels: resize(40, 40)
    // at scale 2 gives a logical size of 20 x 20.
    if (grid.toDevice(logicalWidth_) != width_ || grid.toDevice(logicalHeight_) != height_) {
        logicalWidth_ = float(width_) / scale();
        logicalHeight_ = float(height_) / scale();
    }
    dirtyCount_ = 0;
    // The new pixels are uninitialised, so everything must be uploaded.
    fullUpload_ = true;
    reportChange();
}

void Bitmap::setLogicalSize(float width, float height)
{
    const IDeviceBacking& grid = pixelGrid();
    // Negative sizes become 0, which leaves no pixels. resize() then keeps these logical values,
    // because they map to the size it was given.
    logicalWidth_ = std::max(width, 0.0f);
    logicalHeight_ = std::max(height, 0.0f);
    resize(grid.toDevice(logicalWidth_), grid.toDevice(logicalHeight_));
}

void Bitmap::clear()
{
    // This takes a private copy of shared art before filling it, so the decoded art itself is
    // never changed.
    makeWritable();
    for (int y = 0; y < height_; ++y)
        std::fill_n(pixels_ + std::size_t(y) * std::size_t(stride_), width_, kTransparentPixel);
    hasTransparency = true;
    markAllDirty();
}

void Bitmap::copyFrom(const Bitmap& other)
{
    // Decodes the source first, so other.pixels_ is filled before the copy.
    other.decodeArt();
    resize(other.width_, other.height_);
    makeWritable();
    // The logical size is assigned after resize(), which may have derived it again from the pixel
    // size.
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
    decodeArt();
    bool transparent = false;
    // Stops at the first pixel whose inverse alpha is not zero.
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
    // Once a full upload is due, rectangles add nothing; untracked bitmaps always fall back to a
    // full upload.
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
        // Picks the rectangle whose union with r grows least.
        const long long a = (long long)dirty_[i].unite(r).width() * dirty_[i].unite(r).height();
        if (bestArea < 0 || a < bestArea) {
            bestArea = a;
            best = i;
        }
    }
    const long long separate
        = (long long)dirty_[best].width() * dirty_[best].height() + (long long)r.width() * r.height();
    // The two merge when the union is no larger than their separate areas or the list is full.
    // Example: 0,0,10,10 and 10,0,20,10 give a union of 200 and separate areas of 100 + 100, so
    // they merge; with 50,50,60,60 the union is 3600, so it is kept apart.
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
    // decodeAny throws before the bitmap is touched when the stream cannot be decoded.
    setArt(std::make_shared<const DecodedImage>(BitmapFilerFactory::decodeAny(stream)), artScale);
}

void Bitmap::setArt(std::vector<Pixel> pixels, int width, int height, int artScale, bool transparent)
{
    auto art = std::make_shared<DecodedImage>();
    art->pixels = PixelBuffer(pixels);
    art->width = width;
    art->height = height;
    art->hasTransparency = transparent;
    setArt(std::move(art), artScale);
}

void Bitmap::setArt(std::shared_ptr<const DecodedImage> art, int artScale)
{
    // Null or empty art leaves the bitmap unchanged.
    if (art == nullptr || art->pixels.empty())
        return;
    // Cleared so that a later decodeArt() does not replace this art with art still pending from
    // load().
    pendingArt_.clear();
    art_ = std::move(art);
    artWidth_ = art_->width;
    artHeight_ = art_->height;
    artScale_ = artScale < 1 ? 1 : artScale;
    hasTransparency = art_->hasTransparency;
    fitArt();
}

void Bitmap::load(const std::string& name)
{
    // The 2x art is used when it exists and the scale is not 1 or there is no 1x art.
    const std::string doubleName = doubleResolutionName(name);
    // Example: at scale 2 with both resources, the 2x art is shown at its own size; at scale 1
    // with only the 2x art, it is halved.
    const bool useDouble = resourceExists(doubleName) && (scale() != 1.0f || !resourceExists(name));
    const std::string resource = useDouble ? doubleName : name;
    // This throws before any state changes, so a failed load keeps the previous art.
    const PNGFiler::Header header = ArtLibrary::header(resource);
    art_.reset();
    pendingArt_ = resource;
    artWidth_ = header.width;
    artHeight_ = header.height;
    artScale_ = useDouble ? 2 : 1;
    // Until the pixels are decoded, RGBA art counts as not opaque (decoding tells).
    hasTransparency = header.alpha;
    fitArt();
}

void Bitmap::fitArt()
{
    if (!hasArt())
        return;
    // Example: backing scale 1.5 with 2x art gives a ratio of 0.75, so 32-pixel art becomes
    // scaledSize(32, 0.75) = 24 pixels, and its logical size stays 32 / 2 = 16.
    const float ratio = scale() / float(artScale_);
    const bool own = std::abs(ratio - 1.0f) <= 1e-4f;
    dropPixels();
    width_ = own ? artWidth_ : ArtScaler::scaledSize(artWidth_, ratio);
    height_ = own ? artHeight_ : ArtScaler::scaledSize(artHeight_, ratio);
    stride_ = width_;
    clip_ = pixelBounds();
    logicalWidth_ = float(artWidth_) / float(artScale_);
    logicalHeight_ = float(artHeight_) / float(artScale_);
    // Art still pending leaves pixels_ null here, and hasPixels() reports true until decodeArt()
    // fills them.
    if (art_ != nullptr)
        showArt();
    markAllDirty();
    reportChange();
}

void Bitmap::showArt()
{
    // The art is shared in place only when no resampling is needed.
    if (width_ == artWidth_ && height_ == artHeight_) {
        // At the art's own scale the bitmap shows the shared pixels themselves.
        pixels_ = const_cast<Pixel*>(art_->pixels.data());
        sharedPixels_ = true;
        stride_ = artWidth_;
    } else {
        pixels_ = allocatePixels(width_, height_, stride_);
        ArtScaler::scale(
            art_->pixels.data(), artWidth_, artHeight_, scale() / float(artScale_), pixels_, width_, height_, stride_);
    }
}

void Bitmap::decodePendingArt()
{
    const std::string resource = std::move(pendingArt_);
    pendingArt_.clear();
    try {
        art_ = ArtLibrary::art(resource);
    } catch (const EBitmap&) {
        art_.reset();
    }
    // The bitmap was already sized from the header, so decoded art of another size is treated like
    // broken data.
    if (art_ != nullptr && art_->width == artWidth_ && art_->height == artHeight_) {
        hasTransparency = art_->hasTransparency;
        showArt();
        return;
    }
    // Broken image data: the bitmap keeps its size and shows nothing.
    art_.reset();
    pixels_ = allocatePixels(width_, height_, stride_);
    for (int y = 0; y < height_; ++y)
        std::fill_n(pixels_ + std::size_t(y) * std::size_t(stride_), width_, kTransparentPixel);
    hasTransparency = true;
}

void Bitmap::backingScaleChanged(float)
{
    // Art is refitted from its source. Plain surfaces keep their logical size and take a new pixel
    // size, which discards their content.
    if (art_ != nullptr)
        fitArt();
    else
        setLogicalSize(logicalWidth_, logicalHeight_);
}

} // namespace gui
