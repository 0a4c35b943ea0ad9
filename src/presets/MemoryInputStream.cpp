/*
 * Points a streambuf's get area straight at the caller's bytes, so reading only advances a pointer
 * and nothing is copied. Seeks move that pointer within the bytes, and showmanyc reports exactly
 * how many bytes remain.
 */
#include "presets/MemoryInputStream.h"

namespace presets {

MemoryInputStream::Buffer::Buffer(const char* data, std::size_t size)
{
    char* begin = const_cast<char*>(data); // the get area is only read
    setg(begin, begin, begin + size);
}

MemoryInputStream::Buffer::pos_type MemoryInputStream::Buffer::seekoff(
    off_type offset, std::ios::seekdir dir, std::ios::openmode which)
{
    if ((which & std::ios::in) == 0)
        return pos_type(off_type(-1));
    off_type base = 0;
    if (dir == std::ios::cur)
        base = gptr() - eback();
    else if (dir == std::ios::end)
        base = egptr() - eback();
    const off_type target = base + offset;
    // A target equal to the size is allowed: it puts the read position at the end, as a seek to
    // the end with offset 0 does.
    if (target < 0 || target > egptr() - eback())
        return pos_type(off_type(-1));
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
}

MemoryInputStream::Buffer::pos_type MemoryInputStream::Buffer::seekpos(pos_type position, std::ios::openmode which)
{
    return seekoff(off_type(position), std::ios::beg, which);
}

std::streamsize MemoryInputStream::Buffer::showmanyc()
{
    const std::streamsize left = egptr() - gptr();
    // Returning -1 tells the stream that reading further will fail, where 0 would only mean the
    // count is unknown.
    return left > 0 ? left : -1;
}

MemoryInputStream::MemoryInputStream(const void* data, std::size_t size)
    : std::istream(nullptr)
    , buffer_(static_cast<const char*>(data), size)
{
    // The istream base is built before buffer_, so the buffer is attached here and not handed to
    // the base constructor.
    rdbuf(&buffer_);
}

} // namespace presets
