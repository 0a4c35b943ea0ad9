// The block kernels against plain reference loops: the baseline kernels (what every x86-64 CPU
// runs) and, where this CPU has them, the AVX2 ones, on block lengths that exercise every tail.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "TestNoise.h"
#include "reverb/BlockKernels.h"

namespace {

using test::noise;

// The baseline set is always present. The AVX2 set is added only when avx2BlockKernels returns
// non-null, so each test below runs once or twice.
std::vector<const rv::BlockKernels*> kernelSets()
{
    std::vector<const rv::BlockKernels*> sets { &rv::baselineBlockKernels() };
    if (rv::avx2BlockKernels() != nullptr)
        sets.push_back(rv::avx2BlockKernels());
    return sets;
}

// Says so in the output when this CPU cannot run the AVX2 kernels, which then go untested here.
TEST(BlockKernels, AVX2KernelsRunOnThisCPU)
{
    // This test only reports the gap; the other tests still pass with the baseline set alone.
    if (rv::avx2BlockKernels() == nullptr)
        GTEST_SKIP()
            << "this CPU has no AVX2 (or the build has no AVX2 kernels): only the baseline kernels were tested";
}

// Lengths 1, 3, 7 and 13 leave remainders after 4- and 8-wide steps, and 1 and 3 are shorter than
// either width. Lengths 4, 8, 64 and 256 divide evenly.
constexpr int kLengths[] = { 1, 3, 4, 7, 8, 13, 64, 256 };

// A resonant low-pass and a shelf-like section: poles near the unit circle show precision faults.
const rv::DigitalSection kSections[] = {
    { 0.0020, 0.0040, 0.0020, -1.9556, 0.9637 },
    { 1.10, -1.60, 0.62, -1.50, 0.60 },
    { 0.50, 0.20, 0.00, -0.30, 0.00 },
    { 0.90, -0.10, 0.05, 0.20, 0.10 },
};

// y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2 in double.
struct ReferenceSection
{
    // A plain direct-form section in double, used as the reference for the float kernels.
    rv::DigitalSection c;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // Computes y from the old histories first, then shifts x and y by one sample, so after a block
    // x1 and y1 hold the block's last input and output.
    double run(double x)
    {
        const double y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The tolerance is relative with a floor: for an expected 3.0 it is 2e-5 × 4 = 8e-5. ASSERT stops
// at the first bad sample, so a tail fault is reported once.
void expectClose(const std::vector<float>& expected, const float* actual, const char* what)
{
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(actual[i], expected[i], 2e-5f * (1.0f + std::fabs(expected[i]))) << what << " sample " << i;
}

TEST(BlockKernels, WeightedSumsOfOneToTwelveInputs)
{
    for (const rv::BlockKernels* k : kernelSets())
        for (int inputs : { 1, 2, 5, 8, 12 })
            for (int n : kLengths) {
                std::vector<std::vector<float>> x;
                std::vector<const float*> p;
                std::vector<float> g;
                for (int j = 0; j < inputs; ++j) {
                    x.push_back(noise(n, 10u + static_cast<std::uint32_t>(j)));
                    // The gains run from -0.7 for j = 0 up to 2.05 for j = 11, so signs and
                    // magnitudes are mixed.
                    g.push_back(0.25f * static_cast<float>(j) - 0.7f);
                }
                for (auto& v : x)
                    p.push_back(v.data());
                std::vector<float> expected(static_cast<size_t>(n), 0.0f), out(static_cast<size_t>(n), 0.0f);
                for (int j = 0; j < inputs; ++j)
                    for (int i = 0; i < n; ++i)
                        expected[static_cast<size_t>(i)]
                            += g[static_cast<size_t>(j)] * x[static_cast<size_t>(j)][static_cast<size_t>(i)];
                // weightedSum overwrites out. weightedAdd below must add onto whatever out already
                // holds.
                k->weightedSum(out.data(), p.data(), g.data(), inputs, n);
                expectClose(expected, out.data(), "sum");
                // out is prefilled with separate noise, so a kernel that overwrote instead of
                // adding would fail; the expected result is the sum plus base.
                const std::vector<float> base = noise(n, 99u);
                out = base;
                for (int i = 0; i < n; ++i)
                    expected[static_cast<size_t>(i)] += base[static_cast<size_t>(i)];
                k->weightedAdd(out.data(), p.data(), g.data(), inputs, n);
                expectClose(expected, out.data(), "add");
            }
}

TEST(BlockKernels, SectionChainMatchesSectionsInSeriesPerLane)
{
    for (const rv::BlockKernels* k : kernelSets())
        for (int stages : { 1, 2, 4, 7 })
            for (bool blend : { false, true })
                for (int n : kLengths) {
                    rv::SectionGroup g;
                    ReferenceSection ref[rv::SectionGroup::kMaxStages][4];
                    double blends[rv::SectionGroup::kMaxStages][4];
                    for (int s = 0; s < stages; ++s)
                        for (int j = 0; j < 4; ++j) {
                            // Rotating the index gives each of the four lanes a different section
                            // at every stage.
                            const rv::DigitalSection& c = kSections[(s + j) % 4];
                            ref[s][j].c = c;
                            // Non-zero starting x1 and y1 check that the kernel resumes from the
                            // stored state instead of from silence.
                            ref[s][j].x1 = 0.01 * j;
                            ref[s][j].y1 = -0.02 * s;
                            const double b = blend ? 0.3 + 0.1 * j : 1.0;
                            blends[s][j] = b;
                            // The order b0, b1, b2, a1, a2 and then the blend gives the layout of
                            // g.c[s][v][lane].
                            const double values[] = { c.b0, c.b1, c.b2, c.a1, c.a2, b };
                            for (int v = 0; v < rv::SectionGroup::kCoefficients; ++v)
                                g.c[s][v][j] = values[v];
                            g.z[s][rv::SectionGroup::kX1][j] = ref[s][j].x1;
                            g.z[s][rv::SectionGroup::kX2][j] = 0.0;
                            g.z[s][rv::SectionGroup::kY1][j] = ref[s][j].y1;
                            g.z[s][rv::SectionGroup::kY2][j] = 0.0;
                        }
                    std::vector<float> lane[4];
                    std::vector<float> expected[4];
                    float* lanes[4];
                    for (int j = 0; j < 4; ++j) {
                        lane[j] = noise(n, 20u + static_cast<std::uint32_t>(j));
                        expected[j].resize(static_cast<size_t>(n));
                        for (int i = 0; i < n; ++i) {
                            double x = lane[j][static_cast<size_t>(i)];
                            for (int s = 0; s < stages; ++s) {
                                const double y = ref[s][j].run(x);
                                // With blend off the weight is 1, so x becomes y. With a weight of
                                // 0.3, an input of 0 and a section output of 1, x becomes 0.3.
                                x = x + (y - x) * blends[s][j];
                            }
                            expected[j][static_cast<size_t>(i)] = static_cast<float>(x);
                        }
                        lanes[j] = lane[j].data();
                    }
                    k->sectionChain(lanes, g, stages, blend, n);
                    for (int j = 0; j < 4; ++j) {
                        expectClose(expected[j], lane[j].data(), "chain");
                        // Only Y1 is compared, to within 1e-9, so the carried state must match the
                        // double reference closely and not merely to float precision.
                        for (int s = 0; s < stages; ++s)
                            EXPECT_NEAR(g.z[s][rv::SectionGroup::kY1][j], ref[s][j].y1, 1e-9)
                                << "state carried to the next block";
                    }
                }
}

TEST(BlockKernels, CascadeAloneAndInPairsMatchTheReference)
{
    for (const rv::BlockKernels* k : kernelSets())
        for (int sections : { 1, 2, 3, 4 })
            for (int n : kLengths) {
                ReferenceSection refA[4], refB[4];
                rv::DigitalSection ca[4], cb[4];
                // The state is laid out as [section][4]. Index 2 is compared with the reference's
                // y1 below, so that slot holds the section's last output.
                double sa[4][4] = {}, sb[4][4] = {}, single[4][4] = {};
                for (int s = 0; s < sections; ++s) {
                    ca[s] = refA[s].c = kSections[s];
                    // Lane B runs the sections in reverse order, so a kernel that mixed up the two
                    // lanes' coefficients would fail.
                    cb[s] = refB[s].c = kSections[3 - s];
                }
                const std::vector<float> inA = noise(n, 5u), inB = noise(n, 6u);
                std::vector<float> expA(static_cast<size_t>(n)), expB(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i) {
                    double a = inA[static_cast<size_t>(i)], b = inB[static_cast<size_t>(i)];
                    for (int s = 0; s < sections; ++s) {
                        a = refA[s].run(a);
                        b = refB[s].run(b);
                    }
                    expA[static_cast<size_t>(i)] = static_cast<float>(a);
                    expB[static_cast<size_t>(i)] = static_cast<float>(b);
                }
                std::vector<float> outA(static_cast<size_t>(n)), outB(static_cast<size_t>(n)), alone = inA;
                k->cascadePair(ca, sa, cb, sb, sections, inA.data(), inB.data(), outA.data(), outB.data(), n);
                expectClose(expA, outA.data(), "pair lane A");
                expectClose(expB, outB.data(), "pair lane B");
                // Input and output are the same buffer, and the result must still match the
                // out-of-place lane A.
                k->cascade(ca, single, sections, alone.data(), alone.data(), n); // in place
                expectClose(expA, alone.data(), "alone");
                EXPECT_NEAR(sa[sections - 1][2], refA[sections - 1].y1, 1e-9);
                EXPECT_NEAR(single[sections - 1][2], refA[sections - 1].y1, 1e-9);
            }
}

TEST(BlockKernels, NonFiniteInputLeavesNoStateBehind)
{
    for (const rv::BlockKernels* k : kernelSets()) {
        rv::DigitalSection c[1] = { kSections[0] };
        double state[1][4] = {};
        std::vector<float> x(16, 0.5f);
        // A NaN at the very last sample: the state left after the block must be all zeros, not
        // NaN.
        x[15] = NAN;
        k->cascade(c, state, 1, x.data(), x.data(), 16);
        for (double v : state[0])
            EXPECT_EQ(v, 0.0);
        double sa[1][4] = {}, sb[1][4] = {};
        std::vector<float> y(16, 0.25f), oa(16), ob(16);
        y[15] = INFINITY;
        // The infinite value is in lane A, and only that lane's state is checked to be cleared.
        k->cascadePair(c, sa, c, sb, 1, y.data(), x.data(), oa.data(), ob.data(), 16);
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ(sa[0][v], 0.0) << "the bad lane is cleared";
    }
}

TEST(BlockKernels, CheckedCopyReportsLoudAndNonFiniteSamples)
{
    struct Case
    {
        int at;
        float value;
        int flags;
    } cases[] = {
        { -1, 0.0f, 0 },
        { 5, 2e-7f, rv::BlockKernels::kLoud },
        { 12, -2e-7f, rv::BlockKernels::kLoud },
        { 3, NAN, rv::BlockKernels::kLoud | rv::BlockKernels::kNonFinite },
        { 12, -INFINITY, rv::BlockKernels::kLoud | rv::BlockKernels::kNonFinite },
    };
    for (const rv::BlockKernels* k : kernelSets())
        for (const Case& c : cases) {
            // The base level 0.5e-7 is below the 1e-7 threshold, so the at = -1 case must return
            // no flags.
            std::vector<float> in(13, 0.5e-7f), out(13, 1.0f);
            if (c.at >= 0)
                in[static_cast<size_t>(c.at)] = c.value;
            // 2e-7 of either sign is above the threshold and sets kLoud only. NaN and -infinity
            // also set kNonFinite.
            EXPECT_EQ(k->checkedCopy(out.data(), in.data(), 13, 1e-7f), c.flags) << "sample " << c.at;
            // Only finite samples must be copied exactly; what lands at a non-finite position is
            // not checked.
            for (size_t i = 0; i < in.size(); ++i)
                if (std::isfinite(in[i])) {
                    EXPECT_EQ(out[i], in[i]);
                }
        }
}

TEST(BlockKernels, HadamardIsTheSylvesterMatrixWithTheWidestStageFirst)
{
    for (const rv::BlockKernels* k : kernelSets())
        for (int n : kLengths) {
            std::vector<std::vector<float>> x, y(16, std::vector<float>(static_cast<size_t>(n)));
            const float* in[16];
            float* out[16];
            for (int i = 0; i < 16; ++i) {
                x.push_back(noise(n, 40u + static_cast<std::uint32_t>(i)));
                in[i] = x.back().data();
                out[i] = y[static_cast<size_t>(i)].data();
            }
            k->hadamard16(in, out, n);
            for (int t = 0; t < n; ++t) {
                float r[16];
                for (int i = 0; i < 16; ++i)
                    r[i] = x[static_cast<size_t>(i)][static_cast<size_t>(t)];
                // The reference stages are taken widest first: h = 8, 4, 2, 1. Each pair becomes
                // (a + c, c - a), with no scaling. For example r0 = 1 and r8 = 0 give r0 = 1 and
                // r8 = -1.
                for (int h = 8; h >= 1; h /= 2)
                    for (int b = 0; b < 16; b += 2 * h)
                        for (int i = b; i < b + h; ++i) {
                            const float a = r[i], c = r[i + h];
                            r[i] = a + c;
                            r[i + h] = c - a;
                        }
                for (int i = 0; i < 16; ++i)
                    ASSERT_NEAR(y[static_cast<size_t>(i)][static_cast<size_t>(t)], r[i], 1e-5f) << "row " << i;
            }
        }
}

TEST(BlockKernels, InterpolatedReadsAcrossTheRingEndAndChangingWholeDelays)
{
    // The 64-sample ring is a power of two so that kSize - 1 works as a mask. The 257 guard
    // samples repeat the ring's start, so reading memory[p + 1] at p = 63 gives the wrapped
    // sample.
    constexpr int kSize = 64, kGuard = 257;
    std::vector<float> memory = noise(kSize + kGuard, 7u);
    for (int i = 0; i < kGuard; ++i)
        memory[static_cast<size_t>(kSize + i)] = memory[static_cast<size_t>(i % kSize)];
    for (const rv::BlockKernels* k : kernelSets())
        for (int n : kLengths)
            for (int base : { 0, 40, 63, 100 }) {
                std::vector<float> delays(static_cast<size_t>(n)), out(static_cast<size_t>(n)),
                    expected(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i)
                    delays[static_cast<size_t>(i)] = 20.0f + 6.0f * std::sin(0.05f * static_cast<float>(i)) + 0.37f;
                delays[0] = -3.0f; // clamped to lo
                for (int i = 0; i < n; ++i) {
                    // Delays are clamped to [2, 40], split into a whole part w and a fraction, and
                    // the fraction moves the result from the newer sample toward the older one.
                    // For base 0, i = 0 and d = 2 (the clamped -3): p = (0 - 3) & 63 = 61, and
                    // with fraction 0 the result is memory[62].
                    const float d = std::fmin(std::fmax(delays[static_cast<size_t>(i)], 2.0f), 40.0f);
                    const int w = static_cast<int>(d);
                    const int p = (base + i - w - 1) & (kSize - 1);
                    const float older = memory[static_cast<size_t>(p)], newer = memory[static_cast<size_t>(p + 1)];
                    expected[static_cast<size_t>(i)] = newer + (older - newer) * (d - static_cast<float>(w));
                }
                // The second argument is the ring mask, kSize - 1, and 2 and 40 are the clamp
                // limits the reference applies.
                k->interpolatedRead(memory.data(), kSize - 1, base, delays.data(), 2.0f, 40.0f, out.data(), n);
                expectClose(expected, out.data(), "read");
            }
}

} // namespace
