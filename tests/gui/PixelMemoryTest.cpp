// Pixel memory: large blocks and the art's arena hand out memory that can be written in full, aligned,
// without overlaps, and give it back.

#include "gui/PixelMemory.h"
#include "gui/PixelArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::uintptr_t address(const gui::Pixel* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

} // namespace

TEST(PixelMemory, BlocksOfEverySizeCanBeWrittenInFull)
{
    constexpr std::size_t large = gui::kLargeBlockBytes / sizeof(gui::Pixel);
    for (const std::size_t count : { std::size_t(1), std::size_t(1000), large - 1, large, 3 * large + 17 }) {
        gui::Pixel* p = gui::allocatePixelMemory(count);
        ASSERT_NE(p, nullptr);
        for (std::size_t i = 0; i < count; ++i)
            p[i] = gui::Pixel(i);
        EXPECT_EQ(p[count - 1], gui::Pixel(count - 1));
        gui::releasePixelMemory(p, count);
    }
    gui::releasePixelMemory(nullptr, 5);

    gui::PixelBuffer owned(std::vector<gui::Pixel> { 1, 2, 3 });
    gui::PixelBuffer moved(std::move(owned));
    EXPECT_TRUE(owned.empty());
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved[2], 3u);
    gui::Pixel outside[2] = { 7, 8 };
    moved = gui::PixelBuffer::view(outside, 2);
    EXPECT_EQ(moved.data(), outside);
}

TEST(PixelMemory, TheArenaHandsOutAlignedPiecesThatDoNotOverlap)
{
    gui::PixelArena arena;
    struct Piece
    {
        gui::Pixel* p;
        std::size_t n;
    };
    std::vector<Piece> pieces;
    // Small pieces, one larger than a block, and more small ones after it.
    for (const std::size_t n : { 1, 100, 4096, 3000000, 17, 250000, 250000, 250000, 250000, 250000 }) {
        gui::Pixel* p = arena.allocate(n);
        EXPECT_EQ(address(p) % 64, 0u) << n;
        for (std::size_t i = 0; i < n; ++i)
            p[i] = gui::Pixel(pieces.size());
        pieces.push_back({ p, n });
    }
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        EXPECT_EQ(pieces[k].p[0], gui::Pixel(k));
        EXPECT_EQ(pieces[k].p[pieces[k].n - 1], gui::Pixel(k));
    }
    // Blocks are whole large blocks.
    EXPECT_EQ(arena.capacity() % (gui::kLargeBlockBytes / sizeof(gui::Pixel)), 0u);
    EXPECT_GE(arena.capacity(), std::size_t(3000000 + 4 * 250000));

    // The last piece can be given back and is handed out again; an earlier one stays taken.
    const std::size_t capacity = arena.capacity();
    gui::Pixel* last = arena.allocate(1000);
    arena.giveBack(pieces[0].p, pieces[0].n);
    arena.giveBack(last, 1000);
    EXPECT_EQ(arena.allocate(1000), last);
    EXPECT_EQ(arena.capacity(), capacity);
}
