/*
 * Tests the binary encoding used for presets: a tag padded to four bytes plus an int32 version,
 * little-endian int32 and float values, and strings stored as an int32 byte count followed by the
 * raw bytes. The reader's version starts at -1 and is set by readHeader. A read that runs short
 * returns zero or an empty string and turns good() false. MemoryInputStream presents a byte range
 * as a seekable istream. The file reader and writer run the same encoding against a file on disk,
 * and an update mode lets values be patched in place.
 */
#include "presets/BinaryDataReader.h"
#include "presets/BinaryDataWriter.h"
#include "presets/BinaryFileReader.h"
#include "presets/BinaryFileWriter.h"
#include "presets/MemoryInputStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <sstream>

using namespace presets;

namespace {

// Each int is narrowed to a char, so values up to 0xFF give that exact byte; used to spell out
// expected raw bytes.
std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += char(v);
    return s;
}

TEST(BinaryDataWriter, WritesLittleEndianLayout)
{
    std::ostringstream out;
    BinaryDataWriter w(&out);
    w.writeHeader("QWBS", 1);
    w.writeInt32(-2);
    w.writeFloat(1.0f);
    w.writeString("");
    w.writeString("h\xC3\xA9");
    w.writeHeader("ab", 0x01020304);
    EXPECT_TRUE(w.good());
    // -2 is 0xFFFFFFFE, stored as FE FF FF FF. 1.0f is 0x3F800000, stored as 00 00 80 3F. The
    // empty string is only its zero length. "h\xC3\xA9" has three bytes, so its length is 3. "ab"
    // is padded with two zero bytes, and 0x01020304 is stored as 04 03 02 01.
    EXPECT_EQ(out.str(),
        std::string("QWBS") + bytes({ 1, 0, 0, 0 }) + bytes({ 0xFE, 0xFF, 0xFF, 0xFF }) + bytes({ 0, 0, 0x80, 0x3F })
            + bytes({ 0, 0, 0, 0 }) + bytes({ 3, 0, 0, 0 }) + "h\xC3\xA9" + bytes({ 'a', 'b', 0, 0, 4, 3, 2, 1 }));
}

TEST(BinaryDataReader, RoundTripsEveryItem)
{
    std::stringstream io;
    BinaryDataWriter w(&io);
    w.writeHeader("QWvo", 4);
    w.writeInt32(std::numeric_limits<int32_t>::min());
    w.writeFloat(-0.15625f);
    w.writeString(std::string("a\0b", 3)); // bytes, not C strings
    w.writeHeader("ab", 7);

    // A stringstream keeps separate get and put positions, so the reader starts at byte 0 of what
    // was just written.
    BinaryDataReader r(&io);
    EXPECT_EQ(r.version, -1);
    EXPECT_TRUE(r.readHeader("QWvo"));
    EXPECT_EQ(r.version, 4);
    EXPECT_EQ(r.readInt32(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(r.readFloat(), -0.15625f);
    EXPECT_EQ(r.readString(), std::string("a\0b", 3));
    EXPECT_TRUE(r.readHeader("ab")); // short tags compare zero-padded
    EXPECT_EQ(r.version, 7);
    EXPECT_TRUE(r.good());
    EXPECT_EQ(r.readInt32(), 0); // past the end
    EXPECT_FALSE(r.good());
}

TEST(BinaryDataReader, HeaderFromFewerThanFourBytesMismatchesAndFails)
{
    const std::string data = "QW";
    MemoryInputStream in(data.data(), data.size());
    BinaryDataReader r(&in);
    // Two bytes cannot fill a four-byte tag, so the header mismatches, the stream fails and
    // version stays -1.
    EXPECT_FALSE(r.readHeader("QW"));
    EXPECT_FALSE(r.good());
    EXPECT_EQ(r.version, -1);
}

TEST(BinaryDataReader, WrongTagReportsFalseButKeepsVersion)
{
    const std::string data = std::string("QWBX") + bytes({ 2, 0, 0, 0 });
    MemoryInputStream in(data.data(), data.size());
    BinaryDataReader r(&in);
    // A wrong tag still consumes the version that follows, so the caller can see it while the
    // stream stays good.
    EXPECT_FALSE(r.readHeader("QWBS"));
    EXPECT_TRUE(r.good());
    EXPECT_EQ(r.version, 2);
}

TEST(BinaryDataReader, ShortValuesReadAsZeroAndFail)
{
    const std::string data = bytes({ 1, 2 });
    MemoryInputStream in(data.data(), data.size());
    BinaryDataReader r(&in);
    // A float needs four bytes and only two exist; after that failure the string read also yields
    // empty.
    EXPECT_EQ(r.readFloat(), 0.0f);
    EXPECT_FALSE(r.good());
    EXPECT_EQ(r.readString(), "");
}

TEST(BinaryDataReader, NonPositiveStringLengthIsEmpty)
{
    // 0xFFFFFFFF is length -1 and the next four bytes are length 0; neither consumes payload
    // bytes.
    const std::string data = bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 9, 0, 0, 0 });
    MemoryInputStream in(data.data(), data.size());
    BinaryDataReader r(&in);
    EXPECT_EQ(r.readString(), "");
    EXPECT_EQ(r.readString(), "");
    EXPECT_TRUE(r.good());
    EXPECT_EQ(r.readInt32(), 9); // no bytes followed the empty strings
}

