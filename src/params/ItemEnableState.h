#pragma once
// The state of an EQ band slot. Stored in presets and state as its number; never renumber.

#include <cstdint>

namespace params {

enum class ItemEnableState : int32_t
{
    Disabled = 0, // in use, switched off
    Enabled = 1, // in use and active
    Unused = 2, // a free slot: not drawn, not processed
};

} // namespace params
