#include "gui/Compositing.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VERRO_HAVE_AVX2_COMPOSITING 1
#endif

namespace gui {

namespace {

// One pixel under the layers of bits, lowest bit first.
inline Pixel overLayers(Pixel dst, std::uint32_t bits, const Pixel* colours)
{
    for (std::uint32_t b = bits; b != 0; b &= b - 1)
        dst = sourceOver(dst, colours[std::countr_zero(b)]);
    return dst;
}

} // namespace

#if defined(VERRO_HAVE_AVX2_COMPOSITING)
namespace {

// Eight pixels at a time for a constant source, where the processor has AVX2 (chosen once at run
// time): the same arithmetic as over4, with the source's inverse alpha the same in every lane.
struct ConstantOver8
{
    __m256i k, colour;

    __attribute__((target("avx2"))) explicit ConstantOver8(Pixel src)
        : k(_mm256_set1_epi16(short(pixelInverseAlpha(src))))
        , colour(_mm256_set1_epi32(int(src & 0x00FFFFFFu)))
    {
    }

    __attribute__((target("avx2"))) __m256i operator()(__m256i dst) const
    {
        const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(128);
        __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dst, zero), k), half);
        __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dst, zero), k), half);
        lo = _mm256_srli_epi16(_mm256_add_epi16(lo, _mm256_srli_epi16(lo, 8)), 8);
        hi = _mm256_srli_epi16(_mm256_add_epi16(hi, _mm256_srli_epi16(hi, 8)), 8);
        return _mm256_adds_epu8(_mm256_packus_epi16(lo, hi), colour);
    }
};

__attribute__((target("avx2"))) int sourceOverConstantAvx2(Pixel* d, int n, Pixel src)
{
    const ConstantOver8 over(src);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* p = reinterpret_cast<__m256i*>(d + i);
        _mm256_storeu_si256(p, over(_mm256_loadu_si256(p)));
    }
    return i;
}

// The layers of one row for eight pixels at a time in 16-bit lanes (two pixels per 128-bit half, as
// _mm256_unpacklo_epi8 and _mm256_unpackhi_epi8 spread them): each layer's inverse alpha in every lane
// and its colour bytes (the fourth lane 0), prepared once per row on first use.
struct LayerLanes
{
    __m256i k[32];
    __m256i colour[32];
    bool ready = false;

    __attribute__((target("avx2"))) void prepare(const Pixel* colours, std::uint32_t active)
    {
        for (std::uint32_t b = active; b != 0; b &= b - 1) {
            const int i = std::countr_zero(b);
            const Pixel c = colours[i];
            k[i] = _mm256_set1_epi16(short(pixelInverseAlpha(c)));
            colour[i] = _mm256_set1_epi64x(static_cast<long long>(pixelBlue(c))
                | static_cast<long long>(pixelGreen(c)) << 16 | static_cast<long long>(pixelRed(c)) << 32);
        }
        ready = true;
    }
};

// Eight pixels of different destinations or coverage: every layer any of them has composited over all
// eight in registers, each pixel keeping the result only where its coverage holds the layer. The
// arithmetic is sourceOver's: dst k / 255 rounded, plus the colour, at most 255.
__attribute__((target("avx2"))) __m256i overLayers8(__m256i dst, __m256i bits, const LayerLanes& lanes)
{
    __m128i any = _mm_or_si128(_mm256_castsi256_si128(bits), _mm256_extracti128_si256(bits, 1));
    any = _mm_or_si128(any, _mm_shuffle_epi32(any, 0x4E));
    any = _mm_or_si128(any, _mm_shuffle_epi32(any, 0xB1));
    const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(128), most = _mm256_set1_epi16(255);
    __m256i lo = _mm256_unpacklo_epi8(dst, zero), hi = _mm256_unpackhi_epi8(dst, zero);
    for (std::uint32_t b = std::uint32_t(_mm_cvtsi128_si32(any)); b != 0; b &= b - 1) {
        const int i = std::countr_zero(b);
        const __m256i bit = _mm256_set1_epi32(int(1u << i));
        const __m256i in = _mm256_cmpeq_epi32(_mm256_and_si256(bits, bit), bit);
        const __m256i k = lanes.k[i], c = lanes.colour[i];
        __m256i tl = _mm256_add_epi16(_mm256_mullo_epi16(lo, k), half);
        __m256i th = _mm256_add_epi16(_mm256_mullo_epi16(hi, k), half);
        tl = _mm256_srli_epi16(_mm256_add_epi16(tl, _mm256_srli_epi16(tl, 8)), 8);
        th = _mm256_srli_epi16(_mm256_add_epi16(th, _mm256_srli_epi16(th, 8)), 8);
        tl = _mm256_min_epu16(_mm256_add_epi16(tl, c), most);
        th = _mm256_min_epu16(_mm256_add_epi16(th, c), most);
        lo = _mm256_blendv_epi8(lo, tl, _mm256_unpacklo_epi32(in, in));
        hi = _mm256_blendv_epi8(hi, th, _mm256_unpackhi_epi32(in, in));
    }
    return _mm256_packus_epi16(lo, hi);
}

