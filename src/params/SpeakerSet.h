#pragma once
// The speaker sets a plug-in configuration or port can have, as stored in state and presets, with
// their display names and channel counts.

#include <cstdint>

namespace chl {

enum class SpeakerSet : int32_t
{
    Mono = 0,
    Stereo = 1,
    LCR = 2,
    Quadraphonic = 3,
    LCRS = 4,
    Surround50 = 5,
    Surround51 = 6,
    Surround60 = 7,
    Surround61 = 8,
    Surround70SDSS = 9,
    Surround70DTS = 10,
    Surround71SDSS = 11,
    Surround71DTS = 12,
    Surround904ITU = 13,
    Surround914ITU = 14,
    Surround906ITU = 15,
    Surround916ITU = 16,
    Atmos512 = 17,
    Atmos514 = 18,
    Atmos702 = 19,
    Atmos712 = 20,
    Atmos704 = 21,
    Atmos714 = 22,
    Atmos706 = 23,
    Atmos716 = 24,
    Atmos904 = 25,
    Atmos914 = 26,
    Atmos906 = 27,
    Atmos916 = 28,
};

constexpr int kSpeakerSetCount = 29;

struct SpeakerSetInfo
{
    const char* name;
    int channels;
};

// Name and channel count of a speaker set; {"", 0} outside the table.
constexpr SpeakerSetInfo speakerSetInfo(SpeakerSet set)
{
    constexpr SpeakerSetInfo table[kSpeakerSetCount] = {
        {"Mono", 1},
        {"Stereo", 2},
        {"LCR", 3},
        {"Quadraphonic", 4},
        {"LCRS", 4},
        {"5.0", 5},
        {"5.1", 6},
        {"6.0", 6},
        {"6.1", 7},
        {"7.0 SDSS", 7},
        {"7.0 DTS", 7},
        {"7.1 SDSS", 8},
        {"7.1 DTS", 8},
        {"9.0.4 ITU", 13},
        {"9.1.4 ITU", 14},
        {"9.0.6 ITU", 15},
        {"9.1.6 ITU", 16},
        {"5.1.2 Dolby Atmos", 8},
        {"5.1.4 Dolby Atmos", 10},
        {"7.0.2 Dolby Atmos", 9},
        {"7.1.2 Dolby Atmos", 10},
        {"7.0.4 Dolby Atmos", 11},
        {"7.1.4 Dolby Atmos", 12},
        {"7.0.6 Dolby Atmos", 13},
        {"7.1.6 Dolby Atmos", 14},
        {"9.0.4 Dolby Atmos", 13},
        {"9.1.4 Dolby Atmos", 14},
        {"9.0.6 Dolby Atmos", 15},
        {"9.1.6 Dolby Atmos", 16},
    };
    const int index = static_cast<int>(set);
    if (index < 0 || index >= kSpeakerSetCount)
        return SpeakerSetInfo { "", 0 };
    return table[index];
}

} // namespace chl
