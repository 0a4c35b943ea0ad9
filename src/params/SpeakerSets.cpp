/*
 * Holds each speaker set's name and channel count, where entry i describes SpeakerSet value i, and
 * answers lookups by that index.
 */
#include "params/SpeakerSets.h"

namespace params {

namespace chl {

namespace {
// Entries follow the enumeration's order one for one, since lookups index this array directly by
// the stored value.
constexpr SpeakerSetInfo kSets[kSpeakerSetCount] = {
    { "Mono", 1 },
    { "Stereo", 2 },
    { "LCR", 3 },
    { "Quadraphonic", 4 },
    { "LCRS", 4 },
    { "5.0", 5 },
    { "5.1", 6 },
    { "6.0", 6 },
    { "6.1", 7 },
    { "7.0 SDSS", 7 },
    { "7.0 DTS", 7 },
    { "7.1 SDSS", 8 },
    { "7.1 DTS", 8 },
    { "9.0.4 ITU", 13 },
    { "9.1.4 ITU", 14 },
    { "9.0.6 ITU", 15 },
    { "9.1.6 ITU", 16 },
    { "5.1.2 Dolby Atmos", 8 },
    { "5.1.4 Dolby Atmos", 10 },
    { "7.0.2 Dolby Atmos", 9 },
    { "7.1.2 Dolby Atmos", 10 },
    { "7.0.4 Dolby Atmos", 11 },
    { "7.1.4 Dolby Atmos", 12 },
    { "7.0.6 Dolby Atmos", 13 },
    { "7.1.6 Dolby Atmos", 14 },
    { "9.0.4 Dolby Atmos", 13 },
    { "9.1.4 Dolby Atmos", 14 },
    { "9.0.6 Dolby Atmos", 15 },
    { "9.1.6 Dolby Atmos", 16 },
};
} // namespace

SpeakerSetInfo speakerSetInfo(int32_t set)
{
    // Indexes outside the table, such as -1 or 29, give an empty name and 0 channels.
    if (set < 0 || set >= kSpeakerSetCount)
        return { "", 0 };
    return kSets[set];
}

const char* speakerSetPortType(int32_t set)
{
    // There is no range check: any index other than 0 or 1, even -1, gives "surround".
    return set == 0 ? "mono" : set == 1 ? "stereo" : "surround";
}

} // namespace chl

} // namespace params