// A row of layered fills with AVX2: eight pixels on the table's background take their results from
// the table in one gather; any other eight are composited layer by layer in registers.
__attribute__((target("avx2"))) int layeredRowAvx2(Pixel* d, const std::uint32_t* coverage, int n, const Pixel* colours,
    std::uint32_t active, const Pixel* table, Pixel background, LayeredRows::Remembered& remembered)
{
    const __m256i mask = _mm256_set1_epi32(int(active)), zero = _mm256_setzero_si256();
    const __m256i plain = _mm256_set1_epi32(int(background));
    int i = 0;
    if (std::has_single_bit(active)) {
        // One layer: composited where it covers, whatever lies below.
        const ConstantOver8 over(colours[std::countr_zero(active)]);
        for (; i + 8 <= n; i += 8) {
            const __m256i out = _mm256_cmpeq_epi32(
                _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(coverage + i)), mask), zero);
            const int outside = _mm256_movemask_epi8(out);
            if (outside == -1)
                continue;
            __m256i* p = reinterpret_cast<__m256i*>(d + i);
            const __m256i dst = _mm256_loadu_si256(p);
            _mm256_storeu_si256(p, outside == 0 ? over(dst) : _mm256_blendv_epi8(over(dst), dst, out));
        }
        return i;
    }
    LayerLanes lanes;
    for (; i + 8 <= n; i += 8) {
        const __m256i bits = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(coverage + i)), mask);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(bits, zero)) == -1)
            continue;
        __m256i* p = reinterpret_cast<__m256i*>(d + i);
        const __m256i dst = _mm256_loadu_si256(p);
        if (table != nullptr) {
            const __m256i onBackground = _mm256_cmpeq_epi32(dst, plain);
            const unsigned plainLanes = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(onBackground)));
            if (plainLanes == 0xFFu) {
                // The table's entry 0 is the background itself: pixels without layers keep it. Eight
                // under the same layers (most often) share one entry.
                const std::uint32_t first = coverage[i] & active;
                if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(bits, _mm256_set1_epi32(int(first)))) == -1)
                    _mm256_storeu_si256(p, _mm256_set1_epi32(int(table[first])));
                else
                    _mm256_storeu_si256(p, _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), bits, 4));
                continue;
            }
            const unsigned covered
                = ~unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(bits, zero)))) & 0xFFu;
            const unsigned odd = ~plainLanes & covered;
            if (std::popcount(odd) <= 2) {
                // A few pixels off the background (a grid line's column): the others from the table, the
                // few from the remembered results (the destination stays where no layer covers).
                const __m256i fromTable = _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), bits, 4);
                _mm256_storeu_si256(p, _mm256_blendv_epi8(dst, fromTable, onBackground));
                for (unsigned o = odd; o != 0; o &= o - 1) {
                    const int j = i + std::countr_zero(o);
                    d[j] = remembered.over(d[j], coverage[j] & active, colours);
                }
                continue;
            }
        }
        if (!lanes.ready)
            lanes.prepare(colours, active);
        _mm256_storeu_si256(p, overLayers8(dst, bits, lanes));
    }
    return i;
}

// The first of n coverage words with a bit of active, or n: eight words at a time.
__attribute__((target("avx2"))) int firstCoveredAvx2(const std::uint32_t* coverage, int n, std::uint32_t active)
{
    const __m256i mask = _mm256_set1_epi32(int(active)), zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i bits = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(coverage + i)), mask);
        const unsigned empty = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(bits, zero))));
        if (empty != 0xFFu)
            return i + std::countr_one(empty);
    }
    while (i < n && (coverage[i] & active) == 0)
        ++i;
    return i;
}

bool useAvx2()
{
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
}

} // namespace
#endif

#if defined(__SSE2__)
namespace {

// scaleAlpha(a, k) on 16-bit lanes: t = a k + 128; (t + (t >> 8)) >> 8 (no lane overflows 16 bits).
inline __m128i scale16(__m128i a, __m128i k)
{
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, k), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Four destination pixels under four sources: colour bytes dst k + src (saturated), the fourth
// byte dst k (k = each source's inverse alpha).
inline __m128i over4(__m128i dst, __m128i src)
{
    const __m128i zero = _mm_setzero_si128();
    // Each pixel's inverse alpha broadcast to its four 16-bit lanes.
    const __m128i inv = _mm_srli_epi32(src, 24);
    const __m128i inv2 = _mm_or_si128(inv, _mm_slli_epi32(inv, 16));
    const __m128i kLo = _mm_unpacklo_epi32(inv2, inv2);
    const __m128i kHi = _mm_unpackhi_epi32(inv2, inv2);
    const __m128i lo = scale16(_mm_unpacklo_epi8(dst, zero), kLo);
    const __m128i hi = scale16(_mm_unpackhi_epi8(dst, zero), kHi);
    const __m128i scaled = _mm_packus_epi16(lo, hi);
    const __m128i colour = _mm_and_si128(src, _mm_set1_epi32(0x00FFFFFF));
    return _mm_adds_epu8(scaled, colour);
}

} // namespace
#endif

