/*
 * Decodes the library's PNG resources once per process and hands every caller the same read-only
 * image. A Store holds a mutex, the PixelArena that owns all decoded pixels, and a map from
 * resource name to image. art() looks the name up under the lock; on a miss it finds the bytes,
 * reads the header, decodes into arena memory and caches the result. header() reads only the
 * header and touches neither the lock nor the cache.
 */
#include "gui/ArtLibrary.h"

#include "gui/PixelArena.h"
#include "support/EResource.h"
#include "support/ResourceService.h"

#include <map>
#include <mutex>

using support::EResource;
using support::findRawResource;
using support::openResource;
using support::resourceSystemName;

namespace gui {

namespace {

struct Store
{
    std::mutex mutex;
    PixelArena arena; // destroyed after the images that show it
    std::map<std::string, std::shared_ptr<const DecodedImage>> decoded;
};

Store& store()
{
    // Built on the first call; initialisation of a function-local static is thread-safe, so
    // concurrent first callers share one Store.
    static Store s;
    return s;
}

// The resource's bytes inside the library (valid while it is loaded).
void findArt(const std::string& resourceName, const unsigned char*& data, std::size_t& size)
{
    if (!findRawResource(resourceSystemName(resourceName), &data, &size))
        throw EResource("Resource not found");
}

} // namespace

std::shared_ptr<const DecodedImage> ArtLibrary::art(const std::string& resourceName)
{
    Store& s = store();
    // The lock is held through the whole decode, so two threads asking for the same new name
    // decode it once and the second gets the first one's entry.
    const std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.decoded.find(resourceName);
    if (it != s.decoded.end())
        return it->second;
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    findArt(resourceName, data, size);
    const PNGFiler::Header header = PNGFiler::readHeader(data, size);
    auto image = std::make_shared<DecodedImage>();
    image->width = header.width;
    image->height = header.height;
    Pixel* pixels = nullptr;
    std::size_t count = 0;
    try {
        image->hasTransparency = PNGFiler::decode(data, size, [&](std::size_t n) {
            pixels = s.arena.allocate(n);
            count = n;
            return pixels;
        });
    } catch (...) {
        // When decoding fails after the arena handed out a block, the block goes back and nothing
        // is cached; the exception then reaches the caller.
        if (pixels != nullptr)
            s.arena.giveBack(pixels, count);
        throw;
    }
    image->pixels = PixelBuffer::view(pixels, count);
    s.decoded.emplace(resourceName, image);
    return image;
}

PNGFiler::Header ArtLibrary::header(const std::string& resourceName)
{
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    findArt(resourceName, data, size);
    return PNGFiler::readHeader(data, size);
}

std::size_t ArtLibrary::size()
{
    Store& s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    return s.decoded.size();
}

} // namespace gui
