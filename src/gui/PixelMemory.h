#pragma once
// Memory for pixel blocks that are written soon after they are taken: back buffers, decoded art,
// scaled copies. Writing fresh memory costs one page fault per 4 KB page, and on a virtual machine a
// fault is dear (an 8 MB back buffer is about 2,000 faults, some 30 ms of CPU). So on Linux a block of
// at least kLargeBlockBytes is taken 2 MB-aligned, rounded up to whole 2 MB, and offered to the kernel
// for transparent huge pages (one fault per 2 MB where the system allows them, as "madvise" does);
// smaller blocks and other systems use the ordinary heap. The contents are not initialised.

#include "gui/PixelFormat.h"

#include <cstddef>
#include <vector>

namespace gui {

inline constexpr std::size_t kLargeBlockBytes = std::size_t(2) << 20;

// `count` pixels (count > 0); throws std::bad_alloc.
Pixel* allocatePixelMemory(std::size_t count);
// Gives back a block of allocatePixelMemory with the same count; null is ignored.
void releasePixelMemory(Pixel* pixels, std::size_t count) noexcept;

// The pixels of a decoded image: its own uninitialised memory (allocatePixelMemory), which the decoder writes
// in full, or pixels held elsewhere that outlive the buffer (the art's arena). Move-only.
class PixelBuffer
{
public:
    PixelBuffer() = default;
    // `count` pixels of its own, not initialised.
    explicit PixelBuffer(std::size_t count);
    // A copy of `pixels` in memory of its own.
    explicit PixelBuffer(const std::vector<Pixel>& pixels);
    // `count` pixels at `memory`, which the buffer does not own.
    static PixelBuffer view(Pixel* memory, std::size_t count);
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;
    ~PixelBuffer();

    Pixel* data() { return data_; }
    const Pixel* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Pixel& operator[](std::size_t i) { return data_[i]; }
    const Pixel& operator[](std::size_t i) const { return data_[i]; }

private:
    void release() noexcept;

    Pixel* data_ = nullptr;
    std::size_t size_ = 0;
    bool owned_ = false;
};

} // namespace gui
