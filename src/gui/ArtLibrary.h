#pragma once
// The library's art decoded once per process: every editor and every instance shows the same pixels,
// so a PNG resource is inflated on its first use and kept until the library is unloaded. The decoded
// pixels share a few large blocks of memory (PixelArena).

#include "gui/BitmapFiler.h"
#include "gui/PNGFiler.h"

#include <memory>
#include <string>

namespace gui {

class ArtLibrary
{
public:
    // The decoded resource (exact resource name, such as "ICONUNDO_2X"); decoded on first use.
    // Throws EResource when it does not exist and EBitmap when it cannot be decoded (nothing is kept then).
    // Safe from any thread.
    static std::shared_ptr<const DecodedImage> art(const std::string& resourceName);
    // The size of a resource's art read from its header, without decoding it. Throws as art() does when
    // the header is not one art() could decode. Safe from any thread.
    static PNGFiler::Header header(const std::string& resourceName);
    // How many resources are held (for tests).
    static std::size_t size();
};

} // namespace gui
