#pragma once
// The "did the value change" test of observable values: floating-point values differ only when both
// are ordered and unequal, so a NaN is never a change; other types compare with ==.

#include <cmath>
#include <type_traits>

namespace support {

template <class T> inline bool valueDiffers(const T& a, const T& b)
{
    if constexpr (std::is_floating_point_v<T>)
        return !std::isnan(a) && !std::isnan(b) && a != b;
    else
        return !(a == b);
}

} // namespace support
