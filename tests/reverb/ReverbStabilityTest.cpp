// Ten minutes of audio at the most extreme settings: a long run, labelled "long" and run once, in the
// native build.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "ReverbHarness.h"
#include "TestNoise.h"

using namespace rv;
using test::Noise;

TEST(VeroReverb, StaysBoundedAtTheMostExtremeSettings)
{
    ReverbHarness h;
    h.reverb->setSpace(1.0f);
    h.reverb->setDecayRate(1.0f);
    h.reverb->setCharacter(1.0f);
    const int shapes[6] = { 7, 2, 5, 7, 7, 10 };
    for (int b = 0; b < 6; ++b)
        h.reverb->setDecayBand(b, true, 5.0f + 1.6f * static_cast<float>(b), 10.0f, 1.0f, shapes[b]);
    const int block = 256;
    const int blocks = 48000 * 60 * 10 / block; // ten minutes
    std::vector<float> inL(block), inR(block), outL(block), outR(block);
    Noise noise;
    float peak = 0.0f;
    for (int b = 0; b < blocks; ++b) {
        // Noise for the first minute, then bursts every ten seconds.
        const bool on = b < blocks / 10 || (b % 1875) < 20;
        for (int i = 0; i < block; ++i) {
            inL[static_cast<size_t>(i)] = on ? 0.25f * noise.next() : 0.0f;
            inR[static_cast<size_t>(i)] = on ? 0.25f * noise.next() : 0.0f;
        }
        h.process(inL.data(), inR.data(), outL.data(), outR.data(), block);
        for (int i = 0; i < block; ++i) {
            const float m = std::max(std::fabs(outL[static_cast<size_t>(i)]), std::fabs(outR[static_cast<size_t>(i)]));
            ASSERT_TRUE(std::isfinite(m)) << "block " << b;
            peak = std::max(peak, m);
        }
    }
    std::printf("peak output over ten minutes: %.3f\n", peak);
    EXPECT_LT(peak, 64.0f);
}
