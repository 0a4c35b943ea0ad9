/*
 * Encodes values as little-endian bytes onto a borrowed std::ostream in the layout
 * BinaryDataReader decodes, and every method ends in writeBytes. A null stream makes each write do
 * nothing, and stream errors build up in the stream state for one good() check at the end.
 */
#include "presets/BinaryDataWriter.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace presets {

BinaryDataWriter::BinaryDataWriter(std::ostream* stream)
    : stream_(stream)
{
}

BinaryDataWriter::~BinaryDataWriter() = default;

void BinaryDataWriter::writeBytes(const void* data, std::size_t size)
{
    if (stream_ != nullptr && size > 0)
        stream_->write(static_cast<const char*>(data), std::streamsize(size));
}

void BinaryDataWriter::writeInt32(int32_t value)
{
    const uint32_t v = uint32_t(value);
    // Least significant byte first: 0x12345678 goes out as 78 56 34 12, which readInt32 reverses.
    const unsigned char b[4] = { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) };
    writeBytes(b, 4);
}

void BinaryDataWriter::writeFloat(float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeInt32(bits);
}

void BinaryDataWriter::writeHeader(const char* tag, int32_t version)
{
    char bytes[4] = { 0, 0, 0, 0 };
    // Tag "AB" goes out as 'A', 'B', 0, 0, which readTag returns as "AB"; characters past the
    // fourth are dropped.
    std::memcpy(bytes, tag, std::min<std::size_t>(4, std::strlen(tag)));
    writeBytes(bytes, 4);
    writeInt32(version);
}

void BinaryDataWriter::writeString(const std::string& text)
{
    // A size above INT32_MAX cannot be stored in the count, so the stream is failed and nothing is
    // written, and no partial string enters the output.
    if (text.size() > std::size_t(INT32_MAX)) {
        if (stream_ != nullptr)
            stream_->setstate(std::ios::failbit); // not representable
        return;
    }
    writeInt32(int32_t(text.size()));
    writeBytes(text.data(), text.size());
}

} // namespace presets
