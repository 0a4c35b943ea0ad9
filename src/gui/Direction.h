#pragma once
// Small enumerations of the toolkit's value types.

namespace gui {

// The axis along which a gradient runs from its start value (position 0) to its end value.
enum Direction : int
{
    Left = 0, // horizontal, position 0 at the right edge
    Right = 1, // horizontal, position 0 at the left edge
    Up = 2, // vertical, position 0 at the bottom edge
    Down = 3, // vertical, position 0 at the top edge
};

inline bool isVertical(Direction d)
{
    return d == Up || d == Down;
}

enum class Orientation : int
{
    Horizontal = 0,
    Vertical = 1,
};

enum class Alignment : int
{
    Leading = 0,
    Center = 1,
    Trailing = 2,
};

enum class Layout : int
{
    None = 0,
    Horizontal = 1,
    Vertical = 2,
};

} // namespace gui
