#pragma once
// Tempo synchronisation of the predelay ("Predelay Sync"): free, or a note length at the host tempo.

#include <cstdint>

namespace params {

enum class PredelaySync : int32_t
{
    Free = 0, // "Free": the Predelay time is used
    Quarter = 1, // "1/4"
    Eighth = 2, // "1/8"
    Sixteenth = 3, // "1/16"
    ThirtySecond = 4, // "1/32"
};

// The synchronised note length in quarter notes (0 for Free).
constexpr double predelaySyncQuarterNotes(PredelaySync sync)
{
    switch (sync) {
    case PredelaySync::Quarter:
        return 1.0;
    case PredelaySync::Eighth:
        return 0.5;
    case PredelaySync::Sixteenth:
        return 0.25;
    case PredelaySync::ThirtySecond:
        return 0.125;
    default:
        return 0.0;
    }
}

} // namespace params
