/*
 * Resamples premultiplied pixels from one size to another, and scale() picks the method by ratio.
 * Halving and the middle pixel of the 2:3 step average in linear light through gamma tables. The
 * polyphase filters weight the stored values directly with integer weights, and every other ratio
 * takes the nearest source pixel. The two-pass methods run through separable(), which filters each
 * row into a temporary image and then filters its columns into the destination. scaledSize() gives
 * the destination size that callers pass in.
 */
#include "gui/ArtScaler.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gui {

namespace {

// Display gamma 2.2: 8-bit channel to 16-bit linear light and back (the inverse indexed by linear / 16).
struct LinearTables
{
    // Indexed by the 8-bit channel value: 0 gives 0 and 255 gives 65535.
    std::array<std::uint16_t, 256> toLinear {};
    // 4096 entries cover the 16-bit linear range in steps of 16, so a linear value divided by 16
    // indexes this table directly.
    std::array<std::uint8_t, 4096> fromLinear {};

    LinearTables()
    {
        for (int i = 0; i < 256; ++i)
            toLinear[std::size_t(i)] = std::uint16_t(std::lround(std::pow(i / 255.0, 2.2) * 65535.0));
        for (int i = 0; i < 4096; ++i)
            fromLinear[std::size_t(i)] = std::uint8_t(std::lround(std::pow(i / 4095.0, 1.0 / 2.2) * 255.0));
    }
};

const LinearTables& tables()
{
    // Built once, on first use.
    static const LinearTables t;
    return t;
}

// Linear-light average of n pixels (colour through the tables, alpha linearly).
Pixel averageLinear(const Pixel* p, int n)
{
    const LinearTables& t = tables();
    unsigned sum[3] = { 0, 0, 0 };
    unsigned alpha = 0;
    for (int i = 0; i < n; ++i) {
        sum[0] += t.toLinear[pixelBlue(p[i])];
        sum[1] += t.toLinear[pixelGreen(p[i])];
        sum[2] += t.toLinear[pixelRed(p[i])];
        alpha += pixelAlpha(p[i]);
    }
    // Example: opaque black and white give (0 + 65535) / 2 = 32767, which is index 2047 and reads
    // back about 186 instead of the 128 of a plain average. The min keeps the index at or below
    // 4095.
    auto back = [&](unsigned s) { return t.fromLinear[std::min<unsigned>(s / unsigned(n) / 16u, 4095u)]; };
    // Alpha is averaged plainly and rounded to nearest, so alphas 255 and 0 over two pixels give
    // 128.
    const unsigned a = (alpha + unsigned(n) / 2) / unsigned(n);
    // Premultiplied colour never exceeds alpha.
    auto c = [a](unsigned v) { return std::min(v, a); };
    return makePixel(c(back(sum[0])), c(back(sum[1])), c(back(sum[2])), 255u - a);
}

bool near(float a, float b)
{
    // A tolerance, so that ratios computed from float scales still match the exact cases.
    return std::abs(a - b) < 1e-4f;
}

void halve(const Pixel* src, int sw, int sh, Pixel* dst, int dw, int dh, int ds)
{
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            // An odd last column or row has no partner and is averaged with itself: with sw 5 and
            // dw 3, x 2 reads columns 4 and 4.
            const int x0 = std::min(2 * x, sw - 1), x1 = std::min(2 * x + 1, sw - 1);
            const int y0 = std::min(2 * y, sh - 1), y1 = std::min(2 * y + 1, sh - 1);
            const Pixel block[4] = { src[y0 * sw + x0], src[y0 * sw + x1], src[y1 * sw + x0], src[y1 * sw + x1] };
            dst[y * ds + x] = averageLinear(block, 4);
        }
}

// 2 source pixels give 3: the outer ones copied, the middle one their linear-light average.
void threeHalvesLine(const Pixel* src, int sn, int sstep, Pixel* dst, int dn, int dstep)
{
    for (int i = 0; i < dn; ++i) {
        // Output i belongs to the source pair k = i / 3. When sn is odd, the last pair clamps to
        // one pixel used twice.
        const int k = i / 3, phase = i % 3;
        const int a = std::min(2 * k, sn - 1), b = std::min(2 * k + 1, sn - 1);
        if (phase == 0)
            dst[i * dstep] = src[a * sstep];
        else if (phase == 2)
            dst[i * dstep] = src[b * sstep];
        else {
            const Pixel pair[2] = { src[a * sstep], src[b * sstep] };
            dst[i * dstep] = averageLinear(pair, 2);
        }
    }
}

