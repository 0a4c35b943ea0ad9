#include "reverb/BlockKernels.h"

namespace rv
{

namespace
{
// Sums up to eight inputs per pass, so the output is loaded and stored once per pass.
template <bool Accumulate>
inline void weighted(float* __restrict out, const float* const* in, const float* g, int count, int n)
{
  int k = 0;
  bool first = !Accumulate;
  while (k < count)
  {
    const int m = count - k >= 4 ? 4 : count - k;
    const float* __restrict x0 = in[k];
    const float g0 = g[k];
    if (m == 4)
    {
      const float* __restrict x1 = in[k + 1];
      const float* __restrict x2 = in[k + 2];
      const float* __restrict x3 = in[k + 3];
      const float g1 = g[k + 1], g2 = g[k + 2], g3 = g[k + 3];
      if (first)
        for (int i = 0; i < n; ++i)
          out[i] = g0 * x0[i] + g1 * x1[i] + g2 * x2[i] + g3 * x3[i];
      else
        for (int i = 0; i < n; ++i)
          out[i] += g0 * x0[i] + g1 * x1[i] + g2 * x2[i] + g3 * x3[i];
    }
    else if (m == 3)
    {
      const float* __restrict x1 = in[k + 1];
      const float* __restrict x2 = in[k + 2];
      const float g1 = g[k + 1], g2 = g[k + 2];
      if (first)
        for (int i = 0; i < n; ++i)
          out[i] = g0 * x0[i] + g1 * x1[i] + g2 * x2[i];
      else
        for (int i = 0; i < n; ++i)
          out[i] += g0 * x0[i] + g1 * x1[i] + g2 * x2[i];
    }
    else if (m == 2)
    {
      const float* __restrict x1 = in[k + 1];
      const float g1 = g[k + 1];
      if (first)
        for (int i = 0; i < n; ++i)
          out[i] = g0 * x0[i] + g1 * x1[i];
      else
        for (int i = 0; i < n; ++i)
          out[i] += g0 * x0[i] + g1 * x1[i];
    }
    else
    {
      if (first)
        for (int i = 0; i < n; ++i)
          out[i] = g0 * x0[i];
      else
        for (int i = 0; i < n; ++i)
          out[i] += g0 * x0[i];
    }
    first = false;
    k += m;
  }
}

void sumGeneric(float* out, const float* const* in, const float* g, int count, int n)
{
  weighted<false>(out, in, g, count, n);
}
void addGeneric(float* out, const float* const* in, const float* g, int count, int n)
{
  weighted<true>(out, in, g, count, n);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VERRO_HAVE_AVX2_KERNELS 1
__attribute__((target("avx2,fma"))) void sumAvx2(float* out, const float* const* in, const float* g, int count,
                                                 int n)
{
  weighted<false>(out, in, g, count, n);
}
__attribute__((target("avx2,fma"))) void addAvx2(float* out, const float* const* in, const float* g, int count,
                                                 int n)
{
  weighted<true>(out, in, g, count, n);
}
#endif

bool detectAvx2()
{
#ifdef VERRO_HAVE_AVX2_KERNELS
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  return false;
#endif
}

BlockKernels choose()
{
#ifdef VERRO_HAVE_AVX2_KERNELS
  if (detectAvx2())
    return BlockKernels{sumAvx2, addAvx2};
#endif
  return BlockKernels{sumGeneric, addGeneric};
}
} // namespace

const BlockKernels& blockKernels()
{
  static const BlockKernels kernels = choose();
  return kernels;
}

bool blockKernelsUseAvx2()
{
  static const bool avx2 = detectAvx2();
  return avx2;
}

} // namespace rv
