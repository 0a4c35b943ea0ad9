/*
 * Writes preset maps as little-endian integers: a "PMap" tag, the integer 1, the current count,
 * the number of kept indexes, the kept indexes, then the missing ones.
 */
#include "PresetMapWriter.h"

#include <algorithm>
#include <cstdint>

void appendInt32(std::string& out, int32_t v)
{
    // Casting to unsigned first gives two's-complement bytes, so -1 becomes FF FF FF FF.
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

std::string buildPresetMap(int currentCount, const std::vector<int>& missing)
{
    // Earlier index i maps to moved[i]; with 85 current and missing {75, 76, 82}, earlier 75 maps
    // to 77.
    std::vector<int32_t> moved;
    for (int index = 0; index < currentCount; ++index)
        if (std::find(missing.begin(), missing.end(), index) == missing.end())
            moved.push_back(index);

    std::string out = "PMap";
    appendInt32(out, 1);
    appendInt32(out, currentCount);
    appendInt32(out, static_cast<int32_t>(moved.size()));
    for (int32_t target : moved)
        appendInt32(out, target);
    for (int index : missing)
        appendInt32(out, index);
    return out;
}
