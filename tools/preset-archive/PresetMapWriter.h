#pragma once
// Preset maps ("PMap" blocks) that let presets of earlier versions load into the current layout:
// for each earlier index the current index it moved to, then the current indexes that are new.

#include <cstdint>
#include <string>
#include <vector>

// Appends v in four little-endian bytes, as the preset files store their integers.
void appendInt32(std::string& out, int32_t v);

// The map from an earlier version that lacked the current parameters `missing` (sorted); every other
// parameter kept its order and the earlier ones close up around the gaps.
std::string buildPresetMap(int currentCount, const std::vector<int>& missing);
