/*
 * Implements the reverb's block-rate kernels: weighted sums, four-lane cascades of second-order
 * sections with optional blend, one- and two-signal cascades in 64-bit state, a 16-row Hadamard
 * butterfly mix, a copy that flags loud and non-finite samples, and an interpolated delay read.
 * Every kernel is built from always-inline templates. They are instantiated once for the baseline
 * target and, on x86-64 with GCC or Clang, again under the avx2/fma target attribute. The two sets
 * fill two BlockKernels tables, and blockKernels picks one on first call from a CPU check and
 * keeps it for the process.
 */
#include "reverb/BlockKernels.h"

#include <cmath>
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h> // the AVX2 kernels are compiled for that target alone and chosen at run time
#endif

namespace rv {

// Makes one lane of one stage pass its input unchanged: b0 and blend are 1 and every other
// coefficient is 0, so y = x and in + (y - in) * 1 = x. Its states are zeroed so no old output
// leaks in.
void SectionGroup::setIdentity(int stage, int lane)
{
    for (int k = 0; k < kCoefficients; ++k)
        c[stage][k][lane] = k == kB0 || k == kBlend ? 1.0 : 0.0;
    for (int k = 0; k < kStates; ++k)
        z[stage][k][lane] = 0.0;
}

// For each of the first `stages` stages and each of the four lanes, zeroes all states of that lane
// when any one of them is NaN or infinite; other lanes and stages keep their state.
void SectionGroup::clearNonFinite(int stages)
{
    for (int s = 0; s < stages; ++s)
        for (int j = 0; j < 4; ++j) {
            bool finite = true;
            for (int k = 0; k < kStates; ++k)
                finite = finite && std::isfinite(z[s][k][j]);
            if (!finite)
                for (int k = 0; k < kStates; ++k)
                    z[s][k][j] = 0.0;
        }
}

namespace {
// GCC/Clang vector extensions: four doubles in 32 bytes carry the four lanes of a SectionGroup
// stage, and four floats in 16 bytes carry one sample of those lanes.
typedef double Double4 __attribute__((vector_size(32)));
typedef float Float4 __attribute__((vector_size(16)));

// Rows become columns.
[[gnu::always_inline]] inline void transpose(Float4 (&r)[4])
{
    // Worked on rows a, b, c, d: t0 = a0 b0 a1 b1, t1 = a2 b2 a3 b3, t2 = c0 d0 c1 d1, t3 = c2 d2
    // c3 d3, then r0 = a0 b0 c0 d0 and so on, up to r3 = a3 b3 c3 d3.
    const Float4 t0 = __builtin_shufflevector(r[0], r[1], 0, 4, 1, 5);
    const Float4 t1 = __builtin_shufflevector(r[0], r[1], 2, 6, 3, 7);
    const Float4 t2 = __builtin_shufflevector(r[2], r[3], 0, 4, 1, 5);
    const Float4 t3 = __builtin_shufflevector(r[2], r[3], 2, 6, 3, 7);
    r[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    r[1] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    r[2] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    r[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// S second-order sections in series over the lanes of V (a double, or a vector of doubles), every
// coefficient and state in registers: the one direct-form-I step of every recursive kernel here.
// The recursion on y1 comes last, so each section waits on one multiply and one add per sample and
// the sections of one sample overlap with those of the next. With Blend a section's output is
// blended with its input: in + (y - in) bl.
template <typename V, int S> struct Sections
{
    V b0[S], b1[S], b2[S], a1[S], a2[S], bl[S], x1[S], x2[S], y1[S], y2[S];

    // One sample through every section; x is the input and becomes the output.
    template <bool Blend> [[gnu::always_inline]] inline void step(V& x)
    {
        V in = x;
        for (int s = 0; s < S; ++s) {
            // Every term except the y1 one is summed first, so only the last subtraction waits on
            // the previous sample's output.
            const V t = b0[s] * in + b1[s] * x1[s] + b2[s] * x2[s] - a2[s] * y2[s];
            const V y = t - a1[s] * y1[s];
            x2[s] = x1[s];
            x1[s] = in;
            y2[s] = y1[s];
            y1[s] = y;
            // With bl = 1 the blend gives y; with bl = 0 it gives the input, so the section is
            // bypassed while its recursion still runs.
            if constexpr (Blend)
                in = in + (y - in) * bl[s];
            else
                in = y;
        }
        x = in;
    }
};

// S stages in series, every coefficient and state in registers for the whole block.
template <int S, bool Blend> [[gnu::always_inline]] inline void chain(float* const* lanes, SectionGroup& g, int n)
{
    // Each g.c[s][k] and g.z[s][k] row holds the four lanes' values contiguously, so one 32-byte
    // copy loads a whole Double4.
    Sections<Double4, S> r;
    for (int s = 0; s < S; ++s) {
        __builtin_memcpy(&r.b0[s], g.c[s][SectionGroup::kB0], sizeof(Double4));
        __builtin_memcpy(&r.b1[s], g.c[s][SectionGroup::kB1], sizeof(Double4));
        __builtin_memcpy(&r.b2[s], g.c[s][SectionGroup::kB2], sizeof(Double4));
        __builtin_memcpy(&r.a1[s], g.c[s][SectionGroup::kA1], sizeof(Double4));
        __builtin_memcpy(&r.a2[s], g.c[s][SectionGroup::kA2], sizeof(Double4));
        __builtin_memcpy(&r.bl[s], g.c[s][SectionGroup::kBlend], sizeof(Double4));
        __builtin_memcpy(&r.x1[s], g.z[s][SectionGroup::kX1], sizeof(Double4));
        __builtin_memcpy(&r.x2[s], g.z[s][SectionGroup::kX2], sizeof(Double4));
        __builtin_memcpy(&r.y1[s], g.z[s][SectionGroup::kY1], sizeof(Double4));
        __builtin_memcpy(&r.y2[s], g.z[s][SectionGroup::kY2], sizeof(Double4));
    }
    float* __restrict p0 = lanes[0];
    float* __restrict p1 = lanes[1];
    float* __restrict p2 = lanes[2];
    float* __restrict p3 = lanes[3];
    // One sample of the four lanes through every stage.
    auto step = [&](Float4 f) {
        // Samples are widened to double for the recursion and narrowed back to float only on
        // output.
        Double4 x = __builtin_convertvector(f, Double4);
        r.template step<Blend>(x);
        return __builtin_convertvector(x, Float4);
    };
    int k = 0;
    // Four samples at a time: four loads, a 4 x 4 transpose to sample-major order and back, four stores.
    for (; k + 4 <= n; k += 4) {
        Float4 r[4];
        __builtin_memcpy(&r[0], p0 + k, sizeof(Float4));
        __builtin_memcpy(&r[1], p1 + k, sizeof(Float4));
        __builtin_memcpy(&r[2], p2 + k, sizeof(Float4));
        __builtin_memcpy(&r[3], p3 + k, sizeof(Float4));
        transpose(r);
        for (int m = 0; m < 4; ++m)
            r[m] = step(r[m]);
        transpose(r);
        __builtin_memcpy(p0 + k, &r[0], sizeof(Float4));
        __builtin_memcpy(p1 + k, &r[1], sizeof(Float4));
        __builtin_memcpy(p2 + k, &r[2], sizeof(Float4));
        __builtin_memcpy(p3 + k, &r[3], sizeof(Float4));
    }
    // The remaining n mod 4 samples are gathered and scattered one at a time.
    for (; k < n; ++k) {
        const Float4 o = step(Float4 { p0[k], p1[k], p2[k], p3[k] });
        p0[k] = o[0];
        p1[k] = o[1];
        p2[k] = o[2];
        p3[k] = o[3];
    }
    // Only the states go back to g, since the coefficients are read-only here. A non-finite state
    // is kept; clearNonFinite is the separate step that zeroes it.
    for (int s = 0; s < S; ++s) {
        __builtin_memcpy(g.z[s][SectionGroup::kX1], &r.x1[s], sizeof(Double4));
        __builtin_memcpy(g.z[s][SectionGroup::kX2], &r.x2[s], sizeof(Double4));
        __builtin_memcpy(g.z[s][SectionGroup::kY1], &r.y1[s], sizeof(Double4));
        __builtin_memcpy(g.z[s][SectionGroup::kY2], &r.y2[s], sizeof(Double4));
    }
}

template <bool Blend>
[[gnu::always_inline]] inline void chainOf(float* const* lanes, SectionGroup& g, int stages, int n)
{
    // Each count gets its own instantiation, so the loops over sections unroll and stay in
    // registers. Counts above six all run seven stages.
    switch (stages) {
    case 1:
        chain<1, Blend>(lanes, g, n);
        break;
    case 2:
        chain<2, Blend>(lanes, g, n);
        break;
    case 3:
        chain<3, Blend>(lanes, g, n);
        break;
    case 4:
        chain<4, Blend>(lanes, g, n);
        break;
    case 5:
        chain<5, Blend>(lanes, g, n);
        break;
    case 6:
        chain<6, Blend>(lanes, g, n);
        break;
    default:
        chain<7, Blend>(lanes, g, n);
        break;
    }
}

[[gnu::always_inline]] inline void sectionChainOf(float* const* lanes, SectionGroup& g, int stages, bool blend, int n)
{
    // A count of zero or less leaves the lanes untouched.
    if (stages <= 0)
        return;
    if (blend)
        chainOf<true>(lanes, g, stages, n);
    else
        chainOf<false>(lanes, g, stages, n);
}

// M inputs weighted into the output in one pass.
template <int M, bool Accumulate>
[[gnu::always_inline]] inline void weightedPass(float* __restrict out, const float* const* in, const float* g, int n)
{
    // Pointers and weights are copied to locals so the compiler can keep them in registers across
    // the sample loop.
    const float* x[M];
    float w[M];
    for (int j = 0; j < M; ++j) {
        x[j] = in[j];
        w[j] = g[j];
    }
    // out is __restrict, so it must not be one of the inputs.
    for (int i = 0; i < n; ++i) {
        float sum = w[0] * x[0][i];
        for (int j = 1; j < M; ++j)
            sum += w[j] * x[j][i];
        out[i] = Accumulate ? out[i] + sum : sum;
    }
}

// Sums up to eight inputs per pass, so the output is loaded and stored once per pass.
template <bool Accumulate>
[[gnu::always_inline]] inline void weighted(
    float* __restrict out, const float* const* in, const float* g, int count, int n)
{
    int k = 0;
    bool first = !Accumulate;
    while (k < count) {
        // Worked, count 19 without accumulation: passes of 8 (key 8, overwrite), 8 (key 16,
        // default, add) and 3 (key 11, add). With count 0 no pass runs and out keeps its old
        // values.
        const int m = count - k >= 8 ? 8 : count - k;
        const float* const* x = in + k;
        const float* w = g + k;
        // Keys 1 to 8 overwrite out and 9 to 16 add to it; only the first pass of a plain sum
        // overwrites.
        switch (m + (first ? 0 : 8)) {
        case 1:
            weightedPass<1, false>(out, x, w, n);
            break;
        case 2:
            weightedPass<2, false>(out, x, w, n);
            break;
        case 3:
            weightedPass<3, false>(out, x, w, n);
            break;
        case 4:
            weightedPass<4, false>(out, x, w, n);
            break;
        case 5:
            weightedPass<5, false>(out, x, w, n);
            break;
        case 6:
            weightedPass<6, false>(out, x, w, n);
            break;
        case 7:
            weightedPass<7, false>(out, x, w, n);
            break;
        case 8:
            weightedPass<8, false>(out, x, w, n);
            break;
        case 9:
            weightedPass<1, true>(out, x, w, n);
            break;
        case 10:
            weightedPass<2, true>(out, x, w, n);
            break;
        case 11:
            weightedPass<3, true>(out, x, w, n);
            break;
        case 12:
            weightedPass<4, true>(out, x, w, n);
            break;
        case 13:
            weightedPass<5, true>(out, x, w, n);
            break;
        case 14:
            weightedPass<6, true>(out, x, w, n);
            break;
        case 15:
            weightedPass<7, true>(out, x, w, n);
            break;
        default:
            weightedPass<8, true>(out, x, w, n);
            break;
        }
        first = false;
        k += m;
    }
}

// One signal through S sections in series, sample by sample, with 64-bit state (x1 x2 y1 y2 per
// section).
template <int S>
[[gnu::always_inline]] inline void cascadeOf(
    const DigitalSection* c, double (*state)[4], const float* in, float* out, int count)
{
    // The coefficients and the four states [x1, x2, y1, y2] of each section are loaded into
    // locals, kept there for the whole block and stored back afterwards.
    Sections<double, S> r;
    for (int s = 0; s < S; ++s) {
        r.b0[s] = c[s].b0;
        r.b1[s] = c[s].b1;
        r.b2[s] = c[s].b2;
        r.a1[s] = c[s].a1;
        r.a2[s] = c[s].a2;
        r.x1[s] = state[s][0];
        r.x2[s] = state[s][1];
        r.y1[s] = state[s][2];
        r.y2[s] = state[s][3];
    }
    for (int i = 0; i < count; ++i) {
        double x = in[i];
        r.template step<false>(x);
        out[i] = static_cast<float>(x);
    }
    // The check runs once per block, after the loop, so a non-finite value still reaches out for
    // the rest of the block. A section's four states are reset together.
    for (int s = 0; s < S; ++s) {
        const bool finite
            = std::isfinite(r.x1[s]) && std::isfinite(r.x2[s]) && std::isfinite(r.y1[s]) && std::isfinite(r.y2[s]);
        state[s][0] = finite ? r.x1[s] : 0.0; // non-finite input never stays in the state
        state[s][1] = finite ? r.x2[s] : 0.0;
        state[s][2] = finite ? r.y1[s] : 0.0;
        state[s][3] = finite ? r.y2[s] : 0.0;
    }
}

[[gnu::always_inline]] inline void cascadeAny(
    const DigitalSection* c, double (*state)[4], int sections, const float* in, float* out, int n)
{
    // Counts 1 to 3 select their own instantiation; the default runs four sections.
    switch (sections) {
    case 1:
        cascadeOf<1>(c, state, in, out, n);
        break;
    case 2:
        cascadeOf<2>(c, state, in, out, n);
        break;
    case 3:
        cascadeOf<3>(c, state, in, out, n);
        break;
    default:
        cascadeOf<4>(c, state, in, out, n);
        break;
    }
}

// Eight floats of one row, meaning eight samples of one of the sixteen signals.
typedef float Float8 __attribute__((vector_size(32)));

// Two butterfly stages over four rows: (r0, r2), (r1, r3), then (r0, r1), (r2, r3).
template <typename V> [[gnu::always_inline]] inline void radix4(V& r0, V& r1, V& r2, V& r3)
{
    // Uses the same sign convention as the scalar tail: the first of a pair becomes the sum, and
    // the second becomes the second minus the first.
    const V s0 = r0 + r2, d0 = r2 - r0, s1 = r1 + r3, d1 = r3 - r1;
    r0 = s0 + s1;
    r1 = s1 - s0;
    r2 = d0 + d1;
    r3 = d1 - d0;
}

template <typename V> [[gnu::always_inline]] inline void loadV(V& v, const float* p)
{
    __builtin_memcpy(&v, p, sizeof v);
}

template <typename V> [[gnu::always_inline]] inline void storeV(float* p, const V& v)
{
    __builtin_memcpy(p, &v, sizeof v);
}

// Two stages over the rows a, b, c, d (spaced h apart, widest stage first).
template <typename V>
[[gnu::always_inline]] inline void radix4Rows(
    const float* a, const float* b, const float* c, const float* d, float* oa, float* ob, float* oc, float* od)
{
    // All four rows are loaded before any is stored, so the outputs may be the same rows as the
    // inputs.
    V r0, r1, r2, r3;
    loadV(r0, a);
    loadV(r1, b);
    loadV(r2, c);
    loadV(r3, d);
    radix4(r0, r1, r2, r3);
    storeV(oa, r0);
    storeV(ob, r1);
    storeV(oc, r2);
    storeV(od, r3);
}

// The first loop reads only in and writes out; the second works in place on out. After both, every
// output row is a plus-or-minus-one sum of all sixteen input rows at samples k to k + 7.
template <typename V> [[gnu::always_inline]] inline void hadamardChunk(const float* const* in, float* const* out, int k)
{
    // Stages 8 and 4 over the rows i, i + 4, i + 8, i + 12; then stages 2 and 1 over 4j ... 4j + 3.
    for (int i = 0; i < 4; ++i)
        radix4Rows<V>(in[i] + k, in[i + 4] + k, in[i + 8] + k, in[i + 12] + k, out[i] + k, out[i + 4] + k,
            out[i + 8] + k, out[i + 12] + k);
    for (int j = 0; j < 16; j += 4)
        radix4Rows<V>(out[j] + k, out[j + 1] + k, out[j + 2] + k, out[j + 3] + k, out[j] + k, out[j + 1] + k,
            out[j + 2] + k, out[j + 3] + k);
}

// No scaling is applied: each output is a ±1 combination of the 16 inputs, so the sum of squares
// grows by 16. Every row group is read before it is written, so out may be the same rows as in.
[[gnu::always_inline]] inline void hadamard16Of(const float* const* in, float* const* out, int n)
{
    int k = 0;
    for (; k + 8 <= n; k += 8)
        hadamardChunk<Float8>(in, out, k);
    // Tail samples, fewer than eight: the scalar butterflies with spans 8, 4, 2, 1 give the same
    // result as the two radix-4 passes.
    for (; k < n; ++k) {
        float r[16];
        for (int i = 0; i < 16; ++i)
            r[i] = in[i][k];
        for (int h = 8; h >= 1; h /= 2)
            for (int base = 0; base < 16; base += 2 * h)
                for (int i = base; i < base + h; ++i) {
                    const float a = r[i], b = r[i + h];
                    r[i] = a + b;
                    r[i + h] = b - a;
                }
        for (int i = 0; i < 16; ++i)
            out[i][k] = r[i];
    }
}

// Worked: with base + i = 100 and delay 2.25, whole is 2, f is 0.25 and p is 97, so out = mem[98]
// + (mem[97] - mem[98]) * 0.25, three quarters of mem[98] and one quarter of mem[97]. Delays are
// clamped to [lo, hi] first.
[[gnu::always_inline]] inline void interpolatedReadScalar(
    const float* mem, int mask, int base, const float* delays, float lo, float hi, float* out, int from, int n)
{
    for (int i = from; i < n; ++i) {
        const float d = delays[i] < lo ? lo : (delays[i] > hi ? hi : delays[i]);
        const int whole = static_cast<int>(d);
        const float f = d - static_cast<float>(whole);
        // The mask keeps p inside the ring, but p + 1 is one past it when p is the last index; the
        // guard covers that read.
        const int p = (base + i - whole - 1) & mask; // the older of the two neighbours
        const float older = mem[p], newer = mem[p + 1];
        out[i] = newer + (older - newer) * f;
    }
}

typedef double Double2 __attribute__((vector_size(16)));

// Two signals through their own S sections, side by side in the two lanes of a vector.
template <int S>
[[gnu::always_inline]] inline void cascadePairOf(const DigitalSection* ca, double (*sa)[4], const DigitalSection* cb,
    double (*sb)[4], const float* inA, const float* inB, float* outA, float* outB, int n)
{
    // Lane 0 of every vector carries signal A and lane 1 carries signal B; their coefficients may
    // differ, but the section count is shared.
    Sections<Double2, S> r;
    for (int s = 0; s < S; ++s) {
        r.b0[s] = Double2 { ca[s].b0, cb[s].b0 };
        r.b1[s] = Double2 { ca[s].b1, cb[s].b1 };
        r.b2[s] = Double2 { ca[s].b2, cb[s].b2 };
        r.a1[s] = Double2 { ca[s].a1, cb[s].a1 };
        r.a2[s] = Double2 { ca[s].a2, cb[s].a2 };
        r.x1[s] = Double2 { sa[s][0], sb[s][0] };
        r.x2[s] = Double2 { sa[s][1], sb[s][1] };
        r.y1[s] = Double2 { sa[s][2], sb[s][2] };
        r.y2[s] = Double2 { sa[s][3], sb[s][3] };
    }
    for (int i = 0; i < n; ++i) {
        Double2 x = { inA[i], inB[i] };
        r.template step<false>(x);
        outA[i] = static_cast<float>(x[0]);
        outB[i] = static_cast<float>(x[1]);
    }
    // Each lane is checked on its own, so a non-finite value in one signal resets only that
    // signal's affected sections.
    for (int s = 0; s < S; ++s)
        for (int lane = 0; lane < 2; ++lane) {
            double(*st)[4] = lane == 0 ? sa : sb;
            const double v[4] = { r.x1[s][lane], r.x2[s][lane], r.y1[s][lane], r.y2[s][lane] };
            const bool finite
                = std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && std::isfinite(v[3]);
            for (int k = 0; k < 4; ++k)
                st[s][k] = finite ? v[k] : 0.0; // non-finite input never stays in the state
        }
}

[[gnu::always_inline]] inline void cascadePairAny(const DigitalSection* ca, double (*sa)[4], const DigitalSection* cb,
    double (*sb)[4], int sections, const float* inA, const float* inB, float* outA, float* outB, int n)
{
    switch (sections) {
    case 1:
        cascadePairOf<1>(ca, sa, cb, sb, inA, inB, outA, outB, n);
        break;
    case 2:
        cascadePairOf<2>(ca, sa, cb, sb, inA, inB, outA, outB, n);
        break;
    case 3:
        cascadePairOf<3>(ca, sa, cb, sb, inA, inB, outA, outB, n);
        break;
    default:
        cascadePairOf<4>(ca, sa, cb, sb, inA, inB, outA, outB, n);
        break;
    }
}

[[gnu::always_inline]] inline int checkedCopyOf(float* __restrict out, const float* __restrict in, int n, float silence)
{
    // x - x is 0 for every finite x and NaN otherwise; NaN fails every comparison.
    int bad = 0, loud = 0;
    // Both flags are ORed without branches, so the loop never exits early and always copies all n
    // samples.
    for (int i = 0; i < n; ++i) {
        const float x = in[i];
        out[i] = x;
        bad |= !((x - x) == 0.0f);
        // A NaN fails the <= test, so it counts as loud as well as non-finite. Infinity gives inf
        // - inf = NaN and fabs(inf) > silence, so it sets both flags too.
        loud |= !(std::fabs(x) <= silence);
    }
    return (loud != 0 ? BlockKernels::kLoud : 0) | (bad != 0 ? BlockKernels::kNonFinite : 0);
}

// These wrappers instantiate the always-inline templates for the baseline target. The avx2
// versions below instantiate the same templates under a target attribute, so the inlined helpers
// are compiled with those instructions there.
void sumGeneric(float* out, const float* const* in, const float* g, int count, int n)
{
    weighted<false>(out, in, g, count, n);
}
void addGeneric(float* out, const float* const* in, const float* g, int count, int n)
{
    weighted<true>(out, in, g, count, n);
}
void cascadeGeneric(const DigitalSection* c, double (*state)[4], int sections, const float* in, float* out, int n)
{
    cascadeAny(c, state, sections, in, out, n);
}
void interpolatedReadGeneric(
    const float* mem, int mask, int base, const float* delays, float lo, float hi, float* out, int n)
{
    interpolatedReadScalar(mem, mask, base, delays, lo, hi, out, 0, n);
}
void cascadePairGeneric(const DigitalSection* ca, double (*sa)[4], const DigitalSection* cb, double (*sb)[4],
    int sections, const float* inA, const float* inB, float* outA, float* outB, int n)
{
    cascadePairAny(ca, sa, cb, sb, sections, inA, inB, outA, outB, n);
}
int checkedCopyGeneric(float* out, const float* in, int n, float silence)
{
    return checkedCopyOf(out, in, n, silence);
}
void hadamardGeneric(const float* const* in, float* const* out, int n)
{
    hadamard16Of(in, out, n);
}
void chainGeneric(float* const* lanes, SectionGroup& g, int stages, bool blend, int n)
{
    sectionChainOf(lanes, g, stages, blend, n);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Defined only for x86-64 builds with GCC or Clang; every later avx2 path is guarded by it.
#define VERRO_HAVE_AVX2_KERNELS 1
__attribute__((target("avx2,fma"))) void sumAvx2(float* out, const float* const* in, const float* g, int count, int n)
{
    weighted<false>(out, in, g, count, n);
}
__attribute__((target("avx2,fma"))) void addAvx2(float* out, const float* const* in, const float* g, int count, int n)
{
    weighted<true>(out, in, g, count, n);
}
__attribute__((target("avx2,fma"))) void cascadeAvx2(
    const DigitalSection* c, double (*state)[4], int sections, const float* in, float* out, int n)
{
    cascadeAny(c, state, sections, in, out, n);
}
__attribute__((target("avx2,fma"))) void interpolatedReadAvx2(
    const float* mem, int mask, int base, const float* delays, float lo, float hi, float* out, int n)
{
    // The delay moves slowly: where eight samples share one whole-sample delay, their neighbours are
    // two contiguous runs of the ring (the guard keeps runs across its end contiguous).
    const __m256 vlo = _mm256_set1_ps(lo), vhi = _mm256_set1_ps(hi);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        // The clamping and the truncating conversion match the scalar read, so both paths pick the
        // same neighbours.
        const __m256 d = _mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(delays + i), vlo), vhi);
        const __m256i w = _mm256_cvttps_epi32(d);
        const int w0 = _mm256_cvtsi256_si32(w);
        // If any of the eight samples has a different whole delay, its neighbours do not form one
        // contiguous run, and those eight go through the scalar read.
        const __m256i same = _mm256_cmpeq_epi32(w, _mm256_set1_epi32(w0));
        if (_mm256_movemask_ps(_mm256_castsi256_ps(same)) != 0xFF) {
            interpolatedReadScalar(mem, mask, base, delays, lo, hi, out, i, i + 8);
            continue;
        }
        const __m256 f = _mm256_sub_ps(d, _mm256_cvtepi32_ps(w));
        // The two loads reach up to p + 8, which the ring's guard keeps contiguous.
        const float* p = mem + ((base + i - w0 - 1) & mask);
        const __m256 older = _mm256_loadu_ps(p), newer = _mm256_loadu_ps(p + 1);
        // The fused multiply-add rounds once, so results can differ from the scalar path in the
        // last bit.
        _mm256_storeu_ps(out + i, _mm256_fmadd_ps(_mm256_sub_ps(older, newer), f, newer));
    }
    interpolatedReadScalar(mem, mask, base, delays, lo, hi, out, i, n);
}
__attribute__((target("avx2,fma"))) void cascadePairAvx2(const DigitalSection* ca, double (*sa)[4],
    const DigitalSection* cb, double (*sb)[4], int sections, const float* inA, const float* inB, float* outA,
    float* outB, int n)
{
    cascadePairAny(ca, sa, cb, sb, sections, inA, inB, outA, outB, n);
}
__attribute__((target("avx2,fma"))) int checkedCopyAvx2(float* out, const float* in, int n, float silence)
{
    return checkedCopyOf(out, in, n, silence);
}
__attribute__((target("avx2,fma"))) void hadamardAvx2(const float* const* in, float* const* out, int n)
{
    hadamard16Of(in, out, n);
}
__attribute__((target("avx2,fma"))) void chainAvx2(float* const* lanes, SectionGroup& g, int stages, bool blend, int n)
{
    sectionChainOf(lanes, g, stages, blend, n);
}
#endif

// Both avx2 and fma must be present, since every avx2 kernel is compiled with both.
bool detectAvx2()
{
#ifdef VERRO_HAVE_AVX2_KERNELS
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

// Positional aggregate initialisation fills BlockKernels' members in declaration order, so both
// tables must list the functions in the same order.
constexpr BlockKernels kBaseline { sumGeneric, addGeneric, chainGeneric, cascadeGeneric, cascadePairGeneric,
    hadamardGeneric, checkedCopyGeneric, interpolatedReadGeneric };
#ifdef VERRO_HAVE_AVX2_KERNELS
constexpr BlockKernels kAvx2 { sumAvx2, addAvx2, chainAvx2, cascadeAvx2, cascadePairAvx2, hadamardAvx2, checkedCopyAvx2,
    interpolatedReadAvx2 };
#endif
} // namespace

const BlockKernels& baselineBlockKernels()
{
    return kBaseline;
}

const BlockKernels* avx2BlockKernels()
{
#ifdef VERRO_HAVE_AVX2_KERNELS
    // Null when the CPU lacks avx2 or fma; blockKernels then falls back to the baseline table.
    return blockKernelsUseAvx2() ? &kAvx2 : nullptr;
#else
    return nullptr;
#endif
}

const BlockKernels& blockKernels()
{
    // A function-local static, initialised once on the first call in a thread-safe way; every
    // later call, from any thread, returns the same table.
    static const BlockKernels* const kernels = avx2BlockKernels() != nullptr ? avx2BlockKernels() : &kBaseline;
    return *kernels;
}

bool blockKernelsUseAvx2()
{
    // The CPU check runs once, and its result is cached for the process.
    static const bool avx2 = detectAvx2();
    return avx2;
}

} // namespace rv
