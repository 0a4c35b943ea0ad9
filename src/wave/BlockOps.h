#pragma once

// Small kernels over the graph's blocks. Blocks are 32-byte aligned; the loops are plain
// restrict-qualified loops that g++ vectorises (4-wide with the SSE2 baseline).

namespace wave::ops {

inline void copy(float* __restrict out, const float* __restrict in, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = in[i];
}

inline void fill(float* __restrict out, float value, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = value;
}

// out = in * g
inline void scale(float* __restrict out, const float* __restrict in, float g, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = in[i] * g;
}

// out = in * g[i]
inline void scale(float* __restrict out, const float* __restrict in, const float* __restrict g, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = in[i] * g[i];
}

// out *= g
inline void multiply(float* __restrict out, float g, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] *= g;
}

// out *= g[i]
inline void multiply(float* __restrict out, const float* __restrict g, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] *= g[i];
}

// out += in * g
inline void accumulate(float* __restrict out, const float* __restrict in, float g, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] += in[i] * g;
}

// out += in * g[i]
inline void accumulate(float* __restrict out, const float* __restrict in, const float* __restrict g, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] += in[i] * g[i];
}

// One input of a mix: out = in * g for the first input, out += in * g for the others; g is one gain
// for the block (g[0]) when constant, else one gain per sample.
inline void mixIn(
    float* __restrict out, const float* __restrict in, const float* __restrict g, bool constant, bool first, int count)
{
    if (constant) {
        if (first)
            scale(out, in, g[0], count);
        else
            accumulate(out, in, g[0], count);
    } else if (first)
        scale(out, in, g, count);
    else
        accumulate(out, in, g, count);
}

// out = a * ga + b * gb
inline void mix2(
    float* __restrict out, const float* __restrict a, float ga, const float* __restrict b, float gb, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = a[i] * ga + b[i] * gb;
}

} // namespace wave::ops
