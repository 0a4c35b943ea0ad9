// Named resources of the Linux build: the tables that the build compiles into the binary.

#include "support/EmbeddedResources.h"
#include "support/ResourceService.h"

namespace support {

bool findRawResource(const std::string& systemName, const unsigned char** data, std::size_t* size)
{
    const EmbeddedResource* r = findEmbeddedResource(systemName.c_str());
    if (r == nullptr)
        return false;
    *data = r->data;
    *size = r->size;
    return true;
}

} // namespace support