TEST(BinaryDataReader, HugeStringLengthFailsWithoutReadingOrAllocating)
{
    // 2 GB claimed, 3 bytes present: on a seekable stream the length is checked against what
    // remains; on an unseekable one the bytes are taken in bounded steps.
    const std::string data = bytes({ 0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c' });
    MemoryInputStream in(data.data(), data.size());
    BinaryDataReader r(&in);
    // On a seekable stream remaining() counts the unread bytes, here all 7.
    EXPECT_EQ(r.remaining(), 7);
    EXPECT_EQ(r.readString(), "");
    EXPECT_FALSE(r.good());

    // Without a seekoff override, seeking on this buffer fails, so the reader cannot learn the
    // remaining size. underflow peeks at a byte and uflow consumes it.
    struct Unseekable : std::streambuf
    {
        std::string data;
        std::size_t at = 0;
        int_type underflow() override
        {
            return at < data.size() ? traits_type::to_int_type(data[at]) : traits_type::eof();
        }
        int_type uflow() override
        {
            return at < data.size() ? traits_type::to_int_type(data[at++]) : traits_type::eof();
        }
    } buffer;
    buffer.data = data;
    std::istream unseekable(&buffer);
    BinaryDataReader u(&unseekable);
    EXPECT_EQ(u.remaining(), -1);
    EXPECT_EQ(u.readString(), "");
    EXPECT_FALSE(u.good());

    // Resetting the buffer and clearing the istream's flags lets the same reader read a valid
    // string and report good again.
    buffer.data = bytes({ 2, 0, 0, 0, 'o', 'k' });
    buffer.at = 0;
    unseekable.clear();
    EXPECT_EQ(u.readString(), "ok");
    EXPECT_TRUE(u.good());
}

TEST(MemoryInputStream, SeeksAndReportsTheEnd)
{
    const char data[] = "0123456789";
    MemoryInputStream in(data, 10);
    in.seekg(4);
    EXPECT_EQ(in.get(), '4');
    // Offset -1 from the end lands on the last of the 10 bytes.
    in.seekg(-1, std::ios::end);
    EXPECT_EQ(in.get(), '9');
    EXPECT_EQ(in.get(), std::istream::traits_type::eof());
    in.clear();
    // Seeking past the 10-byte buffer sets failbit.
    in.seekg(11);
    EXPECT_TRUE(in.fail()); // beyond the end
}

TEST(BinaryFileStreams, WriteThenUpdateInPlaceThenRead)
{
    // u8string holds char8_t in C++20, so its bytes are reinterpreted as char to get a UTF-8
    // std::string.
    const auto path = (std::filesystem::temp_directory_path() / "verro-binary-file-test.bin").u8string();
    const std::string file(reinterpret_cast<const char*>(path.c_str()));
    {
        BinaryFileWriter w(file);
        w.writeHeader("QWvo", 4);
        w.writeInt32(1);
        EXPECT_TRUE(w.good());
    }
    {
        // Update opens the existing file for writing in place. Offset 8 skips the four-byte tag
        // and the four-byte version, so only the first int32 is overwritten.
        BinaryFileWriter w(file, BinaryFileWriter::Update);
        w.file().seekp(8);
        w.writeInt32(2); // patch the count, keep the header
        EXPECT_TRUE(w.good());
    }
    {
        BinaryFileReader r(file);
        EXPECT_TRUE(r.readHeader("QWvo"));
        EXPECT_EQ(r.readInt32(), 2);
        EXPECT_TRUE(r.good());
    }
    std::remove(file.c_str());
    // Once the file is gone, the reader is not good and cannot match a header.
    BinaryFileReader missing(file);
    EXPECT_FALSE(missing.good());
    EXPECT_FALSE(missing.readHeader("QWvo"));
}

} // namespace
