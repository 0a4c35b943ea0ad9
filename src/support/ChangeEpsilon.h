#pragma once
// Signal-processing objects take a new control value only when it differs from the one they use by
// more than this (the float epsilon): smaller moves cost no recomputation.

namespace support {

inline constexpr float kChangeEpsilon = 1.1920929e-7f;

} // namespace support
