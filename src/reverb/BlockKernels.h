#pragma once
// The hot inner loops of the reverb over whole blocks: weighted sums of several inputs into one
// output, and chains of recursive filter sections over four signals at once. Built for SSE2 (every
// x86-64) and, behind a run-time check of the CPU, for AVX2 with FMA; the choice is made once.

namespace rv {

// One second-order section in direct form: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2 (the layout of
// the design's direct-form coefficients, EQFilter::Coefficients).
struct DigitalSection
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// Second-order sections in series over four signals (lanes), one section per stage and lane, in
// 64-bit direct form I: y = b0 x + b1 x1 + b2 x2 - a2 y2 - a1 y1, the recursion on y1 last so
// that the loop waits on one multiply-add per sample. A stage's output may be blended with its
// input: out = in + (y - in) blend.
struct SectionGroup
{
    static constexpr int kMaxStages = 7;
    enum Coefficient
    {
        kB0,
        kB1,
        kB2,
        kA1,
        kA2,
        kBlend,
        kCoefficients
    };
    enum State
    {
        kX1,
        kX2,
        kY1,
        kY2,
        kStates
    };
    alignas(32) double c[kMaxStages][kCoefficients][4];
    alignas(32) double z[kMaxStages][kStates][4];

    // Sets a lane of a stage to pass its input unchanged.
    void setIdentity(int stage, int lane);
    // Zeroes the state of any lane and stage that is no longer finite (bad input never stays).
    void clearNonFinite(int stages);
};

struct BlockKernels
{
    enum CopyFlags
    {
        kLoud = 1,
        kNonFinite = 2,
    };

    // out[i] = sum over k < count of gains[k] * inputs[k][i], for i < n (count 1 ... 8).
    void (*weightedSum)(float* out, const float* const* inputs, const float* gains, int count, int n);
    // out[i] += sum over k < count of gains[k] * inputs[k][i] (count 1 ... 8).
    void (*weightedAdd)(float* out, const float* const* inputs, const float* gains, int count, int n);
    // Runs stages (1 ... kMaxStages) of the group in place over n samples of the four lanes; blend
    // false skips the blend (every blend factor is 1).
    void (*sectionChain)(float* const* lanes, SectionGroup& group, int stages, bool blend, int n);
    // One signal through count sections (1 ... 4) in series, in direct form I with 64-bit state (x1 x2 y1
    // y2 per section); in and out may be the same.
    void (*cascade)(const DigitalSection* sections, double (*state)[4], int count, const float* in, float* out, int n);
    // Two signals through their own sections (count 1 ... 4 each) side by side in one pass.
    void (*cascadePair)(const DigitalSection* sectionsA, double (*stateA)[4], const DigitalSection* sectionsB,
        double (*stateB)[4], int count, const float* inA, const float* inB, float* outA, float* outB, int n);
    // The unnormalised 16-point Hadamard transform of 16 signals (butterflies s = a + b, d = b - a,
    // the widest stage first); out may not alias in.
    void (*hadamard16)(const float* const* in, float* const* out, int n);
    // Linear interpolation in a ring of mask + 1 samples followed by a guard repeating its start:
    // with d = clamp(delays[i], lo, hi), w = floor(d) and p = (base + i - w - 1) & mask,
    // out[i] = memory[p + 1] + (memory[p] - memory[p + 1]) (d - w).
    // Copies n samples and reports what it saw: kLoud when any |x| > silence or any x is not finite,
    // kNonFinite when any x is not finite (the copy then holds them as they are).
    int (*checkedCopy)(float* out, const float* in, int n, float silence);
    void (*interpolatedRead)(
        const float* memory, int mask, int base, const float* delays, float lo, float hi, float* out, int n);
};

// The kernels for this CPU.
const BlockKernels& blockKernels();
// The baseline kernels, and the AVX2 ones (null when this CPU or build has none): for tests.
const BlockKernels& baselineBlockKernels();
const BlockKernels* avx2BlockKernels();
// True when the AVX2 kernels are in use.
bool blockKernelsUseAvx2();

} // namespace rv
