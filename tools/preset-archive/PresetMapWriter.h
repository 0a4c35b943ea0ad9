#pragma once
// Preset maps ("PMap" blocks) that let presets of earlier versions load into the current layout:
// for each earlier index the current index it moved to, then the current indexes that are new.

#include <string>
#include <vector>

// The map from an earlier version that lacked the current parameters `missing` (sorted); every other
// parameter kept its order and the earlier ones close up around the gaps.
std::string buildPresetMap(int currentCount, const std::vector<int>& missing);
