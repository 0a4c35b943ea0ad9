#pragma once
// The speaker sets a plug-in configuration or port can have, by their stored index. Names and
// channel counts are in params/SpeakerSets.h.

#include <cstdint>

namespace params {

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

} // namespace chl

} // namespace params
