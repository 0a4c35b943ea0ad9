#pragma once
// The hot inner loops of the reverb over whole blocks: weighted sums of several inputs into one
// output. Built for SSE2 (every x86-64) and, behind a run-time check of the CPU, for AVX2 with FMA;
// the choice is made once.

namespace rv
{

struct BlockKernels
{
  // out[i] = sum over k < count of gains[k] * inputs[k][i], for i < n (count 1 ... 8).
  void (*weightedSum)(float* out, const float* const* inputs, const float* gains, int count, int n);
  // out[i] += sum over k < count of gains[k] * inputs[k][i] (count 1 ... 8).
  void (*weightedAdd)(float* out, const float* const* inputs, const float* gains, int count, int n);
};

// The kernels for this CPU.
const BlockKernels& blockKernels();
// True when the AVX2 kernels are in use.
bool blockKernelsUseAvx2();

} // namespace rv