void sourceOverConstant(Pixel* d, int n, Pixel src)
{
    if (n < 4) {
        // A few pixels (a vertical line's row): one at a time costs less than preparing the vectors.
        for (int i = 0; i < n; ++i)
            d[i] = sourceOver(d[i], src);
        return;
    }
    const unsigned k = pixelInverseAlpha(src);
    if (k == 0) {
        for (int i = 0; i < n; ++i)
            d[i] = src;
        return;
    }
    if (k == 255 && (src & 0x00FFFFFFu) == 0)
        return;
    int i = 0;
#if defined(VERRO_HAVE_AVX2_COMPOSITING)
    if (useAvx2())
        i = sourceOverConstantAvx2(d, n, src);
#endif
#if defined(__SSE2__)
    const __m128i s = _mm_set1_epi32(int(src));
    for (; i + 4 <= n; i += 4) {
        __m128i* p = reinterpret_cast<__m128i*>(d + i);
        _mm_storeu_si128(p, over4(_mm_loadu_si128(p), s));
    }
#endif
    for (; i < n; ++i)
        d[i] = sourceOver(d[i], src);
}

void sourceOverSpan(Pixel* d, const Pixel* s, int n)
{
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        __m128i* p = reinterpret_cast<__m128i*>(d + i);
        _mm_storeu_si128(p, over4(_mm_loadu_si128(p), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i))));
    }
#endif
    for (; i < n; ++i)
        d[i] = sourceOver(d[i], s[i]);
}

Pixel LayeredRows::Remembered::over(Pixel dst, std::uint32_t bits, const Pixel* colours)
{
    if (entries_.empty())
        entries_.resize(std::size_t(1) << kBits);
    const std::uint32_t key = (bits * 0x9E3779B1u) ^ (dst * 0x85EBCA77u);
    Entry& e = entries_[key >> (32 - kBits)];
    if (e.generation != generation_ || e.dst != dst || e.bits != bits)
        e = { dst, bits, overLayers(dst, bits, colours), generation_ };
    return e.result;
}

void LayeredRows::Remembered::forget()
{
    if (++generation_ == 0) {
        // After 2^32 tables: no entry of an earlier round may pass for this one.
        std::fill(entries_.begin(), entries_.end(), Entry {});
        generation_ = 1;
    }
}

bool LayeredRows::prepare(Pixel background, const Pixel* colours, std::uint32_t active)
{
    const int bits = 32 - std::countl_zero(active);
    if (bits > kTableBits)
        return false;
    bool same = tableValid_ && active == tableActive_ && background == table_[0];
    for (std::uint32_t b = active; same && b != 0; b &= b - 1)
        same = colours[std::countr_zero(b)] == tableColours_[std::countr_zero(b)];
    if (same)
        return true;
    // Remembered results hold for these colours only (a new background alone would keep them, but
    // the table is rebuilt for either).
    remembered_.forget();
    // Entry s is the background under the layers of the bits of s: each bit's half is the half below
    // it with that layer composited over. Halves of inactive bits are never read.
    table_.resize(std::size_t(1) << kTableBits);
    table_[0] = background;
    for (int b = 0; b < bits; ++b) {
        const std::size_t half = std::size_t(1) << b;
        if ((active >> b & 1u) == 0)
            continue;
        std::copy(table_.begin(), table_.begin() + std::ptrdiff_t(half), table_.begin() + std::ptrdiff_t(half));
        sourceOverConstant(&table_[half], int(half), colours[b]);
        tableColours_[b] = colours[b];
    }
    tableActive_ = active;
    tableValid_ = true;
    return true;
}

void LayeredRows::composite(Pixel* d, const std::uint32_t* coverage, int n, const Pixel* colours, std::uint32_t active)
{
    // The background: the destination of the first covered pixel. One layer needs no table: it is
    // composited wherever it covers.
    int first = 0;
#if defined(VERRO_HAVE_AVX2_COMPOSITING)
    if (useAvx2())
        first = firstCoveredAvx2(coverage, n, active);
    else
#endif
        while (first < n && (coverage[first] & active) == 0)
            ++first;
    if (first == n)
        return;
    const Pixel background = d[first];
    const Pixel* table = !std::has_single_bit(active) && prepare(background, colours, active) ? table_.data() : nullptr;
    int i = first;
#if defined(VERRO_HAVE_AVX2_COMPOSITING)
    if (useAvx2())
        i += layeredRowAvx2(d + first, coverage + first, n - first, colours, active, table, background, remembered_);
#endif
    for (; i < n; ++i) {
        const std::uint32_t bits = coverage[i] & active;
        if (bits != 0)
            d[i] = table != nullptr && d[i] == background ? table[bits] : overLayers(d[i], bits, colours);
    }
}

} // namespace gui
