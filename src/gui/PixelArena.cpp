#include "gui/PixelArena.h"

#include "gui/PixelMemory.h"

namespace gui {

namespace {

// Pieces start on 64-byte boundaries (16 pixels).
constexpr std::size_t kAlignPixels = 64 / sizeof(Pixel);

std::size_t aligned(std::size_t count)
{
    return (count + kAlignPixels - 1) / kAlignPixels * kAlignPixels;
}

} // namespace

PixelArena::~PixelArena()
{
    for (const Block& b : blocks_)
        releasePixelMemory(b.memory, b.count);
}

Pixel* PixelArena::allocate(std::size_t count)
{
    const std::size_t piece = aligned(count);
    if (blocks_.empty() || blocks_.back().count - used_ < piece) {
        // A new block of whole large blocks (so none of it is lost to rounding), at least kBlockPixels.
        constexpr std::size_t large = kLargeBlockBytes / sizeof(Pixel);
        const std::size_t want = piece > kBlockPixels ? piece : kBlockPixels;
        const std::size_t size = (want + large - 1) / large * large;
        blocks_.reserve(blocks_.size() + 1);
        blocks_.push_back({ allocatePixelMemory(size), size });
        used_ = 0;
    }
    Pixel* p = blocks_.back().memory + used_;
    used_ += piece;
    return p;
}

void PixelArena::giveBack(Pixel* pixels, std::size_t count)
{
    const std::size_t piece = aligned(count);
    if (!blocks_.empty() && used_ >= piece && blocks_.back().memory + (used_ - piece) == pixels)
        used_ -= piece;
}

std::size_t PixelArena::capacity() const
{
    std::size_t n = 0;
    for (const Block& b : blocks_)
        n += b.count;
    return n;
}

} // namespace gui
