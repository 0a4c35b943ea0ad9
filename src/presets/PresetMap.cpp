/*
 * Reads and checks PresetMap blocks and finds them in the library's resources by signature and
 * version. read checks each count and index as soon as it is read, so a damaged block returns
 * false before any vector is sized from bad data. fits then tests a loaded map against the current
 * parameter count.
 */
#include "presets/PresetMap.h"

#include "presets/BinaryResourceReader.h"
#include "support/ResourceService.h"

#include <algorithm>

using support::resourceExists;

namespace presets {

namespace {

// No product has more parameters than this; a larger count is damage.
constexpr int32_t kMaxParameters = 100000;

} // namespace

std::string PresetMap::resourceName(const std::string& signature, int32_t version)
{
    return "PresetMap_" + signature + "_" + std::to_string(version) + ".qwpresetmap";
}

bool PresetMap::read(BinaryDataReader& reader)
{
    if (!reader.readHeader("PMap"))
        return false;
    newCount = reader.readInt32();
    const int32_t oldCount = reader.readInt32();
    if (!reader.good() || newCount <= 0 || oldCount <= 0 || newCount > kMaxParameters || oldCount > kMaxParameters)
        return false;
    // A negative remaining skips this size check, and only the later reads guard the data.
    const int64_t remaining = reader.remaining();
    if (remaining >= 0 && int64_t(oldCount) * 4 > remaining)
        return false;
    moved.assign(static_cast<size_t>(oldCount), -1);
    int32_t removed = 0;
    for (int32_t& target : moved) {
        target = reader.readInt32();
        if (target == -1)
            ++removed;
        else if (target < 0 || target >= newCount)
            return false;
    }
    // Each current index is either a moved one or a missing one. With 10 earlier positions, 2 of
    // them removed and newCount 12, the calculation is 12 - 10 + 2 = 4 missing indexes to read.
    const int64_t added = int64_t(newCount) - oldCount + removed;
    if (!reader.good() || added < 0 || added > newCount)
        return false;
    missing.assign(static_cast<size_t>(added), -1);
    for (int32_t& target : missing) {
        target = reader.readInt32();
        if (target < 0 || target >= newCount)
            return false;
    }
    return reader.good();
}

bool PresetMap::fits(int currentCount) const
{
    const int64_t removed = std::count(moved.begin(), moved.end(), -1);
    // This repeats the count rule of read: moved entries that are not -1, plus the missing
    // entries, must equal currentCount, and newCount must agree with it too.
    return !moved.empty() && int64_t(moved.size()) + int64_t(missing.size()) - removed == currentCount
        && newCount == currentCount;
}

bool PresetMap::loadResource(const std::string& signature, int32_t version, PresetMap& map)
{
    const std::string name = resourceName(signature, version);
    if (!resourceExists(name))
        return false;
    BinaryResourceReader reader(name);
    return map.read(reader);
}

} // namespace presets
