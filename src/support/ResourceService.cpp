/*
 * Finds resources through the platform's `findRawResource` under the name with its extension
 * removed. `resourceData` copies the found bytes into a string, and `openResource` builds an
 * in-memory binary stream over that copy.
 */
#include "support/ResourceService.h"

#include "support/EResource.h"

#include <sstream>

namespace support {

std::string resourceSystemName(const std::string& name)
{
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool resourceExists(const std::string& name)
{
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    // Only the success of the lookup matters here; the data and size it fills in are discarded.
    return findRawResource(resourceSystemName(name), &data, &size);
}

std::string resourceData(const std::string& name)
{
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    if (!findRawResource(resourceSystemName(name), &data, &size))
        throw EResource("Resource not found");
    // The bytes are copied by length, so resources holding NUL bytes keep them.
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::unique_ptr<std::istream> openResource(const std::string& name)
{
    return std::make_unique<std::istringstream>(resourceData(name), std::ios::in | std::ios::binary);
}

bool scaledResourceExists(const std::string& name)
{
    // The plain name is tried before its double-resolution form.
    return resourceExists(name) || resourceExists(doubleResolutionName(name));
}

std::string doubleResolutionName(const std::string& name)
{
    // Example: "knob.png" gives "knob_2x.png" and "knob" gives "knob_2x".
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return name + "_2x";
    return name.substr(0, dot) + "_2x" + name.substr(dot);
}

} // namespace support
