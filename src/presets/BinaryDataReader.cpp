/*
 * Decodes little-endian values from a borrowed std::istream, and every read ends in readBytes. A
 * short read sets failbit and zero-fills the destination, so later reads on the failed stream give
 * 0 or empty and callers can check good() once after a batch of reads. readHeader, readFloat and
 * readString are built on readTag and readInt32. readString calls remaining() so that a length the
 * data cannot back is refused, or read in pieces when the size is unknown. The only state is the
 * stream pointer and the version from the last header.
 */
#include "presets/BinaryDataReader.h"

#include <algorithm>
#include <cstring>

namespace presets {

namespace {

// Unknown-size streams deliver a claimed string length in steps of this size, so a damaged length
// allocates no more than the data that actually arrives (plus one step).
constexpr std::size_t kStringStep = 64 * 1024;

} // namespace

BinaryDataReader::BinaryDataReader(std::istream* stream)
    : stream_(stream)
{
}

BinaryDataReader::~BinaryDataReader() = default;

// Measures by seeking to the end and back to the saved position: with the read position at 10 and
// the end at 50 it returns 40. The stream is left where it was, and each failure path clears the
// state it set.
int64_t BinaryDataReader::remaining() const
{
    if (!good())
        return 0;
    std::istream& s = *stream_;
    const std::istream::pos_type here = s.tellg();
    if (here == std::istream::pos_type(-1)) {
        s.clear(); // tellg on an unseekable stream may set failbit
        return -1;
    }
    s.seekg(0, std::ios::end);
    const std::istream::pos_type end = s.tellg();
    // Cleared before seeking back, because seekg does nothing while failbit is set, for example
    // after a failed seek to the end.
    s.clear();
    s.seekg(here);
    if (end == std::istream::pos_type(-1) || s.fail()) {
        s.clear();
        return -1;
    }
    return int64_t(end - here);
}

bool BinaryDataReader::readBytes(void* data, std::size_t size)
{
    // A zero-size read touches nothing and only reports the stream state.
    if (size == 0)
        return good();
    if (!good()) {
        // Zero-filling gives callers a defined result (0 or empty) from a stream that has already
        // failed.
        std::memset(data, 0, size);
        return false;
    }
    stream_->read(static_cast<char*>(data), std::streamsize(size));
    if (std::size_t(stream_->gcount()) != size) {
        // Failbit is set explicitly, so a short read always leaves the stream failed for the next
        // good() check.
        stream_->setstate(std::ios::failbit);
        std::memset(data, 0, size);
        return false;
    }
    return true;
}

int32_t BinaryDataReader::readInt32()
{
    unsigned char b[4];
    if (!readBytes(b, 4))
        return 0;
    // The bytes are assembled least significant first: 78 56 34 12 gives 0x12345678. Shifting
    // unsigned values avoids signed overflow.
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

float BinaryDataReader::readFloat()
{
    const int32_t bits = readInt32();
    float value;
    // Copies the stored bit pattern into the float; a failed read gives bits 0 and so 0.0f.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string BinaryDataReader::readTag()
{
    char tag[4];
    if (!readBytes(tag, 4))
        return {};
    std::size_t length = 4;
    // Only trailing zeros are dropped: "ab\0\0" gives "ab", while the inner zero in "a\0b\0" stays
    // and gives three characters.
    while (length > 0 && tag[length - 1] == 0)
        --length;
    return std::string(tag, length);
}

bool BinaryDataReader::readHeader(const char* expectedTag)
{
    const std::string tag = readTag();
    const int32_t v = readInt32();
    // Tag and version are both read before this check; on failure `version` keeps its previous
    // value.
    if (!good())
        return false;
    version = v;
    // Both sides are padded to four zero bytes, so "AB" matches a stored "AB\0\0", and an expected
    // tag longer than four characters is compared by its first four.
    char expected[4] = { 0, 0, 0, 0 };
    std::memcpy(expected, expectedTag, std::min<std::size_t>(4, std::strlen(expectedTag)));
    char got[4] = { 0, 0, 0, 0 };
    std::memcpy(got, tag.data(), tag.size());
    return std::memcmp(expected, got, 4) == 0;
}

std::string BinaryDataReader::readString()
{
    const int32_t length = readInt32();
    // A zero or negative length reads as the empty string and does not fail the stream.
    if (!good() || length <= 0)
        return {};
    const std::size_t n = std::size_t(length);
    const int64_t left = remaining();
    std::string text;
    // When the size is known, the claimed length is checked against the bytes left before anything
    // is allocated.
    if (left >= 0) {
        if (int64_t(n) > left) {
            // Claims more than the data holds: consume nothing more, allocate nothing.
            stream_->setstate(std::ios::failbit);
            return {};
        }
        text.resize(n);
        if (!readBytes(text.data(), n))
            return {};
        return text;
    }
    // When the size is unknown, the string grows by at most kStringStep per read. A claim of
    // 200000 takes steps of 65536, 65536, 65536 and 3392, and reading stops at the first short
    // step.
    while (text.size() < n) {
        const std::size_t step = std::min(kStringStep, n - text.size());
        const std::size_t at = text.size();
        text.resize(at + step);
        if (!readBytes(text.data() + at, step))
            return {};
    }
    return text;
}

} // namespace presets
