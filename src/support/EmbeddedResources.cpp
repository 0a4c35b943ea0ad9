#include "support/EmbeddedResources.h"

#include <cstring>

namespace support {

namespace {

// A fixed number of tables keeps registration free of allocation and of static-order issues:
// the arrays are zero-initialised before any constructor runs.
constexpr std::size_t kMaxTables = 16;
const EmbeddedResource* gTables[kMaxTables];
std::size_t gCounts[kMaxTables];
std::size_t gTableCount;

bool equalsIgnoringCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        char ca = *a, cb = *b;
        if (ca >= 'A' && ca <= 'Z')
            ca = char(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = char(cb - 'A' + 'a');
        if (ca != cb)
            return false;
        if (ca == 0)
            return true;
    }
}

} // namespace

EmbeddedResourceRegistration::EmbeddedResourceRegistration(const EmbeddedResource* table, std::size_t count)
{
    if (gTableCount < kMaxTables) {
        gTables[gTableCount] = table;
        gCounts[gTableCount] = count;
        ++gTableCount;
    }
}

const EmbeddedResource* findEmbeddedResource(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (std::size_t t = 0; t < gTableCount; ++t)
        for (std::size_t i = 0; i < gCounts[t]; ++i)
            if (equalsIgnoringCase(gTables[t][i].name, name))
                return &gTables[t][i];
    return nullptr;
}

} // namespace support
