// The sectioned text reader on arbitrary bytes: every section and key until the end or an error.

#include "presets/MemoryInputStream.h"
#include "presets/TextSectionReader.h"

#include <cstddef>
#include <cstdint>

using namespace presets;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryInputStream in(data, size);
    TextSectionReader reader(&in);
    reader.findSection("Preset");
    // Each round consumes at least one line, so the loop ends with the input.
    for (int guard = 0; guard < 100000; ++guard) {
        while (!reader.nextKey().empty()) { }
        if (reader.sectionName().empty())
            break;
    }
    return 0;
}
