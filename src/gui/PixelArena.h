#pragma once
// Pixels that live as long as their arena: taken from a few large blocks of pixel memory
// (PixelMemory.h) in 64-byte aligned pieces, never returned one by one. The library's decoded art
// lives here, so that all of it sits in a handful of blocks instead of a hundred heap blocks.
// Not thread-safe: its owner serialises the calls.

#include "gui/PixelFormat.h"

#include <cstddef>
#include <vector>

namespace gui {

class PixelArena
{
public:
    PixelArena() = default;
    ~PixelArena();
    PixelArena(const PixelArena&) = delete;
    PixelArena& operator=(const PixelArena&) = delete;

    // `count` uninitialised pixels (count > 0), valid until the arena is destroyed.
    Pixel* allocate(std::size_t count);
    // Gives back the last piece taken (for a decode that failed); any other piece stays taken.
    void giveBack(Pixel* pixels, std::size_t count);
    // Pixels held in blocks, taken or not (for tests and figures).
    std::size_t capacity() const;

    // The smallest block: 4 MB.
    static constexpr std::size_t kBlockPixels = std::size_t(1) << 20;

private:
    struct Block
    {
        Pixel* memory;
        std::size_t count;
    };
    std::vector<Block> blocks_;
    std::size_t used_ = 0; // pixels taken from the last block
};

} // namespace gui
