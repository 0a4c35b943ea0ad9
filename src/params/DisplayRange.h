#pragma once
// The level range of the display for the post EQ bands ("Display Range").

#include <cstdint>

namespace params {

enum class DisplayRange : int32_t
{
    Range9dB = 0, // "9 dB"
    Range18dB = 1, // "18 dB"
    Range30dB = 2, // "30 dB"
};

} // namespace params
