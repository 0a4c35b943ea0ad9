/*
 * Checks that AlignedBuffer's storage starts zeroed on a 32-byte boundary. resize keeps the
 * leading elements, zeroes any new tail and stays aligned. A size of zero or less leaves no
 * storage.
 */
#include "wave/AlignedBuffer.h"

#include <cstdint>

#include <gtest/gtest.h>

using namespace wave;

TEST(AlignedBuffer, StartsZeroedAndAligned)
{
    AlignedBuffer<double> b(37);
    ASSERT_EQ(b.count(), 37);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.data()) % 32, 0u);
    for (int i = 0; i < 37; ++i)
        EXPECT_EQ(b[i], 0.0);
}

TEST(AlignedBuffer, ResizeKeepsHeadAndZeroesNewTail)
{
    AlignedBuffer<float> b(256);
    for (int i = 0; i < 256; ++i)
        b[i] = static_cast<float>(i + 1);
    // Shrinking to 128 and then growing back to 256 must not bring back the old values 129 to 256.
    b.resize(128);
    ASSERT_EQ(b.count(), 128);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(b[i], static_cast<float>(i + 1));
    b.resize(256);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.data()) % 32, 0u);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(b[i], static_cast<float>(i + 1));
    for (int i = 128; i < 256; ++i)
        EXPECT_EQ(b[i], 0.0f) << i;
    b.resize(0);
    EXPECT_EQ(b.count(), 0);
    EXPECT_EQ(b.data(), nullptr);
    b.resize(-3);
    // A negative size also leaves data null.
    EXPECT_EQ(b.data(), nullptr);
}
