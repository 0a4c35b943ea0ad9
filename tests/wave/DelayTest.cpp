/*
 * Tests the Delay ring buffer directly, with no graph: blocks go in through write and are read
 * back at a given delay. The cases cover the ring size, reads of unwritten memory, whole, linear
 * and all-pass reads, the pending-write rule, non-finite input and clear.
 */
#include "wave/Delay.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "wave/Environment.h"

namespace {

using wave::Delay;
using wave::Environment;

// Returns start, start + 1, and so on, so each value read back identifies the sample it came from.
std::vector<float> ramp(int n, float start)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = start + static_cast<float>(i);
    return v;
}

// The ring is the smallest power of two that holds the maximum delay plus a block. The boundary
// cases imply a block of 256: 1792 + 256 = 2048 fits, while 1793 needs 4096.
TEST(Delay, SizeIsPowerOfTwoAboveMaxDelayPlusBlock)
{
    Environment env;
    Delay d(&env, 1000);
    EXPECT_EQ(d.size(), 2048);
    Delay e(&env, 1792);
    EXPECT_EQ(e.size(), 2048);
    Delay f(&env, 1793);
    EXPECT_EQ(f.size(), 4096);
}

TEST(Delay, NeverWrittenReadsZero)
{
    Environment env;
    Delay d(&env, 1000);
    std::vector<float> out(64, 9.0f), delays(64, 500.5f);
    d.readWhole(900, out.data(), 64);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
    d.readLinear(delays.data(), out.data(), 64);
    d.readAllPass(delays.data(), out.data(), 64);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
}

TEST(Delay, WholeReadAcrossWrittenBoundaryAndWrap)
{
    Environment env;
    Delay d(&env, 100); // ring 512
    // First block: input i = i + 1; delay 10 gives zeros for i < 10, then input[i - 10].
    std::vector<float> in = ramp(64, 1.0f), out(64);
    d.write(in.data(), 64);
    d.readWhole(10, out.data(), 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(out[static_cast<std::size_t>(i)], i < 10 ? 0.0f : static_cast<float>(i - 9)) << i;
    // Many blocks later (wrapped several times), delay 100 reads the sample written 100 earlier.
    float next = 65.0f;
    // 20 blocks of 64 are 1280 samples, more than twice the 512-sample ring.
    for (int b = 0; b < 20; ++b) {
        in = ramp(64, next);
        next += 64.0f;
        d.write(in.data(), 64);
    }
    d.readWhole(100, out.data(), 64);
    // next - 64 is the first value of the last block, and delay 100 reads 100 less than that.
    EXPECT_EQ(out[0], next - 64.0f - 100.0f);
    EXPECT_EQ(out[63], next - 1.0f - 100.0f);
    // Delay 0 passes the block through.
    d.readWhole(0, out.data(), 64);
    EXPECT_EQ(out[5], next - 64.0f + 5.0f);
}

TEST(Delay, LinearAndAllPassInterpolate)
{
    Environment env;
    Delay d(&env, 1000);
    std::vector<float> in = ramp(256, 0.0f), out(256);
    d.write(in.data(), 256);
    // A zero-length write is expected to change nothing, so the reads below still see the ramp as
    // the newest block.
    d.write(in.data(), 0);
    std::vector<float> delays(256, 20.25f);
    d.readLinear(delays.data(), out.data(), 256);
    // From 30 on, both neighbours at 20 and 21 back lie well inside the written ramp, so
    // interpolation gives exactly i - 20.25.
    for (int i = 30; i < 256; ++i)
        EXPECT_NEAR(out[static_cast<std::size_t>(i)], i - 20.25f, 1e-4) << i;
    // On a ramp the all-pass interpolator settles to the exact fractional delay.
    d.readAllPass(delays.data(), out.data(), 256);
    EXPECT_NEAR(out[255], 255 - 20.25f, 1e-3);
}

TEST(Delay, AllPassFractionHalfUsesShorterWholeDelay)
{
    // With delay 10.5, the interpolator reads at whole delay 9 with fraction 1.5: coefficient -0.2.
    Environment env;
    Delay d(&env, 100);
    std::vector<float> in(64, 0.0f), out(64);
    in[0] = 1.0f;
    d.write(in.data(), 64);
    std::vector<float> delays(64, 10.5f);
    d.readAllPass(delays.data(), out.data(), 64);
    // eta = (1 - 1.5) / (1 + 1.5) = -0.2. The impulse must show as eta at delay 9 and as 1 - eta^2
    // = 0.96 at delay 10.
    const float eta = (1.0f - 1.5f) / (1.0f + 1.5f);
    EXPECT_EQ(out[8], 0.0f);
    EXPECT_FLOAT_EQ(out[9], eta);
    EXPECT_FLOAT_EQ(out[10], 1.0f - eta * eta);
}

TEST(Delay, PendingWriteRaisesDelayToOneBlock)
{
    Environment env;
    Delay d(&env, 1000);
    std::vector<float> in = ramp(64, 1.0f), out(64);
    d.write(in.data(), 64);
    // The next 64 samples are marked as written after the reads. Delays are then measured from
    // position 64, and a delay under 64 is raised to 64.
    d.setPendingWrite(64);
    d.readWhole(10, out.data(), 64); // effective delay 64: reads the last block
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(out[static_cast<std::size_t>(i)], static_cast<float>(i + 1));
    d.readWhole(100, out.data(), 64); // 100 back from the pending block: partly unwritten
    // out[i] reads position 64 + i - 100 = i - 36. Index 35 falls before the first write, and
    // index 36 hits its first sample, of value 1.
    EXPECT_EQ(out[35], 0.0f);
    EXPECT_EQ(out[36], 1.0f);
}

TEST(Delay, NonFiniteInputNeverStays)
{
    Environment env;
    Delay d(&env, 100);
    std::vector<float> in(64, 1.0f), out(64);
    in[3] = NAN;
    in[7] = INFINITY;
    // write must report the non-finite samples through the flag and store them as 0: the NaN at 3
    // reads back as 0, while its neighbour at 4 keeps its 1.
    d.write(in.data(), 64);
    EXPECT_TRUE(d.takeNonFiniteFlag());
    std::vector<float> delays(64, 3.3f);
    d.readAllPass(delays.data(), out.data(), 64);
    for (float v : out)
        EXPECT_TRUE(std::isfinite(v));
    d.readWhole(0, out.data(), 64);
    EXPECT_EQ(out[3], 0.0f);
    EXPECT_EQ(out[4], 1.0f);
}

TEST(Delay, ClearForgetsContents)
{
    Environment env;
    Delay d(&env, 100);
    std::vector<float> in(64, 1.0f), out(64);
    d.write(in.data(), 64);
    d.clear();
    // After clear, even the block just written must read as 0.
    d.readWhole(5, out.data(), 64);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
}

} // namespace