// Polyphase resampling along one axis with integer weights (sum 256 per output pixel): a box filter
// over the source footprint when reducing, linear interpolation when enlarging.
void polyphaseLine(const Pixel* src, int sn, int sstep, Pixel* dst, int dn, int dstep, float ratio)
{
    for (int i = 0; i < dn; ++i) {
        int idx[4] = { 0, 0, 0, 0 };
        int w[4] = { 0, 0, 0, 0 };
        int count = 0;
        if (ratio < 1.0f) {
            const double a = i / double(ratio), b = (i + 1) / double(ratio);
            const double span = b - a;
            int total = 0;
            // Box weights: at ratio 0.75, output 0 covers source [0, 1.333) and gives pixel 0
            // weight 192 and pixel 1 weight 64. Output 1 covers [1.333, 2.667) and gives pixels 1
            // and 2 weight 128 each. At most four taps are taken.
            for (int s = int(std::floor(a)); s < int(std::ceil(b)) && count < 4; ++s) {
                const double cover = std::min(b, s + 1.0) - std::max(a, double(s));
                idx[count] = std::clamp(s, 0, sn - 1);
                w[count] = int(std::lround(cover / span * 256.0));
                total += w[count++];
            }
            // The rounding remainder goes to the first tap, so the weights sum to exactly 256.
            w[0] += 256 - total;
        } else {
            // Pixel centres are mapped: at ratio 1.25, output 0 maps to -0.1, which gives s = -1
            // and f = 230. Both taps then clamp to source 0, so edge pixels repeat.
            const double c = (i + 0.5) / double(ratio) - 0.5;
            const int s = int(std::floor(c));
            const int f = int(std::lround((c - s) * 256.0));
            idx[0] = std::clamp(s, 0, sn - 1);
            idx[1] = std::clamp(s + 1, 0, sn - 1);
            w[0] = 256 - f;
            w[1] = f;
            count = 2;
        }
        unsigned acc[4] = { 0, 0, 0, 0 };
        for (int k = 0; k < count; ++k) {
            const Pixel p = src[idx[k] * sstep];
            acc[0] += unsigned(w[k]) * pixelBlue(p);
            acc[1] += unsigned(w[k]) * pixelGreen(p);
            acc[2] += unsigned(w[k]) * pixelRed(p);
            acc[3] += unsigned(w[k]) * pixelAlpha(p);
        }
        // Each sum is at most 256 x 255, so nothing overflows. Adding 128 before the shift rounds
        // to nearest, and each colour is capped at alpha so that the premultiplied pixel stays
        // valid.
        const unsigned a = std::min((acc[3] + 128) >> 8, 255u);
        auto c = [a](unsigned v) { return std::min((v + 128) >> 8, a); };
        dst[i * dstep] = makePixel(c(acc[0]), c(acc[1]), c(acc[2]), 255u - a);
    }
}

template <class LineFn>
void separable(const Pixel* src, int sw, int sh, Pixel* dst, int dw, int dh, int ds, LineFn line)
{
    // tmp holds the rows after the horizontal pass: dw wide, sh tall, stride dw. The column pass
    // then steps by dw through tmp and by ds through dst.
    std::vector<Pixel> tmp(std::size_t(dw) * std::size_t(sh));
    for (int y = 0; y < sh; ++y)
        line(src + std::size_t(y) * sw, sw, 1, tmp.data() + std::size_t(y) * dw, dw, 1);
    for (int x = 0; x < dw; ++x)
        line(tmp.data() + x, sh, dw, dst + x, dh, ds);
}

} // namespace

int ArtScaler::scaledSize(int size, float ratio)
{
    // The 0.7 bias rounds up any fraction of 0.3 or more: 17 at 1.5 is 25.5 + 0.7 = 26.2, which
    // gives 26, and 33 at 0.5 gives 17.
    return int(float(size) * ratio + 0.7f);
}

void ArtScaler::scale(const Pixel* src, int sw, int sh, float r, Pixel* dst, int dw, int dh, int ds)
{
    // If any size is zero or less, dst is left untouched.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    if (near(r, 0.5f)) {
        halve(src, sw, sh, dst, dw, dh, ds);
    } else if (near(r, 1.5f)) {
        separable(src, sw, sh, dst, dw, dh, ds, threeHalvesLine);
    } else if (near(r, 0.625f) || near(r, 0.75f) || near(r, 0.875f) || near(r, 1.125f) || near(r, 1.25f)) {
        separable(src, sw, sh, dst, dw, dh, ds, [r](const Pixel* s, int sn, int ss, Pixel* d, int dn, int dstep) {
            polyphaseLine(s, sn, ss, d, dn, dstep, r);
        });
    } else {
        for (int y = 0; y < dh; ++y) {
            // The 64-bit product keeps y x sh from overflowing. Example: sw 3 to dw 5 maps x 0..4
            // to columns 0, 0, 1, 1, 2.
            const int sy = std::min(int(std::int64_t(y) * sh / dh), sh - 1);
            for (int x = 0; x < dw; ++x) {
                const int sx = std::min(int(std::int64_t(x) * sw / dw), sw - 1);
                dst[y * ds + x] = src[std::size_t(sy) * sw + sx];
            }
        }
    }
}

} // namespace gui
