#pragma once
// Flush-to-zero and denormals-are-zero for the lifetime of a scope on the calling thread, restoring
// the caller's floating-point mode afterwards. The audio thread wraps each host callback in one, so
// no subnormal number slows the graph down or leaves the callback from arithmetic. (Copying a
// subnormal input does not flush it; `flushSubnormals` scrubs a buffer for that case.)

#include <cstdint>

#if defined(__SSE__) || defined(_M_X64) || defined(__x86_64__)
#include <xmmintrin.h>
#define VERRO_HAVE_MXCSR 1
#endif

namespace support {

class DenormalGuard
{
public:
    // [any-thread]
    DenormalGuard()
    {
#ifdef VERRO_HAVE_MXCSR
        saved_ = _mm_getcsr();
        _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero);
#endif
    }

    ~DenormalGuard()
    {
#ifdef VERRO_HAVE_MXCSR
        _mm_setcsr(saved_);
#endif
    }

    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

    // [any-thread] Replaces every subnormal sample of `samples` with zero.
    static void flushSubnormals(float* samples, uint32_t count)
    {
        constexpr float kSmallestNormal = 1.17549435e-38f;
        for (uint32_t i = 0; i < count; ++i) {
            const float x = samples[i];
            const float magnitude = x < 0.0f ? -x : x;
            samples[i] = magnitude < kSmallestNormal ? 0.0f : x;
        }
    }

private:
#ifdef VERRO_HAVE_MXCSR
    static constexpr unsigned kFlushToZero = 0x8000; // MXCSR bit 15
    static constexpr unsigned kDenormalsAreZero = 0x40; // MXCSR bit 6
    unsigned saved_ = 0;
#endif
};

} // namespace support
