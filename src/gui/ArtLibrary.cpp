#include "gui/ArtLibrary.h"

#include "support/ResourceService.h"

#include <map>
#include <mutex>

namespace gui {

namespace {

struct Store
{
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const DecodedImage>> decoded;
};

Store& store()
{
    static Store s;
    return s;
}

} // namespace

std::shared_ptr<const DecodedImage> ArtLibrary::art(const std::string& resourceName)
{
    Store& s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.decoded.find(resourceName);
    if (it != s.decoded.end())
        return it->second;
    const std::unique_ptr<std::istream> stream = openResource(resourceName);
    auto image = std::make_shared<const DecodedImage>(BitmapFilerFactory::decodeAny(*stream));
    s.decoded.emplace(resourceName, image);
    return image;
}

std::size_t ArtLibrary::size()
{
    Store& s = store();
    const std::lock_guard<std::mutex> lock(s.mutex);
    return s.decoded.size();
}

} // namespace gui
