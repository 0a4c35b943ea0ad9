/*
 * Fills a power-of-two delay memory with the input once per block, after replacing non-finite
 * samples, and forms each of the eight outputs as a weighted sum of delayed reads from it.
 * generateTaps fixes each tap's time, sign and amplitude from a seeded register. updateGains turns
 * those into gains using the length and fade controls. Any property change marks the gains stale,
 * so produceAll recomputes them before its next block. The heard gains then glide to the new ones
 * over 50 ms, except at a marked position where they switch at once.
 */
#include "reverb/EarlyReflectionSimulator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "reverb/BlockKernels.h"
#include "support/ChangeEpsilon.h"
#include "wave/Environment.h"

using support::kChangeEpsilon;

namespace rv {

namespace {
constexpr std::uint32_t kRegisterFeedback = 0x11D872B; // taps of the 24-bit Galois register
constexpr std::uint32_t kHalfRange = 8388608; // 2^23
constexpr double kInv2p24 = 1.0 / 16777216.0;
constexpr double kInv2p25 = 1.0 / 33554432.0;
constexpr float kGlideSeconds = 0.05f;

// One register step: shift left and, when bit 23 was set, XOR in the feedback taps; every caller
// masks the result back to 24 bits.
std::uint32_t step(std::uint32_t c)
{
    return (c << 1) ^ ((c & 0x800000u) != 0 ? kRegisterFeedback : 0u);
}
} // namespace

// Starts with room for 0.2 s of delay, matching the 200 ms maximum length; reset derives the size
// again from length.maximum().
EarlyReflectionSimulator::EarlyReflectionSimulator(wave::Environment* env)
    : wave::MultiProducer(env, kOutputs)
    , length(this, 0.1f, kMaxLengthMs, kMaxLengthMs)
    , fadeStart(this, 0.0f, 1.0f, 0.0f)
    , fadeFactor(this, 0.0f, 1.0f, 0.0f)
    , maxDelay_(static_cast<int>(0.2f * env->sampleRate()))
{
    output(0).makeStateful();
    resizeMemory(maxDelay_);
}

// The size is the smallest power of two not below maxDelay plus the largest block, so positions
// wrap with a mask and a read of one block from up to maxDelay back stays inside the doubled
// memory; e.g. 9600 + 512 gives 16384.
void EarlyReflectionSimulator::resizeMemory(int maxDelay)
{
    maxDelay_ = std::max(maxDelay, 0);
    int size = 1;
    while (size < maxDelay_ + environment()->maxBlockSize())
        size <<= 1;
    memory_.resize(0);
    memory_.resize(2 * size);
    size_ = size;
    writePosition_ = 0;
}

void EarlyReflectionSimulator::clearMemory()
{
    std::fill(memory_.data(), memory_.data() + 2 * size_, 0.0f);
    writePosition_ = 0;
}

// e.g. 200 ms at 48 kHz gives 9600 samples (truncated).
int EarlyReflectionSimulator::maxDelaySamples() const
{
    return static_cast<int>(length.maximum() * 0.001f * environment()->sampleRate());
}

void EarlyReflectionSimulator::generateTaps(std::int32_t seed)
{
    const std::int64_t a = std::llabs(static_cast<std::int64_t>(seed));
    // The start value lies in 1 … 16777215, so no seed starts the register at zero; one register
    // runs on through all outputs.
    std::uint32_t c = static_cast<std::uint32_t>(((a + 1) * 97648371LL) % 16777215LL + 1);
    const double spacing = 2.0 * length.value() / kTapsPerOutput;
    const double sr = environment()->sampleRate();
    for (int o = 0; o < kOutputs; ++o) {
        double t = 0.0;
        for (int k = 0; k < kTapsPerOutput; ++k) {
            const bool negative = (c & 0x400u) != 0; // bit 10 before the first step
            c = step(c) & 0xFFFFFFu;
            // u = c / 2^24 lies in [0, 1), so each gap averages spacing / 2 = L / 32 and the 32
            // taps of an output span about L on average.
            const double u = (static_cast<double>(c) - kHalfRange) * kInv2p24 + 0.5;
            t += u * spacing;
            c = step(c) & 0xFFFFFFu;
            // e lies in [-0.25, 0.25), so the amplitude's magnitude is in [0.25, 0.5).
            const double e = (static_cast<double>(c) - kHalfRange) * kInv2p25;
            Tap& tp = taps_[tapIndex(o, k)];
            tp.time = static_cast<float>(t);
            tp.amplitude = static_cast<float>(negative ? (-0.75 - e) * 0.5 : (0.75 + e) * 0.5);
            // Delays are clamped to the memory's reach.
            tp.delay = std::min(maxDelay_, static_cast<int>(sr * tp.time * 0.001));
        }
    }
    gainsValid_ = false;
}

void EarlyReflectionSimulator::updateGains()
{
    const float L = length.value();
    const float h = fadeStart.value();
    const float F = fadeFactor.value();
    // The fade applies only when fadeStart is not 0 and fadeFactor is not 1.
    const bool fade = std::fabs(h) > kChangeEpsilon && std::fabs(F - 1.0f) > kChangeEpsilon;
    highest_ = -1;
    for (int o = 0; o < kOutputs; ++o)
        for (int k = 0; k < kTapsPerOutput; ++k) {
            Tap& tp = taps_[tapIndex(o, k)];
            if (tp.time >= L) {
                tp.gain = 0.0f;
                continue;
            }
            // One maximum over all outputs: produceAll can stop its tap loop here.
            highest_ = std::max(highest_, k);
            // Taps before (1 - h) L keep their amplitude; later ones are scaled by F^((t - (1 - h)
            // L) / L); e.g. L = 100, h = 0.5, F = 0.25: a tap at 75 ms gets 0.25^0.25 ≈ 0.71.
            tp.gain = fade ? tp.amplitude * std::pow(F, std::max(tp.time - (1.0f - h) * L, 0.0f) / L) : tp.amplitude;
        }
    gainsValid_ = true;
}

void EarlyReflectionSimulator::reset()
{
    const int maxDelay = maxDelaySamples();
    // Only a changed maximum in samples resizes the memory and clamps the delays again from the
    // stored times; the memory is cleared either way.
    if (maxDelay != maxDelay_) {
        resizeMemory(maxDelay);
        const double sr = environment()->sampleRate();
        for (int i = 0; i < kOutputs * kTapsPerOutput; ++i)
            taps_[static_cast<size_t>(i)].delay
                = std::min(maxDelay, static_cast<int>(sr * taps_[static_cast<size_t>(i)].time * 0.001));
    }
    clearMemory();
}

void EarlyReflectionSimulator::produceAll(wave::Block** blocks, int count, int)
{
    wave::Environment& env = *environment();
    // A block that does not continue from the last one's end, or a hard reset, clears old echoes.
    if (lastEnd_ != env.totalPosition() || env.hardResetHere())
        clearMemory();
    lastEnd_ = env.totalPosition() + count;
    if (!gainsValid_) {
        if (glideLeft_ > 0) {
            // A change during a glide starts from where the glide is now.
            const float w = 1.0f - static_cast<float>(glideLeft_) / static_cast<float>(glideLength_);
            for (auto& t : taps_)
                t.heard += (t.gain - t.heard) * w;
        }
        updateGains();
        const bool jump = env.markPosition() == env.totalPosition();
        // A marked position switches the gains at once; otherwise they glide over 50 ms (at least
        // one sample), e.g. 2400 samples at 48 kHz.
        glideLength_ = glideLeft_ = jump ? 0 : std::max(1, static_cast<int>(env.sampleRate() * kGlideSeconds));
        if (jump)
            for (auto& t : taps_)
                t.heard = t.gain;
    }

    // Write the input first, so a tap of delay 0 reads the current input.
    const wave::Block& in = output(0).fetchFrom(input_, count);
    float* mem = memory_.data();
    const int mask = size_ - 1;
    for (int i = 0; i < count; ++i) {
        const float v = in.isConstant() ? in[0] : in[i];
        // Non-finite input is stored as 0, so it never enters the memory.
        const float x = std::isfinite(v) ? v : 0.0f;
        const int p = (writePosition_ + i) & mask;
        mem[p] = x;
        mem[p + size_] = x;
    }
    const int start = writePosition_;
    writePosition_ = (writePosition_ + count) & mask;

    const rv::BlockKernels& kernels = rv::blockKernels();
    const float* sources[kTapsPerOutput];
    float gains[kTapsPerOutput];
    float targets[kTapsPerOutput];
    const bool gliding = glideLeft_ > 0;
    // During a glide the output is the mix of the block at the old and at the new gains, weighted
    // linearly over the glide; the heard gains then move on by this block's share.
    const int run = std::min(count, glideLeft_);
    // e.g. glideLength 2400 with 1800 left gives w0 = 0.25 and dw ≈ 0.000417; the weight reaches
    // about 0.46 by the end of a 512-sample block.
    const float w0 = gliding ? 1.0f - static_cast<float>(glideLeft_) / static_cast<float>(glideLength_) : 1.0f;
    const float dw = gliding ? 1.0f / static_cast<float>(glideLength_) : 0.0f;
    float* tmp = env.scratchBlock(0).data();
    for (int o = 0; o < kOutputs; ++o) {
        float* out = blocks[o]->data();
        blocks[o]->setConstant(false);
        int used = 0;
        // While gliding, every tap is visited, since a tap the new length silences may still be
        // heard; with highest_ at -1 and no glide, no tap runs and the output is zero.
        for (int k = 0; k <= std::max(highest_, gliding ? kTapsPerOutput - 1 : highest_); ++k) {
            Tap& tp = taps_[tapIndex(o, k)];
            if (!gliding)
                tp.heard = tp.gain;
            if (tp.gain == 0.0f && tp.heard == 0.0f)
                continue;
            // The doubled memory lets this read run count samples without wrapping.
            sources[used] = mem + ((start - tp.delay) & mask);
            gains[used] = tp.heard;
            targets[used] = tp.gain;
            ++used;
        }
        if (used == 0) {
            std::fill(out, out + count, 0.0f);
            continue;
        }
        if (!gliding) {
            kernels.weightedSum(out, sources, gains, used, count);
            continue;
        }
        // From the start gains (heard) towards the targets.
        kernels.weightedSum(out, sources, gains, used, count);
        kernels.weightedSum(tmp, sources, targets, used, count);
        for (int i = 0; i < count; ++i) {
            // Samples after the glide's end take the new gains fully.
            const float w = i < run ? w0 + dw * static_cast<float>(i) : 1.0f;
            out[i] += (tmp[i] - out[i]) * w;
        }
    }
    if (gliding) {
        glideLeft_ -= run;
        // Once the glide ends, the heard gains snap to their targets, so later blocks take the
        // plain path.
        if (glideLeft_ == 0)
            for (auto& t : taps_)
                t.heard = t.gain;
    }
}

} // namespace rv
