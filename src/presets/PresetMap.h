#pragma once
// A preset map ("PMap" block): how the parameters of an earlier preset version moved into the
// current layout. For each earlier position the current index (or -1 when the parameter no longer
// exists), then the current indexes that did not exist yet.
//
// Maps live in resources named "PresetMap_" + signature + "_" + version + ".qwpresetmap".

#include "presets/BinaryDataReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace presets {

struct PresetMap
{
    int32_t newCount = 0;
    std::vector<int32_t> moved; // per earlier position: current index or -1
    std::vector<int32_t> missing; // current indexes without an earlier counterpart

    // Reads the block; false for another tag, non-positive counts, counts beyond the bytes that
    // remain, or indexes outside the current layout.
    bool read(BinaryDataReader& reader);

    // True when the map describes a layout of `currentCount` parameters.
    bool fits(int currentCount) const;

    static std::string resourceName(const std::string& signature, int32_t version);
    // Loads the map of `version` from the library's resources; false when there is none.
    static bool loadResource(const std::string& signature, int32_t version, PresetMap& map);
};

} // namespace presets
