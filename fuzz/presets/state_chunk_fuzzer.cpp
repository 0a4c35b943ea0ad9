// The plug-in state chunk on arbitrary bytes: the parameter block, then the extras block.

#include "core/VeroPlugin.h"
#include "presets/BinaryDataReader.h"
#include "presets/MemoryInputStream.h"

#include <cstddef>
#include <cstdint>

using namespace core;
using namespace presets;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static VeroPlugin plugin;
    MemoryInputStream in(data, size);
    BinaryDataReader reader(&in);
    if (plugin.state().read(reader))
        plugin.state().readExtras(reader);
    return 0;
}
