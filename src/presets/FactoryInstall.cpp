#include "presets/FactoryInstall.h"

#include "presets/FactoryArchive.h"
#include "support/Paths.h"
#include "support/SettingSerializer.h"

#include <zlib.h>

#include <iterator>
#include <mutex>
#include <vector>

using support::deleteFile;
using support::joinPath;
using support::kPathSeparator;
using support::openFileStream;
using support::SettingSerializer;

namespace presets {

namespace {

// Factory files of earlier versions: (path relative to the preset root, CRC-32 of the content that
// version shipped).
struct EarlierFactoryFile
{
    const char* relativePath;
    unsigned long crc;
};
const std::vector<EarlierFactoryFile> kEarlierFactoryFiles = {
    // The first "Default Setting" voiced a hall with three EQ bands; a new instance now starts at the
    // parameters' declared defaults.
    { "Default Setting.qwp", 0xfdbdec57ul },
};

std::mutex gInstallMutex; // serialises installs of the core and of preset indexers in one process

std::string withoutSeparator(std::string path)
{
    while (path.size() > 1 && path.back() == kPathSeparator)
        path.pop_back();
    return path;
}

// Step 1: true when a file was removed.
bool removeUnchangedEarlierFiles(const std::string& root)
{
    bool removed = false;
    for (const EarlierFactoryFile& earlier : kEarlierFactoryFiles) {
        const std::string path = joinPath(root, earlier.relativePath);
        auto in = openFileStream(path, std::ios::in | std::ios::binary);
        if (!*in)
            continue;
        const std::string content((std::istreambuf_iterator<char>(*in)), std::istreambuf_iterator<char>());
        in.reset();
        if (FactoryInstall::crc32Of(content) == earlier.crc && deleteFile(path))
            removed = true;
    }
    return removed;
}

} // namespace

namespace FactoryInstall {

unsigned long crc32Of(const std::string& bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    return static_cast<unsigned long>(crc);
}

bool install(const std::string& presetRoot, const std::string& dataFolder, bool overwrite)
{
    std::lock_guard lock(gInstallMutex);
    FactoryArchive::extractResourceSection("ApplicationData", dataFolder, overwrite);
    return FactoryArchive::extractResourceSection("FactoryPresets", withoutSeparator(presetRoot), overwrite);
}

bool atStartUp(const std::string& productKey, const std::string& versionText, const std::string& presetRoot,
    const std::string& dataFolder, bool libraryEmpty)
{
    std::string installed;
    if (auto machine = SettingSerializer::createReader(productKey, SettingSerializer::LocalMachine))
        installed = machine->stringValue("CurrentVersion", std::string(), std::string());
    const bool upgrade = !installed.empty() && installed != versionText;
    bool replaced = false;
    {
        std::lock_guard lock(gInstallMutex);
        replaced = removeUnchangedEarlierFiles(presetRoot);
    }
    if (!upgrade && !replaced && !libraryEmpty)
        return false;
    install(presetRoot, dataFolder, false);
    return true;
}

} // namespace FactoryInstall

} // namespace presets
