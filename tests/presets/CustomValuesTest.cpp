/*
 * Tests the block of string key-value pairs written by writeCustomValues and read by
 * readCustomValues. The block is a "CuSV" header of version 1, an int32 pair count, then each key
 * and value as length-prefixed strings in ascending key order. A successful read replaces the
 * target map. When no such block starts at the current position, the read returns false, leaves
 * the stream good and puts its position back. A damaged count makes the read return true with the
 * stream failed and the map untouched.
 */
#include "presets/CustomValues.h"
#include "presets/BinaryDataReader.h"
#include "presets/BinaryDataWriter.h"
#include "presets/MemoryInputStream.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace presets;

namespace {

std::string encode(const CustomValueMap& values)
{
    std::ostringstream out;
    BinaryDataWriter w(&out);
    writeCustomValues(w, values);
    return out.str();
}

TEST(CustomValues, RoundTripInKeyOrder)
{
    const CustomValueMap values = { { "TAGS", "hall, big" }, { "AUTHOR", "Me" }, { "_PerTrackIndex", "3" } };
    const std::string data = encode(values);
    // Keys in ascending byte order: "AUTHOR" < "TAGS" < "_PerTrackIndex".
    EXPECT_LT(data.find("AUTHOR"), data.find("TAGS"));
    EXPECT_LT(data.find("TAGS"), data.find("_PerTrackIndex"));
    // The first 12 bytes are the tag, then version 1 and count 3 as little-endian int32 values.
    EXPECT_EQ(data.substr(0, 12), std::string("CuSV\1\0\0\0\3\0\0\0", 12));

    MemoryInputStream in(data.data(), data.size());
    BinaryDataReader r(&in);
    // The stale entry is absent after the read, so the map is replaced, not merged.
    CustomValueMap read = { { "stale", "x" } };
    EXPECT_TRUE(readCustomValues(r, read));
    EXPECT_TRUE(r.good());
    EXPECT_EQ(read, values);
}

TEST(CustomValues, CountZeroIsAnEmptyMap)
{
    const std::string data = encode({});
    MemoryInputStream in(data.data(), data.size());
    BinaryDataReader r(&in);
    CustomValueMap read = { { "stale", "x" } };
    EXPECT_TRUE(readCustomValues(r, read));
    EXPECT_TRUE(r.good());
    EXPECT_TRUE(read.empty());
}

TEST(CustomValues, AbsentBlockPutsTheStreamBack)
{
    struct Case
    {
        const char* what;
        std::string data;
    };
    // A different tag, no data at all, and two bytes that are too few for a tag.
    const Case cases[] = {
        { "another block", std::string("QWBS\1\0\0\0", 8) },
        { "end of data", "" },
        { "two bytes", "Cu" },
    };
    for (const Case& c : cases) {
        MemoryInputStream in(c.data.data(), c.data.size());
        BinaryDataReader r(&in);
        CustomValueMap read = { { "kept", "1" } };
        EXPECT_FALSE(readCustomValues(r, read)) << c.what;
        EXPECT_TRUE(r.good()) << c.what;
        EXPECT_EQ(in.tellg(), std::istream::pos_type(0)) << c.what;
        EXPECT_EQ(read.size(), 1u) << c.what;
    }
}

TEST(CustomValues, DamagedCountFailsCleanly)
{
    // Covers a negative count, two counts far beyond the data, and 2 when only one pair follows.
    // In each case the map keeps its old entry, so nothing reaches it unless every pair reads.
    for (int32_t count : { -1, 1000000, 0x7FFFFFFF, 2 }) {
        std::ostringstream out;
        BinaryDataWriter w(&out);
        w.writeHeader("CuSV", 1);
        w.writeInt32(count);
        w.writeString("only");
        w.writeString("one");
        const std::string data = out.str();
        MemoryInputStream in(data.data(), data.size());
        BinaryDataReader r(&in);
        CustomValueMap read = { { "kept", "1" } };
        EXPECT_TRUE(readCustomValues(r, read)) << count; // the block is there, but damaged
        EXPECT_FALSE(r.good()) << count;
        EXPECT_EQ(read.count("kept"), 1u) << count;
    }
}

} // namespace
