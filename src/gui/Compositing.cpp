#include "gui/Compositing.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VERRO_HAVE_AVX2_COMPOSITING 1
#endif

namespace gui {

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

__attribute__((target("avx2"))) int sourceOverConstantCoveredAvx2(
    Pixel* d, const int* top, const int* bottom, int n, int row, Pixel src)
{
    const ConstantOver8 over(src);
    const __m256i r = _mm256_set1_epi32(row);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i above = _mm256_cmpgt_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + i)), r);
        const __m256i below = _mm256_cmpgt_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + i)), r);
        const __m256i in = _mm256_andnot_si256(above, below);
        const int mask = _mm256_movemask_epi8(in);
        if (mask == 0)
            continue;
        __m256i* p = reinterpret_cast<__m256i*>(d + i);
        const __m256i dst = _mm256_loadu_si256(p);
        const __m256i o = over(dst);
        _mm256_storeu_si256(p, mask == -1 ? o : _mm256_blendv_epi8(dst, o, in));
    }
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

void sourceOverConstantCovered(Pixel* d, const int* top, const int* bottom, int n, int row, Pixel src)
{
    if (pixelInverseAlpha(src) == 255 && (src & 0x00FFFFFFu) == 0)
        return;
    int i = 0;
#if defined(VERRO_HAVE_AVX2_COMPOSITING)
    if (useAvx2())
        i = sourceOverConstantCoveredAvx2(d, top, bottom, n, row, src);
#endif
#if defined(__SSE2__)
    const __m128i s = _mm_set1_epi32(int(src));
    const __m128i r = _mm_set1_epi32(row);
    for (; i + 4 <= n; i += 4) {
        const __m128i above = _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i)), r);
        const __m128i below = _mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i)), r);
        const __m128i in = _mm_andnot_si128(above, below);
        const int mask = _mm_movemask_epi8(in);
        if (mask == 0)
            continue;
        __m128i* p = reinterpret_cast<__m128i*>(d + i);
        const __m128i dst = _mm_loadu_si128(p);
        const __m128i over = over4(dst, s);
        _mm_storeu_si128(p, mask == 0xFFFF ? over : _mm_or_si128(_mm_and_si128(in, over), _mm_andnot_si128(in, dst)));
    }
#endif
    for (; i < n; ++i)
        if (top[i] <= row && row < bottom[i])
            d[i] = sourceOver(d[i], src);
}

} // namespace gui
