#pragma once
// Writes the little-endian binary encoding read by BinaryDataReader. Writes never report errors
// themselves; callers test `good()` at the end.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace presets {

class BinaryDataWriter
{
public:
    explicit BinaryDataWriter(std::ostream* stream);
    virtual ~BinaryDataWriter();
    BinaryDataWriter(const BinaryDataWriter&) = delete;
    BinaryDataWriter& operator=(const BinaryDataWriter&) = delete;

    // The tag copied into four bytes (zero-padded, longer tags cut), then the version.
    void writeHeader(const char* tag, int32_t version);
    void writeInt32(int32_t value);
    void writeFloat(float value);
    // Byte count, then the bytes without terminator; the empty string is just a zero count.
    void writeString(const std::string& text);
    void writeBytes(const void* data, std::size_t size);

    bool good() const { return stream_ != nullptr && !stream_->fail(); }
    std::ostream* stream() const { return stream_; }

protected:
    std::ostream* stream_; // not owned here
};

} // namespace presets
