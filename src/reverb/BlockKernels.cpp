#include "reverb/BlockKernels.h"

#include <cmath>

namespace rv
{

void SectionGroup::setIdentity(int stage, int lane)
{
  for (int k = 0; k < kCoefficients; ++k)
    c[stage][k][lane] = k == kB0 || k == kBlend ? 1.0 : 0.0;
  for (int k = 0; k < kStates; ++k)
    z[stage][k][lane] = 0.0;
}

void SectionGroup::clearNonFinite(int stages)
{
  for (int s = 0; s < stages; ++s)
    for (int j = 0; j < 4; ++j)
    {
      bool finite = true;
      for (int k = 0; k < kStates; ++k)
        finite = finite && std::isfinite(z[s][k][j]);
      if (!finite)
        for (int k = 0; k < kStates; ++k)
          z[s][k][j] = 0.0;
    }
}

namespace
{
typedef double Double4 __attribute__((vector_size(32)));
typedef float Float4 __attribute__((vector_size(16)));

// S stages in series, every coefficient and state in registers for the whole block.
template <int S, bool Blend>
[[gnu::always_inline]] inline void chain(float* const* lanes, SectionGroup& g, int n)
{
  Double4 b0[S], b1[S], b2[S], a1[S], a2[S], bl[S], x1[S], x2[S], y1[S], y2[S];
  for (int s = 0; s < S; ++s)
  {
    __builtin_memcpy(&b0[s], g.c[s][SectionGroup::kB0], sizeof(Double4));
    __builtin_memcpy(&b1[s], g.c[s][SectionGroup::kB1], sizeof(Double4));
    __builtin_memcpy(&b2[s], g.c[s][SectionGroup::kB2], sizeof(Double4));
    __builtin_memcpy(&a1[s], g.c[s][SectionGroup::kA1], sizeof(Double4));
    __builtin_memcpy(&a2[s], g.c[s][SectionGroup::kA2], sizeof(Double4));
    __builtin_memcpy(&bl[s], g.c[s][SectionGroup::kBlend], sizeof(Double4));
    __builtin_memcpy(&x1[s], g.z[s][SectionGroup::kX1], sizeof(Double4));
    __builtin_memcpy(&x2[s], g.z[s][SectionGroup::kX2], sizeof(Double4));
    __builtin_memcpy(&y1[s], g.z[s][SectionGroup::kY1], sizeof(Double4));
    __builtin_memcpy(&y2[s], g.z[s][SectionGroup::kY2], sizeof(Double4));
  }
  float* __restrict p0 = lanes[0];
  float* __restrict p1 = lanes[1];
  float* __restrict p2 = lanes[2];
  float* __restrict p3 = lanes[3];
  for (int k = 0; k < n; ++k)
  {
    const Float4 f = {p0[k], p1[k], p2[k], p3[k]};
    Double4 in = __builtin_convertvector(f, Double4);
    for (int s = 0; s < S; ++s)
    {
      const Double4 t = b0[s] * in + b1[s] * x1[s] + b2[s] * x2[s] - a2[s] * y2[s];
      const Double4 y = t - a1[s] * y1[s];
      x2[s] = x1[s];
      x1[s] = in;
      y2[s] = y1[s];
      y1[s] = y;
      in = Blend ? in + (y - in) * bl[s] : y;
    }
    const Float4 o = __builtin_convertvector(in, Float4);
    p0[k] = o[0];
    p1[k] = o[1];
    p2[k] = o[2];
    p3[k] = o[3];
  }
  for (int s = 0; s < S; ++s)
  {
    __builtin_memcpy(g.z[s][SectionGroup::kX1], &x1[s], sizeof(Double4));
    __builtin_memcpy(g.z[s][SectionGroup::kX2], &x2[s], sizeof(Double4));
    __builtin_memcpy(g.z[s][SectionGroup::kY1], &y1[s], sizeof(Double4));
    __builtin_memcpy(g.z[s][SectionGroup::kY2], &y2[s], sizeof(Double4));
  }
}

template <bool Blend>
[[gnu::always_inline]] inline void chainOf(float* const* lanes, SectionGroup& g, int stages, int n)
{
  switch (stages)
  {
    case 1: chain<1, Blend>(lanes, g, n); break;
    case 2: chain<2, Blend>(lanes, g, n); break;
    case 3: chain<3, Blend>(lanes, g, n); break;
    case 4: chain<4, Blend>(lanes, g, n); break;
    case 5: chain<5, Blend>(lanes, g, n); break;
    case 6: chain<6, Blend>(lanes, g, n); break;
    default: chain<7, Blend>(lanes, g, n); break;
  }
}

[[gnu::always_inline]] inline void sectionChainOf(float* const* lanes, SectionGroup& g, int stages, bool blend, int n)
{
  if (stages <= 0)
    return;
  if (blend)
    chainOf<true>(lanes, g, stages, n);
  else
    chainOf<false>(lanes, g, stages, n);
}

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
void chainGeneric(float* const* lanes, SectionGroup& g, int stages, bool blend, int n)
{
  sectionChainOf(lanes, g, stages, blend, n);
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
__attribute__((target("avx2,fma"))) void chainAvx2(float* const* lanes, SectionGroup& g, int stages, bool blend,
                                                   int n)
{
  sectionChainOf(lanes, g, stages, blend, n);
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
    return BlockKernels{sumAvx2, addAvx2, chainAvx2};
#endif
  return BlockKernels{sumGeneric, addGeneric, chainGeneric};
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
