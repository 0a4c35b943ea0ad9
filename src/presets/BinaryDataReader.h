#pragma once
// Reads the little-endian binary encoding: 32-bit integers and floats, four-byte tags, headers (tag
// and version) and length-prefixed UTF-8 strings.
//
// A value whose bytes are not all available leaves the stream failed and reads as 0 (or empty);
// callers test `good()` after a group of reads. A string length from the data is never trusted:
// a length beyond the bytes that remain fails the stream without allocating, and on streams whose
// size is unknown the bytes are taken in bounded steps as they arrive.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

namespace presets {

class BinaryDataReader
{
public:
    explicit BinaryDataReader(std::istream* stream);
    virtual ~BinaryDataReader();
    BinaryDataReader(const BinaryDataReader&) = delete;
    BinaryDataReader& operator=(const BinaryDataReader&) = delete;

    // Reads a tag and a version into `version`; true when the tag equals `expectedTag` (up to four
    // characters, compared zero-padded). A failed read counts as an empty tag.
    bool readHeader(const char* expectedTag);
    // Four bytes, trailing zero bytes removed; empty when the stream failed.
    std::string readTag();
    int32_t readInt32();
    float readFloat();
    std::string readString();
    // Reads exactly `size` bytes; false (and a failed stream) when fewer remain.
    bool readBytes(void* data, std::size_t size);

    bool good() const { return stream_ != nullptr && !stream_->fail(); }
    std::istream* stream() const { return stream_; }

    // Bytes between the read position and the end, or -1 when the stream cannot tell.
    int64_t remaining() const;

    int32_t version = -1; // of the last header read

protected:
    std::istream* stream_; // not owned here
};

} // namespace presets
