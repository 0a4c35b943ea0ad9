/*
 * Picks one of two ways to allocate pixel memory, based on block size, and wraps the result in a
 * move-only buffer that either owns the memory or only points at it. On Linux, blocks of at least
 * kLargeBlockBytes / 4 pixels use aligned operator new, with the size rounded up to whole 2 MB
 * blocks and huge-page advice given; all other blocks use new[]. Release must be given the same
 * count, because the count alone decides which delete matches the allocation. PixelBuffer records
 * ownership in owned_, so only buffers built from a count free their memory.
 */
#include "gui/PixelMemory.h"

#include <algorithm>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace gui {

namespace {

#ifdef __linux__
constexpr std::align_val_t kHugeAlignment { kLargeBlockBytes };

std::size_t largeBytes(std::size_t count)
{
    const std::size_t bytes = count * sizeof(Pixel);
    // Rounds up to whole large blocks: 600,000 pixels are 2,400,000 bytes, which becomes 4,194,304
    // (two 2 MB blocks).
    return (bytes + kLargeBlockBytes - 1) / kLargeBlockBytes * kLargeBlockBytes;
}

bool isLarge(std::size_t count)
{
    // The threshold in pixels is 2 MB / 4 bytes = 524,288; releasePixelMemory runs the same test,
    // so allocation and release take the same path for the same count.
    return count >= kLargeBlockBytes / sizeof(Pixel);
}
#endif

} // namespace

Pixel* allocatePixelMemory(std::size_t count)
{
#ifdef __linux__
    if (isLarge(count)) {
        const std::size_t bytes = largeBytes(count);
        void* memory = ::operator new(bytes, kHugeAlignment);
        // Advice only: without huge pages the block works the same, page by page.
        madvise(memory, bytes, MADV_HUGEPAGE);
        return static_cast<Pixel*>(memory);
    }
#endif
    return new Pixel[count];
}

void releasePixelMemory(Pixel* pixels, std::size_t count) noexcept
{
    if (pixels == nullptr)
        return;
#ifdef __linux__
    // Memory from the aligned new must go back through the aligned delete with the same alignment.
    if (isLarge(count)) {
        ::operator delete(pixels, kHugeAlignment);
        return;
    }
#else
    (void)count;
#endif
    delete[] pixels;
}

PixelBuffer::PixelBuffer(std::size_t count)
{
    // A zero count leaves the buffer empty and unowned, so nothing is allocated or released.
    if (count > 0) {
        data_ = allocatePixelMemory(count);
        size_ = count;
        owned_ = true;
    }
}

PixelBuffer::PixelBuffer(const std::vector<Pixel>& pixels)
    : PixelBuffer(pixels.size())
{
    std::copy(pixels.begin(), pixels.end(), data_);
}

PixelBuffer PixelBuffer::view(Pixel* memory, std::size_t count)
{
    PixelBuffer b;
    b.data_ = memory;
    // A null pointer gives an empty view whatever the count; a view is never owned, so release
    // does not free it.
    b.size_ = memory != nullptr ? count : 0;
    return b;
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr))
    , size_(std::exchange(other.size_, 0))
    , owned_(std::exchange(other.owned_, false))
{
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept
{
    if (this != &other) {
        // The self-check stops a self-move from freeing the memory it would then keep.
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        owned_ = std::exchange(other.owned_, false);
    }
    return *this;
}

PixelBuffer::~PixelBuffer()
{
    release();
}

void PixelBuffer::release() noexcept
{
    // Only owned memory is freed, using size_ as the count, which is the count it was allocated
    // with.
    if (owned_)
        releasePixelMemory(data_, size_);
    data_ = nullptr;
    size_ = 0;
    owned_ = false;
}

} // namespace gui
