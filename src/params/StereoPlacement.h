#pragma once
// Where a band of a general EQ editor acts in the stereo image. The product's bands bind no
// parameter of this type; the values exist for the shared EQ editing code.

#include <cstdint>

namespace params {

enum class StereoPlacement : int32_t
{
    Stereo = 0, // both channels alike
    Left = 1,
    Right = 2,
    Mid = 3,
    Side = 4,
};

} // namespace params
