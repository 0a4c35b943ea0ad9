#pragma once
// PNG decoder on zlib inflate: 8-bit RGB and RGBA, not interlaced, with the gamma of a "gAMA" chunk.
// Failures throw EBitmap with "Invalid PNG signature", "Invalid PNG image" or "Unsupported PNG format".
//
// A file is refused before any large allocation when it claims more pixels than kMaxPixels (or a side
// longer than kMaxSide), or when its image data is too small to inflate to the size it claims.

#include "gui/BitmapFiler.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace gui {

class PNGFiler : public BitmapFiler
{
public:
    static constexpr std::int64_t kMaxSide = 32768;
    static constexpr std::int64_t kMaxPixels = std::int64_t(1) << 25;
    // The largest input accepted (art files are far smaller).
    static constexpr std::size_t kMaxInputBytes = std::size_t(1) << 28;

    struct Header
    {
        int width = 0;
        int height = 0;
        bool alpha = false; // RGBA (else RGB, every pixel opaque)
    };

    DecodedImage decode(std::istream& stream) override;
    DecodedImage decode(const std::uint8_t* data, std::size_t size);
    // Decodes into memory from `allocate(width x height)`, called once after the header and the size of
    // the image data were checked; the rows are written in full unless it throws. Returns whether any
    // pixel is not opaque.
    static bool decode(
        const std::uint8_t* data, std::size_t size, const std::function<Pixel*(std::size_t count)>& allocate);
    // The size and kind of an image from its signature and header, checked as decode checks them;
    // nothing is inflated. Throws EBitmap.
    static Header readHeader(const std::uint8_t* data, std::size_t size);

    // The toolkit's display gamma factor, multiplied into every image's exponent (1.0 by default).
    static void setDisplayGammaFactor(double factor);
    static double displayGammaFactor();
};

class PNGFilerFactory : public BitmapFilerFactory
{
public:
    std::unique_ptr<BitmapFiler> createFiler(std::istream& stream) const override;
};

} // namespace gui
