/*
 * Writes and reads little-endian values byte by byte, so the host's byte order does not matter.
 * Every read checks the remaining length first, and once failed the reader stays failed.
 */
#include "analysis/MeasurementStream.h"

namespace analysis {

namespace measurement {

void appendFloats(std::string& out, const float* v, int count)
{
    // A zero or negative count appends nothing.
    if (count <= 0)
        return;
    const size_t start = out.size();
    // The string grows once, and then the bytes are written in place.
    out.resize(start + 4 * static_cast<size_t>(count));
    char* p = out.data() + start;
    for (int i = 0; i < count; ++i, p += 4) {
        uint32_t u;
        std::memcpy(&u, v + i, 4);
        p[0] = static_cast<char>(u & 0xFF);
        p[1] = static_cast<char>((u >> 8) & 0xFF);
        p[2] = static_cast<char>((u >> 16) & 0xFF);
        p[3] = static_cast<char>((u >> 24) & 0xFF);
    }
}

bool Reader::take(size_t n)
{
    // Comparing the remaining bytes, rather than position plus n, cannot overflow because position
    // never passes size.
    if (failed_ || size_ - position_ < n) {
        failed_ = true;
        return false;
    }
    return true;
}

int32_t Reader::readInt()
{
    if (!take(4))
        return 0;
    const unsigned char* p = data_ + position_;
    position_ += 4;
    return static_cast<int32_t>(
        uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

int64_t Reader::readInt64()
{
    // The low word comes first, as appendInt64 writes it. If either half is short, the result is
    // 0.
    const uint32_t low = static_cast<uint32_t>(readInt());
    const uint32_t high = static_cast<uint32_t>(readInt());
    if (failed_)
        return 0;
    return static_cast<int64_t>((uint64_t(high) << 32) | low);
}

float Reader::readFloat()
{
    // A failed read yields all-zero bits, which is 0.0f.
    const uint32_t u = static_cast<uint32_t>(readInt());
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}

uint8_t Reader::readByte()
{
    if (!take(1))
        return 0;
    return data_[position_++];
}

bool Reader::readFloats(float* out, size_t count)
{
    // Dividing the remaining bytes by 4 avoids overflow on huge counts; with 10 bytes left, at
    // most 2 floats fit.
    if (count > (size_ - position_) / 4 || failed_) {
        failed_ = true;
        return false;
    }
    const unsigned char* p = data_ + position_;
    // A null out still moves the position past the floats, which skips them.
    if (out != nullptr)
        for (size_t i = 0; i < count; ++i, p += 4) {
            const uint32_t u = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
            std::memcpy(out + i, &u, 4);
        }
    position_ += 4 * count;
    return true;
}

} // namespace measurement

} // namespace analysis
