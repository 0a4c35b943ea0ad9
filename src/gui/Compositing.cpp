#include "gui/Compositing.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gui {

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

} // namespace gui
