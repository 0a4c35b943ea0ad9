#pragma once
// A point in logical pixels (or any other unit the user states).

#include <cmath>

namespace gui {

template <class T> struct BasicPoint
{
    T x {};
    T y {};

    constexpr BasicPoint() = default;
    constexpr BasicPoint(T x_, T y_)
        : x(x_)
        , y(y_)
    {
    }

    constexpr BasicPoint operator+(const BasicPoint& o) const { return { x + o.x, y + o.y }; }
    constexpr BasicPoint operator-(const BasicPoint& o) const { return { x - o.x, y - o.y }; }
    constexpr bool operator==(const BasicPoint& o) const { return x == o.x && y == o.y; }

    // Geometric properties replace their value only when a coordinate moved by more than this.
    bool differsFrom(const BasicPoint& o, T tolerance = T(0.001)) const
    {
        return std::abs(x - o.x) > tolerance || std::abs(y - o.y) > tolerance;
    }
};

using Point = BasicPoint<float>;

} // namespace gui
