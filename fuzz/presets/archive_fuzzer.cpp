// The factory archive extractor on arbitrary bytes. Files go into a scratch folder of this process;
// a name that tries to leave it is reported as a crash.

#include "presets/FactoryArchive.h"
#include "presets/MemoryInputStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace presets;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path root
        = std::filesystem::temp_directory_path() / ("verro-archive-fuzz-" + std::to_string(::getpid()));
    static const std::filesystem::path destination = root / "inside";
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    std::filesystem::create_directories(root, ignored);

    MemoryInputStream in(data, size);
    FactoryArchive archive(in, true);
    archive.extractSection("FactoryPresets", destination.string());

    // Nothing may appear beside the destination.
    for (const auto& entry : std::filesystem::directory_iterator(root, ignored))
        if (entry.path() != destination)
            std::abort();
    return 0;
}
