/*
 * Turns the macro controls into one voice's targets with pure functions and fixed per-voice
 * tables, indexed by voice (0 or 1) and, where sized kLines, by network line. Space goes through a
 * piecewise-linear curve to a space time in ms, which sets the decay times and the late tap gains;
 * a sine-shaped warp of space picks the delay indices of both feedback networks and the tap zones.
 * Darkness, derived from brightness, lowers the input EQs and loop shelves. tapCoefficients needs
 * the Width of the same controls and voice, and that voice's 16 tap delays.
 */
#include "reverb/VoiceMapping.h"

#include <algorithm>
#include <cmath>

namespace rv {

namespace VoiceMapping {

namespace {
constexpr float kHalfPi = 1.5707963f;
// Ratio between successive FDN16 line delays (2^(1/6) + a little) and the shortest delay, in ms.
constexpr double kDelayRatio = 1.1240187582832093;
constexpr double kDelayBaseMs = 5.18;
constexpr float kSqrtHalf = 0.70710677f;
// Headroom factor between the network decay and the displayed space time.
constexpr float kDecayHeadroom = 1.15f;
// Scales only the part of the fdn2 decay that lies above 200 ms (see decayTimes).
constexpr float kFdn2DecayScale = 0.79591835f;

// Eleven points at space steps of 0.1, rising from 0 to 1; spaceTime interpolates linearly between
// them.
const float kSpaceCurve[11] = { 0.0f, 0.0204082f, 0.0561224f, 0.1071429f, 0.1683673f, 0.2346939f, 0.3061224f,
    0.3877551f, 0.5102041f, 0.6938776f, 1.0f };

// Maps space 0..1 to 0..1 through x^0.8 and a quarter sine, with negative space counting as 0;
// e.g. space 0.5 gives 0.574 and then about 0.785.
float sigma(float space)
{
    return std::sin(std::pow(std::max(space, 0.0f), 0.8f) * kHalfPi);
}
// 1 at brightness 0, falling linearly to 0 at brightness 0.7 and staying 0 above; e.g. brightness
// 0.35 gives 0.5.
float darkness(float brightness)
{
    return 1.0f - std::min(brightness / 0.7f, 1.0f);
}
} // namespace

const float kFdn16MaxDelays[2][kLines]
    = { { 219, 246, 276, 311, 349, 392, 441, 495, 86, 97, 109, 122, 137, 154, 173, 195 },
          { 232, 261, 293, 329, 370, 416, 467, 525, 91, 103, 115, 130, 146, 164, 184, 206 } };
const float kFdn2MaxDelays[2][2] = { { 170, 471 }, { 290, 523 } };
const float kFdn2DelayFactors[2][2] = { { 0.84798f, 2.3533599f }, { 1.44891f, 2.61484f } };
const float kFdn2OutputGains[2][2] = { { 0.81f, -1.21f }, { -0.99f, 1.18f } };
const float kFdn2ShelfHz[2][2] = { { 2921, 2347 }, { 3336, 1947 } };
const float kTapDelays[2][kLines]
    = { { 1.0f, 5.6511998f, 12.673f, 22.78f, 39.0283f, 58.4907f, 77.6444f, 98.0044f, 116.058f, 134.457f, 152.076f,
            175.008f, 198.658f, 227.33f, 253.46f, 286.377f },
          { 3.00014f, 7.1921101f, 15.8412f, 27.123f, 43.4931f, 65.4332f, 86.1367f, 105.507f, 126.006f, 142.265f,
              163.341f, 182.24f, 210.01f, 234.585f, 268.915f, 294.013f } };
const float kTapSigns[2][kLines] = { { 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, 1, 1, -1, 1, -1 },
    { 1, 1, -1, -1, 1, -1, 1, -1, -1, 1, 1, -1, -1, -1, 1, 1 } };
const float kFdn16AllPassHz[2][4] = { { 6573.7f, 1968.5f, 11700.0f, 16.47f }, { 996.29f, 1536.5f, 14300.0f, 52.05f } };
const float kFdn16ShelfHz[4] = { 11200.0f, 9200.0f, 7800.0f, 3930.0f };
const float kFdn16ShelfDb[4] = { -6.1f, -3.8f, -4.9f, -2.6f };
const int kFdn16ShelfPairs[2][4][2]
    = { { { 0, 7 }, { 1, 4 }, { 2, 5 }, { 3, 6 } }, { { 2, 1 }, { 3, 6 }, { 4, 7 }, { 5, 0 } } };
const float kFdn16BaseDelays[kLines] = { 33.63f, 37.8f, 42.49f, 47.76f, 53.68f, 60.34f, 67.82f, 76.23f, 85.69f, 14.84f,
    16.68f, 18.75f, 21.07f, 23.69f, 26.62f, 29.92f };

float spaceTime(float space)
{
    const float x = std::clamp(space, 0.0f, 1.0f) * 10.0f;
    // Capping the index at 9 lets space 1 (x = 10) use segment 9 with fraction 1, giving exactly
    // 10000 ms without reading past the table.
    const int i = std::min(static_cast<int>(x), 9);
    // E.g. space 0.55: x = 5.5, i = 5, p = 0.2347 + 0.0714 * 0.5 = 0.2704, so 200 + 9800 * 0.2704
    // = 2850 ms.
    const float p = kSpaceCurve[i] + (kSpaceCurve[i + 1] - kSpaceCurve[i]) * (x - static_cast<float>(i));
    return 200.0f + 9800.0f * p;
}

DecayTimes decayTimes(const Controls& c)
{
    const float ts = spaceTime(c.space);
    const float s = std::exp2(c.decayRate);
    DecayTimes d;
    d.fdn16 = kDecayHeadroom * ts * s;
    d.taps = kDecayHeadroom * ts;
    // Decay rate scales fdn16 and fdn2 by 2^r but leaves taps alone; with space 0.55 and r = 0,
    // fdn2 is (3277.5 - 200) * 0.796 + 200, about 2649 ms.
    d.fdn2 = ((kDecayHeadroom * ts - 200.0f) * kFdn2DecayScale + 200.0f) * s;
    return d;
}

float earlyLength(float space)
{
    // Reaches the 200 ms cap at space of about 0.545.
    return std::clamp(std::min(space * 220.0f + 80.0f, 200.0f), 0.1f, 200.0f);
}

std::array<float, kLines> fdn16Delays(const Controls& c, int voice)
{
    // Truncation of 14 * sigma; at space 0.5 this is 10, so distance 0.5 gives c0 = 20.
    const int tau = static_cast<int>(14.0f * sigma(c.space));
    int c0;
    if (c.distance < 0.25f)
        c0 = 9 + tau;
    else if (c.distance > 0.75f)
        c0 = std::min(11 + tau, 24);
    else
        c0 = 10 + tau;
    // Voice 1 sits half a ratio step above voice 0 on every line.
    const double offset = voice == 0 ? 0.0 : 0.5;
    std::array<float, kLines> d {};
    // Line m gets the geometric delay of index c0 + m but is stored in slot (c0 + m) % 16, so the
    // assignment rotates with c0; with c0 = 9 the values come out at about kFdn16BaseDelays, e.g.
    // slot 4 gets 5.18 * 1.124^20, about 53.7 ms.
    for (int m = 0; m < kLines; ++m)
        d[static_cast<size_t>((c0 + m) % kLines)]
            = static_cast<float>(kDelayBaseMs * std::pow(kDelayRatio, c0 + m + offset));
    return d;
}

Modulation modulation(float u)
{
    Modulation m {};
    // Depth rises linearly to 2.5 ms at u = 0.3 and cubically above, meeting at 0.3; u = 0.8 gives
    // 2.5 + 40 * 0.125 = 7.5 ms.
    const float e = u >= 0.3f ? 2.5f + 40.0f * (u - 0.3f) * (u - 0.3f) * (u - 0.3f) : 8.333333f * u;
    const float k = std::clamp(u - 0.3f, 0.0f, 0.6f);
    // u = 0 gives 1 Hz; up to u = 0.3 the rate is 0.25 Hz, then it climbs to 0.75 Hz at u = 0.9
    // and stays there.
    m.fdn16Rate = u == 0.0f ? 1.0f : 1.3888888f * k * k + 0.25f;
    for (int i = 0; i < kLines; ++i)
        m.fdn16Depth[static_cast<size_t>(i)] = std::max(0.0f, std::min(kFdn16BaseDelays[i] - 6.0f, e));
    const float t = 2.0f * std::max(u - 0.5f, 0.0f);
    m.tapsDepthLimit = 20.0f * t * t;
    const float r = std::max(u - 0.6f, 0.0f);
    // 1 Hz below u = 0.5, 0.25 Hz from 0.5 to 0.6, then rising to 0.6 Hz at u = 1.
    m.tapsRate = u >= 0.5f ? 2.1875f * r * r + 0.25f : 1.0f;
    return m;
}

Fdn2Settings fdn2Settings(float space, int voice)
{
    const float s = sigma(space);
    Fdn2Settings f {};
    // Above a warped space of about 0.81 the 200 ms cap holds; at space 0.5 this is about 181 ms,
    // so voice 0 gets about 153 and 425 ms.
    const float c = std::min(20.0f * static_cast<float>(std::pow(kDelayRatio, 24.0 * s)), 200.0f);
    for (int j = 0; j < 2; ++j)
        f.delays[static_cast<size_t>(j)] = c * kFdn2DelayFactors[voice][j];
    f.shelfGainDb[0] = -1.7f - 6.0f * s * s;
    f.shelfGainDb[1] = -1.3f - 7.0f * s * s;
    f.tapsPremixGain = 0.4f - 0.25f * space;
    return f;
}

InputFilters inputFilters(const Controls& c)
{
    InputFilters f {};
    const float d = darkness(c.brightness);
    // Zero up to brightness 0.6, giving eq3 up to -8 dB at brightness 1.
    const float eb = std::max((c.brightness - 0.6f) * 2.5f, 0.0f);
    f.eq3GainDb = -8.0f * eb * eb;
    // Frequencies are in the same log2 units as the shelves, so full darkness lowers eq0 by 4
    // octaves.
    f.eq0Frequency = 14.13571f - 4.0f * d;
    f.eq0Q = 1.0f - 0.6f * std::sqrt(d);
    const float q = std::fabs(c.character - 0.5f);
    // Character within 0.2 of 0.5 subtracts up to 0.5 from twice the distance; with character 0.3
    // and distance 0.5, a = 1 and eq1 follows eq0 exactly.
    const float a = std::max(2.0f * c.distance - (0.2f - std::min(q, 0.2f)) * 2.5f, 0.0f);
    const float dp = std::min(a, 1.0f) * d;
    f.eq1Frequency = std::min(14.13571f - 4.0f * dp, f.eq0Frequency + 2.5f);
    f.eq1Q = 1.0f - 0.6f * std::sqrt(dp);
    // eq2 lies 70 percent of the way from eq1 towards eq0, in frequency and Q alike.
    f.eq2Frequency = f.eq1Frequency + 0.7f * (f.eq0Frequency - f.eq1Frequency);
    f.eq2Q = f.eq1Q + 0.7f * (f.eq0Q - f.eq1Q);
    f.eq4Frequency = 13.872675f - 2.0f * d;
    f.eq4Q = 0.5f;
    f.eq5Frequency = f.eq0Frequency;
    for (int n = 0; n < 4; ++n) {
        f.shelfFrequency[static_cast<size_t>(n)] = std::log2(kFdn16ShelfHz[n]) - d;
        f.shelfGainDb[static_cast<size_t>(n)] = kFdn16ShelfDb[n] - 12.0f * d;
    }
    return f;
}

OutputGains outputGains(const Controls& c, int voice, float fdn16Decay)
{
    OutputGains g {};
    // The character factor runs 0.1..1 and saturates at character 0.3; with defaults cc = 1 * 0.6
    // = 0.6.
    const float cc = (std::min(3.3333333f * c.character, 1.0f) * 0.9f + 0.1f) * std::min(c.space + 0.1f, 0.85f);
    const float eps = std::sqrt(c.distance);
    // Defaults give f of about 0.962 and so an fdn2 gain of about 0.267.
    const float f = 1.0f - ((0.045f * eps + 0.0375f) * cc * eps + (0.0375f * eps + 0.03125f) * cc) * cc;
    const float d = darkness(c.brightness);
    g.fdn2 = std::clamp((0.3f * eps + 0.25f) * cc * f, -1.0f, 3.0f);
    // A longer fdn16 decay (ms) shrinks the first term, darkness raises the gain by up to 1.5
    // times.
    g.taps = std::clamp((std::pow(250.0f / fdn16Decay, 0.7f) + 1.3f) * (0.5f * d + 1.0f) * f, -1.0f, 3.0f);
    // Zero up to distance 0.5, so the d0 diffusion and the extra d0 size only appear for far
    // settings.
    const float far = std::max(2.0f * c.distance - 1.0f, 0.0f);
    g.d0Diffusion = 0.75f * far * far;
    g.d0Size = 34.0f * std::sqrt(c.space) * far * far + (voice == 0 ? 5.68f : 5.32f);
    return g;
}

Width width(const Controls& c, int voice)
{
    Width w {};
    // Mono forces width 0; q is the distance from width 1, where h = 1 and x = 0 so no cross-feed
    // remains, and width 0 gives h and x of about 0.707.
    const float wp = c.stereo ? c.width : 0.0f;
    const float b = wp - 1.0f;
    const float q = std::fabs(b);
    const float x = kSqrtHalf * std::sqrt(q);
    w.h = std::sqrt(1.0f - 0.49999997f * q);
    w.x = voice == 0 ? x : -x;
    const float g2 = std::sqrt(1.0f - 0.49999997f * std::sqrt(q));
    const float y = kSqrtHalf * std::pow(q, 0.25f);
    w.fdn16Own = 0.25f * w.h;
    w.fdn16Cross = 0.25f * w.x;
    w.fdn2Own = kSqrtHalf * g2;
    w.fdn2Cross = voice == 0 ? kSqrtHalf * y : -kSqrtHalf * y;
    const float s = 2.0f * std::min(wp, 1.0f) - 0.8f;
    // Default width 0.7 gives s = 0.6 and an input side of 0.57.
    w.inputSide = std::min(s * s + 0.21f, 1.0f);
    // Both branches give mid = side = 1 at width 0.7; width 1.2 gives mid 0.75 and side 1.1, width
    // 0 gives side 0 and mid about 1.33.
    if (wp >= 0.7f) {
        w.outputMid = 1.0f - 1.25f * std::max(b, 0.0f);
        w.outputSide = 1.0f + 0.5f * std::max(b, 0.0f);
    } else {
        w.outputSide = wp / 0.7f;
        w.outputMid = 0.8f * (std::sqrt(2.0f - 2.0408163f * wp * wp) - 1.0f) + 1.0f;
    }
    return w;
}

TapCoefficients tapCoefficients(const Controls& c, int voice, const Width& wd, const float* L)
{
    TapCoefficients t {};
    const float S = c.space, D = c.distance, C = c.character;
    const float ts = spaceTime(S);
    // Starts at 2.5 for a 200 ms space time, falls 0.8 per 200 ms and holds 1 from 575 ms on.
    const float ad = std::max(2.5f - (ts - 200.0f) / 200.0f * 0.8f, 1.0f);
    const float ag = ad * 0.425f * 0.25f;
    // With lambda = 10^(-3 * Lp * ah), a tap reaches -60 dB when its delay equals 0.3 * T_S + 1000
    // ms.
    const float ah = 1.0f / (0.3f * ts + 1000.0f);
    const float lam = 1.5f - std::min(D, 0.5f);
    const float w = c.stereo ? std::min(c.width, 1.0f) : 0.0f;

    float P = sigma(S) * 9.1f;
    float E = 0.3f * P;
    if (voice == 1) {
        P = 1.3f * P;
        E = std::min(1.5f * E, P);
        P = P + 1.0f;
    }
    // Defaults: voice 0 has P = 7.14, E = 2.14, so G = 2 and M = 7; voice 1 has P = 10.28, E =
    // 3.21, so G = 3 and M = 10.
    const int G = static_cast<int>(E);
    const int M = std::max(static_cast<int>(P), G + 1);
    t.zoneG = G;
    t.zoneM = M;
    // Voice 0 with defaults: 98.0 * 1.3, about 127 ms.
    t.crossLineDelay = L[M] * (voice == 0 ? 1.3f : 0.7f);

    const float ch = C >= 0.5f ? 1.33f - (C - 0.5f) : 1.6666666f * C + 0.5f;
    const float near = 1.5f - std::max(D, 0.5f);
    const float scale = 0.6f - std::sqrt((std::min(S, 0.5f) * 1.8f + 0.1f) * D) * 0.4f;
    const float a = voice == 0 ? -0.28f : 0.25f;
    const float bk = voice == 0 ? -0.93333334f : 0.8333333f;
    const float wideExcess = std::max(w - 0.7f, 0.0f);
    const float farTerm = D >= 0.5f ? (1.5f - D) * (1.5f - D) : (1.5f - D);
    const float lateShape = std::pow(D + 0.5f, D >= 0.5f ? 0.25f : 0.7f);
    for (int j = 0; j < kLines; ++j) {
        const float fj = static_cast<float>(j);
        float m;
        if (j < G)
            m = (1.0f - fj / E) * 0.66f * lam * 0.35f;
        else if (j == G)
            m = 0.66f * lam * near;
        else if (j < M)
            m = (1.0f - fj / P) * 0.6f * 0.66f * lam;
        else if (j == M)
            m = (1.0f / (lam * lam)) * ch * near * (voice == 1 ? 0.8f : 1.0f);
        else {
            const float r = 1.0f - (fj - P) / (16.0f - P);
            m = (1.0f / (lam * lam)) * 0.6f * r * r;
        }
        float v = scale * m;
        if (voice == 1 && j == G)
            v *= 1.5f - 0.5f * std::sqrt(S);
        const size_t k = static_cast<size_t>(j);
        t.input[k] = v;
        // The base cross sign differs by voice, and width above 0.7 adds a term of the opposite
        // sign.
        t.cross[k] = a * v - wideExcess * bk * v;
        // Lines from M on are moved back by up to 0.8 * M, so their early gain K^4 falls less
        // steeply.
        const float I = j < M ? fj : fj - std::min(S, 0.8f) * static_cast<float>(M);
        const float K = 1.0f - I / 16.0f;
        const float mu = K * K * K * K * 0.25f * farTerm * 0.75f;
        t.ownEarly[k] = mu * wd.h;
        t.otherEarly[k] = mu * wd.x;
        // Lines from M on use 1.5 times their delay, decaying their late gain faster.
        const float Lp = j < M ? L[j] : 1.5f * L[j];
        const float lambda = std::pow(10.0f, -3.0f * Lp * ah);
        const float V = lateShape * lambda * lambda * ag;
        t.ownLate[k] = V * wd.h;
        t.otherLate[k] = V * wd.x;
    }
    return t;
}

} // namespace VoiceMapping

} // namespace rv
