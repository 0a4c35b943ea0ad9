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

// Horizontal place of something inside a wider box.
enum class Alignment : int
{
    Left = 0,
    Center = 1,
    Right = 2,
};

// Vertical place of something inside a taller box.
enum class Layout : int
{
    Top = 0,
    Center = 1,
    Bottom = 2,
};

} // namespace gui
