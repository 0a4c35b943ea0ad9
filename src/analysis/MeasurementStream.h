#pragma once
// The little-endian byte stream in which the processor hands its measurements to the core: 32-bit
// integers and floats, 64-bit stamps and single bytes. The reader never reads past the end; a short
// read marks it failed and yields zeros from then on.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace analysis {

namespace measurement {

inline void appendInt(std::string& out, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    const char bytes[4] = { static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
        static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF) };
    out.append(bytes, 4);
}

inline void appendInt64(std::string& out, int64_t v)
{
    const uint64_t u = static_cast<uint64_t>(v);
    appendInt(out, static_cast<int32_t>(static_cast<uint32_t>(u & 0xFFFFFFFFu)));
    appendInt(out, static_cast<int32_t>(static_cast<uint32_t>(u >> 32)));
}

inline void appendFloat(std::string& out, float v)
{
    uint32_t u;
    std::memcpy(&u, &v, 4);
    appendInt(out, static_cast<int32_t>(u));
}

void appendFloats(std::string& out, const float* v, int count);

class Reader
{
public:
    Reader(const char* data, size_t size)
        : data_(reinterpret_cast<const unsigned char*>(data))
        , size_(size)
    {
    }
    explicit Reader(const std::string& s)
        : Reader(s.data(), s.size())
    {
    }

    bool failed() const { return failed_; }
    bool atEnd() const { return position_ >= size_; }
    size_t remaining() const { return failed_ ? 0 : size_ - position_; }

    int32_t readInt();
    int64_t readInt64();
    float readFloat();
    uint8_t readByte();
    // Reads count floats into out (out may be null to skip them).
    bool readFloats(float* out, size_t count);
    void fail() { failed_ = true; }

private:
    bool take(size_t n);
    const unsigned char* data_;
    size_t size_;
    size_t position_ = 0;
    bool failed_ = false;
};

} // namespace measurement

} // namespace analysis
