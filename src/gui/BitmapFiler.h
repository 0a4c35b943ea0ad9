#pragma once
// Image decoders and the process-wide list of their factories. A factory looks at the start of a stream
// and returns a filer when it recognises the data.

#include "gui/PixelMemory.h"

#include <istream>
#include <memory>
#include <vector>

namespace gui {

// Decoded pixels in the stored format, tightly packed.
struct DecodedImage
{
    int width = 0;
    int height = 0;
    PixelBuffer pixels;
    bool hasTransparency = false;
};

class BitmapFiler
{
public:
    virtual ~BitmapFiler() = default;
    // Throws EBitmap on failure.
    virtual DecodedImage decode(std::istream& stream) = 0;
};

class BitmapFilerFactory
{
public:
    virtual ~BitmapFilerFactory() = default;
    // A filer when the stream's first bytes are recognised, otherwise null. The caller rewinds.
    virtual std::unique_ptr<BitmapFiler> createFiler(std::istream& stream) const = 0;

    // The registered factories (PNG is the only one).
    static const std::vector<const BitmapFilerFactory*>& factories();
    // Offers the stream to each factory (rewinding after each) and decodes with the first filer;
    // throws EBitmap("Unknown file format") when none accepts it.
    static DecodedImage decodeAny(std::istream& stream);
};

} // namespace gui
