#pragma once
// A 32-bit image in memory in the stored pixel format (PixelFormat.h): art loaded from PNG resources,
// off-screen surfaces and buffers that controls draw into. Its ICanvas side draws into its own pixels
// in software with the same operations as the OpenGL target; everything is clipped to the bitmap's
// clip rectangle, which never reaches outside the pixels.
//
// Art shown at its own scale uses the process-wide decoded pixels (ArtLibrary) in place; the first
// write through any path below (drawing, clear, at, pixels) takes a private copy first. Art loaded by
// name has its size at once (from the image's header) and is decoded when its pixels are first needed,
// so art that an editor never shows (pressed states, dialogs) costs nothing.

#include "gui/BitmapFiler.h"
#include "gui/Compositing.h"
#include "gui/DeviceBacking.h"
#include "gui/IBitmap.h"
#include "gui/ICanvas.h"
#include "support/NotifyEvent.h"
#include "support/Property.h"
#include "support/PropertyOwner.h"
#include "support/UpdatedObject.h"

#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace gui {

class Bitmap : public support::UpdatedObject,
               public IBitmap,
               public ICanvas,
               public support::PropertyOwner,
               public DeviceBacking::BackingScaleListener
{
public:
    static constexpr int kMaxDirtyRects = 3;

    // Follows `backing` (not owned; it must outlive the bitmap) or, without one, scale 1.
    explicit Bitmap(DeviceBacking* backing = nullptr);
    Bitmap(DeviceBacking* backing, int pixelWidth, int pixelHeight);
    ~Bitmap() override;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // Fired (deferred through UpdatedObject) when the size or the whole content changed.
    support::NotifyEvent changed;
    support::Property<bool> hasTransparency { this, true };

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    float logicalWidth() const { return logicalWidth_; }
    float logicalHeight() const { return logicalHeight_; }
    float scale() const;
    DeviceBacking* backing() const { return backing_; }

    // Reallocates (uninitialised) when the size changes; sizes <= 0 leave no pixels.
    void resize(int pixelWidth, int pixelHeight);
    // floor(scale x size + 0.7) on each axis.
    void setLogicalSize(float width, float height);
    // Every pixel transparent black.
    void clear();
    // Same pixel and logical size, pixels and transparency.
    void copyFrom(const Bitmap& other);
    void markDirty(const IntRect& rect);
    void markAllDirty();
    // Recomputes hasTransparency from the pixels.
    void updateTransparency();

    // Decodes an image stream with the registered filers (throws EBitmap) at the given art scale, then
    // fits it to the backing scale.
    void loadArt(std::istream& stream, int artScale);
    // Loads art from the library's resources: "IconUndo.png" is the resource ICONUNDO, its 2x art
    // "ICONUNDO_2X". Throws EResource when neither exists and EBitmap when the header is not one of a
    // supported PNG. The pixels are decoded on their first use; image data that turns out broken then
    // shows as transparent pixels.
    void load(const std::string& name);
    // Uses decoded pixels (stored format) as the source art.
    void setArt(std::vector<Pixel> pixels, int width, int height, int artScale, bool transparent);
    // Uses shared decoded art (never written to) as the source art.
    void setArt(std::shared_ptr<const DecodedImage> art, int artScale);
    bool hasArt() const { return art_ != nullptr || !pendingArt_.empty(); }
    int artScale() const { return artScale_; }

    // The rectangle (device pixels) that drawing may touch; always inside the pixels.
    void setDeviceClip(const IntRect& clip);

    // Direct access to one pixel (no bounds check). The non-const form is for writing.
    Pixel& at(int x, int y)
    {
        makeWritable();
        return pixels_[std::size_t(y) * std::size_t(stride_) + std::size_t(x)];
    }
    Pixel at(int x, int y) const
    {
        decodeArt();
        return pixels_[std::size_t(y) * std::size_t(stride_) + std::size_t(x)];
    }

    // IBitmap
    IntRect pixelBounds() const override { return { 0, 0, width_, height_ }; }
    Rect logicalBounds() const override { return { 0, 0, logicalWidth_, logicalHeight_ }; }
    // For writing (takes a private copy of shared art first).
    Pixel* pixels()
    {
        makeWritable();
        return pixels_;
    }
    const Pixel* pixels() const override
    {
        decodeArt();
        return pixels_;
    }
    bool hasPixels() const { return pixels_ != nullptr || !pendingArt_.empty(); }
    int rowStride() const override
    {
        decodeArt();
        return stride_;
    }
    ITexture* texture() const override { return texture_.get(); }
    const IntRect* dirtyRects(int& count) const override
    {
        count = dirtyCount_;
        return dirty_;
    }
    UploadMode uploadMode() const override { return fullUpload_ ? UploadAll : UploadDirty; }
    void clearDirty() override
    {
        dirtyCount_ = 0;
        fullUpload_ = false;
    }
    void attachTexture(std::unique_ptr<ITexture> texture) override;
    void enableChangeTracking() override { tracking_ = true; }
    bool hasTransparentPixels() const override
    {
        decodeArt();
        return hasTransparency.value();
    }

    // ICanvas (software)
    void drawBitmap(IBitmap& bitmap, const Rect& destination, const Point& sourceOrigin, std::uint8_t alpha) override;
    void drawMaskedBitmap(IBitmap& bitmap, const Rect& destination, const Point& sourceOrigin, IBitmap& mask,
        const Point& maskOrigin, std::uint8_t alpha) override;
    void drawGraph(const LayeredGraph& graph, const Rect& destination, const Rect& frame, const Point& origin,
        std::uint8_t alpha, bool vertical) override;
    void drawBand(int mode, const ICurve& value, const Rect& destination, const Rect& band, const Point& origin,
        const Color& first, const Color& second, float minimumThickness) override;
    void fillGradient(const IGradient& gradient, const Rect& rect, Direction direction, float start, float end,
        std::uint8_t alpha) override;
    void drawLine(const Rect& clip, const Point& from, const Point& to, const Color& color, float width) override;
    void fillRect(const Rect& rect, const Color& color) override;
    const IDeviceBacking& pixelGrid() const override;
    Color getPixel(const Point& point) override;
    void setPixel(const Point& point, const Color& color) override;

    void backingScaleChanged(float scale) override;
    void propertyChanged(support::AbstractProperty*) override { }

protected:
    // Pixel memory; a subclass may place it elsewhere (a GDI section). Stride in pixels.
    virtual Pixel* allocatePixels(int width, int height, int& stride);
    virtual void freePixels(Pixel* pixels);
    // A subclass that overrides the two above calls this from its destructor.
    void releasePixels();

private:
    void reportChange();
    // Sizes the bitmap for its art at the backing scale, and shows the art when it is decoded.
    void fitArt();
    // Fills the pixels (already sized) from the decoded art.
    void showArt();
    // Decodes art loaded by name on the first use of its pixels. Logically const: the pixels were
    // there to be had all along.
    void decodeArt() const
    {
        if (!pendingArt_.empty())
            const_cast<Bitmap*>(this)->decodePendingArt();
    }
    void decodePendingArt();
    // Gives shared art pixels a private copy before they are written.
    void makeWritable()
    {
        decodeArt();
        if (sharedPixels_)
            copySharedPixels();
    }
    void copySharedPixels();
    bool writable()
    {
        makeWritable();
        return pixels_ != nullptr;
    }
    // Frees the pixels unless they are shared art.
    void dropPixels();
    // Source-over of a coverage-scaled premultiplied colour into one pixel inside the clip.
    void blend(int x, int y, Pixel premultiplied, float coverage);
    IntRect clipDevice(const IntRect& r) const { return r.intersect(clip_); }

    DeviceBacking* backing_;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    float logicalWidth_ = 0;
    float logicalHeight_ = 0;
    Pixel* pixels_ = nullptr;
    bool sharedPixels_ = false; // pixels_ points into art_
    std::size_t allocatedCount_ = 0; // of the pixels from allocatePixels (this class's own)
    IntRect clip_;

    std::shared_ptr<const DecodedImage> art_;
    std::string pendingArt_; // the resource of art not decoded yet
    int artWidth_ = 0; // the art's pixel size (known before it is decoded)
    int artHeight_ = 0;
    int artScale_ = 1;

    IntRect dirty_[kMaxDirtyRects];
    int dirtyCount_ = 0;
    bool tracking_ = false;
    bool fullUpload_ = true;
    std::unique_ptr<ITexture> texture_;

    // Scratch of drawGraph, kept between calls so that painting does not allocate once warm.
    std::vector<Pixel> graphColours_;
    std::vector<int> graphSpans_;
    std::vector<std::uint8_t> graphFade_;
    std::vector<std::uint32_t> graphActive_;
    std::vector<std::uint32_t> graphChanges_;
    std::vector<int> graphChangeStarts_;
    std::vector<std::uint32_t> graphCoverage_;
    LayeredRows graphRows_;
};

} // namespace gui
