/*
 * Checks the mapping functions in rv::VoiceMapping that turn user Controls into reverb settings:
 * curve times, decay times, FDN16 delays and modulation, input filters, width gains, tap
 * coefficients, output gains, FDN2 settings and early length. Each test starts from a default
 * Controls, changes one or two fields and compares the results with hand-worked numbers. Several
 * functions take a voice index 0 or 1. tapCoefficients also takes the Width computed for the same
 * voice, so width() must be called first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "reverb/VoiceMapping.h"

using namespace rv;
using namespace rv::VoiceMapping;

TEST(VoiceMapping, SpaceTimeFollowsTheCurvePoints)
{
    // Eleven curve points at control steps of 0.1, running from 200 at 0 to 10000 at 1.
    const float expected[11] = { 200, 400, 750, 1250, 1850, 2500, 3200, 4000, 5200, 7000, 10000 };
    for (int i = 0; i <= 10; ++i)
        EXPECT_NEAR(spaceTime(static_cast<float>(i) / 10.0f), expected[i], 0.05f) << i;
    EXPECT_NEAR(spaceTime(0.55f), 2850.0f, 0.1f); // halfway between 2500 and 3200
}

TEST(VoiceMapping, DecayTimesAtTheDefaults)
{
    Controls c;
    const DecayTimes d = decayTimes(c);
    // At the default controls, the FDN16 and tap decay times coincide at 2875, and FDN2's is
    // shorter, about 0.81 of that.
    EXPECT_NEAR(d.fdn16, 2875.0f, 0.01f);
    EXPECT_NEAR(d.taps, 2875.0f, 0.01f);
    EXPECT_NEAR(d.fdn2, 2329.08f, 0.01f);
}

TEST(VoiceMapping, DecayRateScalesTheNetworksButNotTheTaps)
{
    Controls c;
    const DecayTimes base = decayTimes(c);
    c.decayRate = 1.0f;
    const DecayTimes up = decayTimes(c);
    c.decayRate = -1.0f;
    const DecayTimes down = decayTimes(c);
    EXPECT_NEAR(up.fdn16, 2.0f * base.fdn16, 0.01f);
    EXPECT_NEAR(up.fdn2, 2.0f * base.fdn2, 0.01f);
    EXPECT_NEAR(down.fdn16, 0.5f * base.fdn16, 0.01f);
    EXPECT_NEAR(down.fdn2, 0.5f * base.fdn2, 0.01f);
    EXPECT_FLOAT_EQ(up.taps, base.taps);
    EXPECT_FLOAT_EQ(down.taps, base.taps);
}

TEST(VoiceMapping, Fdn16DelaysAtSpaceZeroAndNearDistance)
{
    Controls c;
    c.space = 0.0f;
    c.distance = 0.2f;
    const auto d = fdn16Delays(c, 0);
    // At base index 9 the lines get exactly the modulation reference delays.
    for (int i = 0; i < kLines; ++i)
        EXPECT_NEAR(d[static_cast<size_t>(i)], kFdn16BaseDelays[i], 0.01f) << i;
    // Both extremes fit 5.18 r^n with r = 1.1240187582832093: n = 9 gives about 14.84 and n = 24
    // about 85.69. So the 16 lines are expected to span exponents 9 to 24.
    EXPECT_NEAR(*std::min_element(d.begin(), d.end()), 14.84f, 0.01f);
    EXPECT_NEAR(*std::max_element(d.begin(), d.end()), 85.69f, 0.01f);
    // Voice 1 sits half a step higher on every line.
    const auto d1 = fdn16Delays(c, 1);
    for (int i = 0; i < kLines; ++i)
        EXPECT_NEAR(d1[static_cast<size_t>(i)] / d[static_cast<size_t>(i)], std::sqrt(1.1240187582832093), 1e-4) << i;
}

TEST(VoiceMapping, Fdn16BaseIndexFollowsDistance)
{
    Controls c;
    c.space = 0.0f;
    struct Case
    {
        float distance;
        int base;
    } cases[] = { { 0.1f, 9 }, { 0.5f, 10 }, { 0.9f, 11 } };
    for (const Case& k : cases) {
        c.distance = k.distance;
        const auto d = fdn16Delays(c, 0);
        // The base line (index base mod 16) holds the shortest delay 5.18 r^base.
        EXPECT_NEAR(d[static_cast<size_t>(k.base % 16)], 5.18 * std::pow(1.1240187582832093, k.base), 1e-3);
    }
    c.space = 1.0f;
    c.distance = 0.9f; // min(11 + 14, 24)
    const auto d = fdn16Delays(c, 0);
    // 24 mod 16 = 8, so at space 1 the base line is index 8, and its delay is 5.18 r^24, about
    // 85.69.
    EXPECT_NEAR(d[static_cast<size_t>(24 % 16)], 5.18 * std::pow(1.1240187582832093, 24), 1e-2);
}

TEST(VoiceMapping, ModulationByCharacter)
{
    const Modulation none = modulation(0.0f);
    for (float depth : none.fdn16Depth)
        EXPECT_EQ(depth, 0.0f);
    EXPECT_EQ(none.fdn16Rate, 1.0f);
    EXPECT_EQ(none.tapsRate, 1.0f);
    EXPECT_EQ(none.tapsDepthLimit, 0.0f);
    // The FDN16 rate is flat at 0.25 across these characters and differs only at full character,
    // checked below.
    for (float u : { 0.1f, 0.2f, 0.3f })
        EXPECT_FLOAT_EQ(modulation(u).fdn16Rate, 0.25f) << u;
    const Modulation def = modulation(0.3f);
    EXPECT_NEAR(def.fdn16Depth[0], 2.5f, 1e-5f);
    const Modulation full = modulation(1.0f);
    EXPECT_NEAR(full.fdn16Depth[0], std::min(33.63f - 6.0f, 2.5f + 40.0f * 0.343f), 1e-3f);
    EXPECT_NEAR(full.fdn16Depth[9], 14.84f - 6.0f, 1e-3f); // limited by the shortest line
    // 1.3888888 x 0.36 is 0.5, so the full-character FDN16 rate is 0.75. Likewise 2.1875 x 0.16 is
    // 0.35, giving a tap rate of 0.6.
    EXPECT_NEAR(full.fdn16Rate, 1.3888888f * 0.36f + 0.25f, 1e-5f);
    EXPECT_NEAR(full.tapsDepthLimit, 20.0f, 1e-5f);
    EXPECT_NEAR(full.tapsRate, 2.1875f * 0.16f + 0.25f, 1e-5f);
}

TEST(VoiceMapping, InputFiltersAtFullBrightness)
{
    Controls c;
    c.brightness = 0.8f;
    const InputFilters f = inputFilters(c);
    // Shelf frequencies are compared with std::log2 of the Hz table, so they are held as log2
    // values. At brightness 0.8 the shelf gains equal the table exactly.
    EXPECT_FLOAT_EQ(f.eq0Frequency, 14.13571f);
    EXPECT_FLOAT_EQ(f.eq0Q, 1.0f);
    for (int n = 0; n < 4; ++n) {
        EXPECT_NEAR(f.shelfFrequency[static_cast<size_t>(n)], std::log2(kFdn16ShelfHz[n]), 1e-5f);
        EXPECT_FLOAT_EQ(f.shelfGainDb[static_cast<size_t>(n)], kFdn16ShelfDb[n]);
    }
    EXPECT_NEAR(f.eq3GainDb, -8.0f * 0.25f, 1e-5f); // excess (0.8 - 0.6) x 2.5 = 0.5
    EXPECT_NEAR(f.eq4Frequency, 13.872675f, 1e-5f);
}

TEST(VoiceMapping, DarkSettingLowersTheFilters)
{
    Controls c;
    c.brightness = 0.0f; // darkness 1
    const InputFilters f = inputFilters(c);
    // Darkness 1 moves eq0 down by exactly 4.0 from 14.13571 and lowers its Q from 1.0 to 0.4.
    EXPECT_NEAR(f.eq0Frequency, 10.13571f, 1e-5f);
    EXPECT_NEAR(f.eq0Q, 0.4f, 1e-5f);
    // The first shelf ends 12 dB below -6.1, at -18.1 dB, and eq3 gets no gain at this brightness.
    EXPECT_NEAR(f.shelfGainDb[0], -6.1f - 12.0f, 1e-4f);
    EXPECT_EQ(f.eq3GainDb, 0.0f);
}

TEST(VoiceMapping, WidthGains)
{
    Controls c;
    c.width = 1.0f;
    const Width full = width(c, 0);
    // At width 1 all cross terms are 0, h is 1 and the FDN16 own gain is 0.25, so each voice uses
    // only its own path.
    EXPECT_NEAR(full.x, 0.0f, 1e-6f);
    EXPECT_NEAR(full.h, 1.0f, 1e-6f);
    EXPECT_NEAR(full.fdn16Cross, 0.0f, 1e-6f);
    EXPECT_NEAR(full.fdn2Cross, 0.0f, 1e-6f);
    EXPECT_NEAR(full.fdn16Own, 0.25f, 1e-6f);

    // Width 0 in stereo and width 0.9 in mono must both collapse the image. Own and cross weights
    // are equal in magnitude, voice 1 flips the sign of x, and no output side signal remains.
    for (bool stereo : { true, false }) {
        c.width = stereo ? 0.0f : 0.9f;
        c.stereo = stereo;
        const Width w0 = width(c, 0), w1 = width(c, 1);
        EXPECT_NEAR(w0.h, std::fabs(w0.x), 1e-6f); // own and cross coefficients are equal
        EXPECT_NEAR(w1.x, -w0.x, 1e-7f);
        EXPECT_NEAR(w0.fdn2Own, std::fabs(w0.fdn2Cross), 1e-6f);
        EXPECT_NEAR(w0.outputSide, 0.0f, 1e-6f);
    }

    c.stereo = true;
    c.width = 1.2f;
    const Width wide = width(c, 0);
    // Width 1.2 lowers outputMid to 0.75 and raises outputSide to 1.1. At the default 0.7,
    // outputMid stays 1 and inputSide is 0.36 + 0.21 = 0.57, under the cap of 1.
    EXPECT_NEAR(wide.outputMid, 0.75f, 1e-6f);
    EXPECT_NEAR(wide.outputSide, 1.1f, 1e-6f);
    c.width = 0.7f;
    const Width def = width(c, 0);
    EXPECT_NEAR(def.outputMid, 1.0f - 1.25f * 0.0f, 1e-6f);
    EXPECT_NEAR(def.inputSide, std::min(0.36f + 0.21f, 1.0f), 1e-6f);
}

TEST(VoiceMapping, TapZones)
{
    Controls c;
    c.space = 0.0f;
    Width w = width(c, 0);
    TapCoefficients t = tapCoefficients(c, 0, w, kTapDelays[0]);
    // At space 0 the zones are G = 0 and M = 1, and voice 0's cross-line delay is the tap at M
    // stretched by 1.3.
    EXPECT_EQ(t.zoneG, 0);
    EXPECT_EQ(t.zoneM, 1);
    EXPECT_NEAR(t.crossLineDelay, kTapDelays[0][1] * 1.3f, 1e-4f);
    c.space = 1.0f;
    // P = 9.1, E = 2.73: G = 2, M = 9; voice 1: P = 12.83, E = 4.095: G = 4, M = 12.
    t = tapCoefficients(c, 0, w, kTapDelays[0]);
    EXPECT_EQ(t.zoneG, 2);
    EXPECT_EQ(t.zoneM, 9);
    w = width(c, 1);
    t = tapCoefficients(c, 1, w, kTapDelays[1]);
    EXPECT_EQ(t.zoneG, 4);
    EXPECT_EQ(t.zoneM, 12);
    // For voice 1, the cross-line delay again reads the tap at zone M (12), but scales it by 0.7
    // instead of 1.3.
    EXPECT_NEAR(t.crossLineDelay, kTapDelays[1][12] * 0.7f, 1e-4f);
}

TEST(VoiceMapping, TapInputWeightsAtTheDefaults)
{
    Controls c; // S 0.5, D 0.5, C 0.3, W 0.7
    const Width w = width(c, 0);
    const TapCoefficients t = tapCoefficients(c, 0, w, kTapDelays[0]);
    // With S = 0.5: 0.5^0.8 ≈ 0.574, and sigma = sin(0.574 x pi/2) ≈ 0.785. So P ≈ 7.14 and E ≈
    // 2.14, giving zones G = 2 and M = 7.
    const float sigma = std::sin(std::pow(0.5f, 0.8f) * 1.5707963f);
    const float P = sigma * 9.1f, E = 0.3f * P;
    ASSERT_EQ(t.zoneG, static_cast<int>(E));
    ASSERT_EQ(t.zoneM, static_cast<int>(P));
    // scale = 0.6 - sqrt(1.0 x 0.5) x 0.4 ≈ 0.317.
    const float scale = 0.6f - std::sqrt((0.5f * 1.8f + 0.1f) * 0.5f) * 0.4f;
    const float lam = 1.0f;
    EXPECT_NEAR(t.input[static_cast<size_t>(t.zoneG)], scale * 0.66f * lam * 1.0f, 1e-5f);
    // At character 0.3, ch = 1.6666666 x 0.3 + 0.5 = 1.0, so the weight at M equals scale.
    const float ch = 1.6666666f * 0.3f + 0.5f;
    EXPECT_NEAR(t.input[static_cast<size_t>(t.zoneM)], scale * ch * 1.0f, 1e-5f);
    // W = 0.7 adds nothing to the cross term: a_0 v.
    EXPECT_NEAR(t.cross[3], -0.28f * t.input[3], 1e-6f);
    // Own and other early/late columns split by h and x.
    EXPECT_NEAR(t.otherEarly[5] / t.ownEarly[5], w.x / w.h, 1e-5f);
}

TEST(VoiceMapping, OutputGainsAndInputDiffuser)
{
    Controls c;
    const OutputGains g = outputGains(c, 0, 2875.0f);
    // cc = (0.9 + 0.1) x 0.6 = 0.6 and f ≈ 0.962. The same f scales both the FDN2 gain and the tap
    // gain.
    const float cc = (1.0f * 0.9f + 0.1f) * 0.6f;
    const float eps = std::sqrt(0.5f);
    const float f = 1.0f - ((0.045f * eps + 0.0375f) * cc * eps + (0.0375f * eps + 0.03125f) * cc) * cc;
    EXPECT_NEAR(g.fdn2, (0.3f * eps + 0.25f) * cc * f, 1e-6f);
    // The tap gain falls as the decay time rises, through (250 / decay)^0.7. At 2875 that term is
    // about 0.18.
    EXPECT_NEAR(g.taps, (std::pow(250.0f / 2875.0f, 0.7f) + 1.3f) * (0.5f * (1.0f - 0.5f / 0.7f) + 1.0f) * f, 1e-5f);
    EXPECT_EQ(g.d0Diffusion, 0.0f);
    // At the default distance, the d0 size is 5.68 for voice 0 and 5.32 for voice 1. Full distance
    // adds 34 x sqrt(0.5) ≈ 24.04 to it and sets diffusion to 0.75.
    EXPECT_NEAR(g.d0Size, 5.68f, 1e-6f);
    EXPECT_NEAR(outputGains(c, 1, 2875.0f).d0Size, 5.32f, 1e-6f);
    c.distance = 1.0f;
    const OutputGains far = outputGains(c, 0, 2875.0f);
    EXPECT_NEAR(far.d0Diffusion, 0.75f, 1e-6f);
    EXPECT_NEAR(far.d0Size, 34.0f * std::sqrt(0.5f) + 5.68f, 1e-4f);
}

TEST(VoiceMapping, Fdn2DelaysAndShelves)
{
    const Fdn2Settings s0 = fdn2Settings(0.0f, 0);
    EXPECT_NEAR(s0.delays[0], 20.0f * 0.84798f, 1e-4f);
    EXPECT_NEAR(s0.shelfGainDb[0], -1.7f, 1e-6f);
    EXPECT_NEAR(s0.tapsPremixGain, 0.4f, 1e-6f);
    const Fdn2Settings s1 = fdn2Settings(1.0f, 1);
    // 20 r^24 ≈ 331 exceeds the 200 cap, so voice 1's second delay at space 1 is 200 x 2.61484 ≈
    // 523.
    EXPECT_NEAR(s1.delays[1], std::min(20.0f * std::pow(1.1240187582832093f, 24.0f), 200.0f) * 2.61484f, 1e-2f);
    EXPECT_NEAR(s1.shelfGainDb[1], -8.3f, 1e-5f);
}

TEST(VoiceMapping, EarlyLength)
{
    // The length is not linear in space: 0.5 already reaches 190 of the 200 at 1, where a straight
    // line would give 140.
    EXPECT_FLOAT_EQ(earlyLength(0.0f), 80.0f);
    EXPECT_FLOAT_EQ(earlyLength(0.5f), 190.0f);
    EXPECT_FLOAT_EQ(earlyLength(1.0f), 200.0f);
}
