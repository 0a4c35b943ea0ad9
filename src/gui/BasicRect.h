#pragma once
// An axis-aligned rectangle: left and top inclusive, right and bottom exclusive. Empty when
// right - left <= 0 or bottom - top <= 0.

#include "gui/BasicPoint.h"

#include <algorithm>
#include <cmath>

namespace gui {

template <class T> struct BasicRect
{
    T left {};
    T top {};
    T right {};
    T bottom {};

    constexpr BasicRect() = default;
    constexpr BasicRect(T l, T t, T r, T b)
        : left(l)
        , top(t)
        , right(r)
        , bottom(b)
    {
    }
    static constexpr BasicRect fromSize(T x, T y, T w, T h) { return { x, y, x + w, y + h }; }

    constexpr T width() const { return right - left; }
    constexpr T height() const { return bottom - top; }
    constexpr bool isEmpty() const { return !(right - left > 0) || !(bottom - top > 0); }
    constexpr BasicPoint<T> origin() const { return { left, top }; }
    constexpr T area() const { return isEmpty() ? T(0) : width() * height(); }

    constexpr bool contains(const BasicPoint<T>& p) const
    {
        return p.x >= left && p.y >= top && p.x < right && p.y < bottom;
    }

    constexpr BasicRect offset(T dx, T dy) const { return { left + dx, top + dy, right + dx, bottom + dy }; }
    constexpr BasicRect offset(const BasicPoint<T>& d) const { return offset(d.x, d.y); }

    // The common part; may be empty (then right <= left or bottom <= top).
    constexpr BasicRect intersect(const BasicRect& o) const
    {
        return { std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom) };
    }
    // The smallest rectangle holding both; an empty operand yields the other.
    constexpr BasicRect unite(const BasicRect& o) const
    {
        if (isEmpty())
            return o;
        if (o.isEmpty())
            return *this;
        return { std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom) };
    }

    constexpr bool operator==(const BasicRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }

    // Geometric properties replace their value only when a coordinate moved by more than this.
    bool differsFrom(const BasicRect& o, T tolerance = T(0.001)) const
    {
        return std::abs(left - o.left) > tolerance || std::abs(top - o.top) > tolerance
            || std::abs(right - o.right) > tolerance || std::abs(bottom - o.bottom) > tolerance;
    }
};

using Rect = BasicRect<float>;
using IntRect = BasicRect<int>;

} // namespace gui
