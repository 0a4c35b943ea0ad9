#pragma once
// A seekable input stream over bytes in memory, without copying them. The bytes must outlive the
// stream. Readers that need to know how much data remains (BinaryDataReader) get an exact answer.
//
//   std::vector<uint8_t> chunk = ...;            // a whole host state, collected first
//   MemoryInputStream in(chunk.data(), chunk.size());
//   BinaryDataReader reader(&in);

#include <cstddef>
#include <istream>
#include <streambuf>

namespace presets {

class MemoryInputStream : public std::istream
{
public:
    MemoryInputStream(const void* data, std::size_t size);

private:
    class Buffer : public std::streambuf
    {
    public:
        Buffer(const char* data, std::size_t size);

    protected:
        pos_type seekoff(off_type offset, std::ios::seekdir dir, std::ios::openmode which) override;
        pos_type seekpos(pos_type position, std::ios::openmode which) override;
        std::streamsize showmanyc() override;
    };

    Buffer buffer_;
};

} // namespace presets
