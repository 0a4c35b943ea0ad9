#pragma once
// What a renderer needs from a bitmap: its pixels in the stored format (see PixelFormat.h), its texture
// slot and the rectangles changed since the last upload.

#include "gui/BasicRect.h"
#include "gui/PixelFormat.h"

#include <memory>

namespace gui {

class ITexture;

class IBitmap
{
public:
    enum UploadMode : int
    {
        UploadAll = 0, // the whole image changed (or is not tracked)
        UploadDirty = 1, // only the dirty rectangles changed (none: nothing to upload)
    };

    virtual ~IBitmap() = default;
    virtual IntRect pixelBounds() const = 0;
    virtual Rect logicalBounds() const = 0;
    // Read-only: renderers never write into a bitmap they draw or upload.
    virtual const Pixel* pixels() const = 0;
    // Distance between rows, in pixels.
    virtual int rowStride() const = 0;
    virtual ITexture* texture() const = 0;
    virtual const IntRect* dirtyRects(int& count) const = 0;
    virtual UploadMode uploadMode() const = 0;
    virtual void clearDirty() = 0;
    // Takes ownership; the texture is destroyed with the bitmap.
    virtual void attachTexture(std::unique_ptr<ITexture> texture) = 0;
    // Called by a renderer that uploads dirty rectangles only.
    virtual void enableChangeTracking() = 0;
    // True when some pixel is not fully opaque.
    virtual bool hasTransparentPixels() const = 0;
};

} // namespace gui
