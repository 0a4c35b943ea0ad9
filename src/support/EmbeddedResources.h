#pragma once
// Resources compiled into a Linux binary by the build (cmake/VerroResources.cmake). Each generated
// table registers itself while the library or program loads; the resource service looks names up
// case-insensitively. Windows binaries carry real RCDATA resources instead.

#include <cstddef>

namespace support {

struct EmbeddedResource
{
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

// [load time] Adds a table to the process-wide list. The table must outlive the module.
struct EmbeddedResourceRegistration
{
    EmbeddedResourceRegistration(const EmbeddedResource* table, std::size_t count);
};

// [any thread, after load] The resource with this name (ASCII case-insensitive), or null.
const EmbeddedResource* findEmbeddedResource(const char* name);

} // namespace support
