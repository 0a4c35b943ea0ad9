/*
 * Checks what openSharedMemory returns. The same name gives the same zero-filled block, and
 * another name gives a separate block. A size of zero, or a size larger than the block that name
 * already has, gives nullptr.
 */
#include "support/SharedMemory.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace support;

namespace {

TEST(SharedMemory, SameNameGivesSameZeroFilledMemory)
{
    auto* a = static_cast<unsigned char*>(openSharedMemory("VerroTestBlock", 4096));
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(a[i], 0) << i;
    std::memcpy(a, "shared", 7);
    auto* b = static_cast<unsigned char*>(openSharedMemory("VerroTestBlock", 4096));
    ASSERT_NE(b, nullptr);
    // b sees the text written through a, so both pointers reach the same memory.
    EXPECT_STREQ(reinterpret_cast<const char*>(b), "shared");

    auto* other = static_cast<unsigned char*>(openSharedMemory("VerroTestOther", 16));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other[0], 0);
}

TEST(SharedMemory, LargerRequestThanTheBlockFails)
{
    ASSERT_NE(openSharedMemory("VerroTestSmall", 64), nullptr);
    EXPECT_EQ(openSharedMemory("VerroTestSmall", 1 << 20), nullptr);
    EXPECT_EQ(openSharedMemory("VerroTestEmpty", 0), nullptr);
}

} // namespace
