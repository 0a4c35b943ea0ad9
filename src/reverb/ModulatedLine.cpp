/*
 * Runs one delay line as a power-of-two ring buffer followed by a guard tail. It is written block
 * by block and read at a whole-sample base delay, or at per-sample fractional delays while the
 * modulator is active. resetForRate sizes the memory from the maximum delay and the block size,
 * then clears. write copies a block in, screens it for loud or non-finite samples and mirrors the
 * start of the ring into the guard. read asks the head switch for the base delay, reads the
 * current head and, during a fade, the old one, then mixes them. written_ counts stored samples so
 * that reads reaching past it return zero.
 */
#include "reverb/ModulatedLine.h"

#include <algorithm>
#include <cmath>

#include "reverb/BlockKernels.h"
#include "wave/Environment.h"
#include "wave/Prefetch.h"

namespace rv {

ModulatedLine::ModulatedLine(wave::Environment* env, float maxDelayMs, std::uint32_t seed)
    : environment_(env)
    , modulator_(seed)
    , maxDelayMs_(maxDelayMs)
    , delayMs_(maxDelayMs)
{
    resetForRate();
}

void ModulatedLine::setMaxDelayMs(float ms)
{
    // A negative maximum becomes 0. The delay and the depth are pulled down so they never exceed
    // the new maximum.
    maxDelayMs_ = std::max(ms, 0.0f);
    delayMs_ = std::min(delayMs_, maxDelayMs_);
    depthMs_ = std::min(depthMs_, maxDelayMs_);
    resetForRate();
}

void ModulatedLine::setModulation(float depthMs, float rateHz)
{
    depthMs_ = std::clamp(depthMs, 0.0f, maxDelayMs_);
    rateHz_ = std::clamp(rateHz, 0.0f, 10.0f);
    configureModulator();
}

void ModulatedLine::configureModulator()
{
    const float sr = environment_->sampleRate();
    // Depth goes from ms to samples and rate from Hz to cycles per sample. At 48 kHz, 2 ms becomes
    // 96 samples and 1 Hz becomes 1/48000.
    modulator_.configure(0.0f, depthMs_ * 0.001f * sr, rateHz_ / sr);
}

void ModulatedLine::resetForRate()
{
    // For example, 100 ms at 48 kHz gives 4800 + 2 = 4802 samples.
    const int maxDelay = static_cast<int>(maxDelayMs_ * 0.001f * environment_->sampleRate()) + 2;
    int size = 1;
    // With maxDelay 4802 and a 512-sample block, the ring must hold 5318 samples, so size becomes
    // 8192 and mask 8191.
    while (size < maxDelay + environment_->maxBlockSize() + 2)
        size <<= 1;
    const int guard = environment_->maxBlockSize() + 1;
    // The buffer is reallocated only when the size or the guard changes. Otherwise it is kept, and
    // clear just forgets its contents through written_.
    if (size != size_ || guard != guard_) {
        memory_.resize(0);
        memory_.resize(size + guard);
        size_ = size;
        mask_ = size - 1;
        guard_ = guard;
    }
    maxDelay_ = maxDelay;
    clear();
}

void ModulatedLine::clear()
{
    writePosition_ = 0;
    written_ = 0; // older samples read as 0 without touching the memory
    head_.reset();
    configureModulator();
    modulator_.clear();
}

float ModulatedLine::shortestDelaySamples() const
{
    // For example, a 50 ms delay with 2 ms depth at 48 kHz gives 48 × 48 = 2304 samples.
    return (delayMs_ - depthMs_) * 0.001f * environment_->sampleRate();
}

bool ModulatedLine::write(const float* in, int count, float silence)
{
    float* mem = memory_.data();
    const BlockKernels& kernels = blockKernels();
    // first counts the samples that fit before the ring wraps. With size 8192, writePosition_ 8000
    // and count 512, first is 192 and the other 320 go to the start.
    const int first = std::min(count, size_ - writePosition_);
    int seen = kernels.checkedCopy(mem + writePosition_, in, first, silence);
    if (first < count)
        seen |= kernels.checkedCopy(mem, in + first, count - first, silence);
    // The rescan happens only when a non-finite sample was seen. Positions are masked, so the
    // wrapped part is covered too.
    if ((seen & BlockKernels::kNonFinite) != 0)
        for (int i = 0; i < count; ++i) {
            const int p = (writePosition_ + i) & mask_;
            mem[p] = std::isfinite(mem[p]) ? mem[p] : 0.0f; // nothing non-finite stays in a loop
        }
    // The guard after the end repeats the start of the ring.
    if (writePosition_ < guard_)
        std::copy(mem + writePosition_, mem + std::min(guard_, writePosition_ + first), mem + size_ + writePosition_);
    // Samples that wrapped to the start are mirrored into the guard as well, up to guard_ of them.
    if (first < count)
        std::copy(mem, mem + std::min(guard_, count - first), mem + size_);
    writePosition_ = (writePosition_ + count) & mask_;
    // written_ saturates at size_, after which every age inside the ring counts as written.
    written_ = std::min(written_ + count, size_);
    // The prefetch covers the next block's write area and is capped at the end of the guard.
    wave::prefetchSamples(
        mem + writePosition_, std::min(count, size_ + guard_ - writePosition_), true); // the next block
    return (seen & BlockKernels::kLoud) != 0;
}

void ModulatedLine::readWhole(int d, float* out, int count, int pending) const
{
    // The delay is kept between pending and maxDelay_, so a read never reaches samples of this
    // cycle that are not written yet.
    d = std::clamp(d, pending, std::max(pending, maxDelay_));
    // Output i reads the sample d before input sample i; input i sits at age (count - pending - i).
    const int oldestAge = d + count - pending;
    // With writePosition_ 100, d 10, count 64 and pending 0, oldestAge is 74 and start is 26.
    // Output 63 then reads position 89, which is age 11. A start near the end runs on into the
    // guard.
    const int start = (writePosition_ - oldestAge) & mask_;
    const float* src = memory_.data() + start;
    // If even the oldest sample is written, every sample of the block is, and a plain copy serves.
    if (oldestAge <= written_) {
        std::copy(src, src + count, out);
        return;
    }
    for (int i = 0; i < count; ++i)
        out[i] = oldestAge - i <= written_ ? src[i] : 0.0f;
}

void ModulatedLine::readLinear(const float* delays, float* out, int count, int pending) const
{
    const float lo = static_cast<float>(pending);
    // hi stops at maxDelay_ - 1, so the older neighbour at whole + 1 stays within maxDelay_.
    const float hi = static_cast<float>(std::max(pending, maxDelay_ - 1));
    const float* mem = memory_.data();
    const int base = writePosition_ - count + pending; // the position of input sample 0
    // Every read lies within the written memory when the oldest possible one does.
    const bool allWritten = count - pending + static_cast<int>(hi) + 1 <= written_;
    if (allWritten) {
        blockKernels().interpolatedRead(mem, mask_, base, delays, lo, hi, out, count);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const float d = std::clamp(delays[i], lo, hi);
        const int whole = static_cast<int>(d);
        const float f = d - static_cast<float>(whole);
        // p is the older neighbour. The newer one at p + 1 may be index size_, which the guard
        // mirrors from position 0.
        const int p = (base + i - whole - 1) & mask_;
        const int ageNewer = count - pending - i + whole;
        const float newer = ageNewer <= written_ ? mem[p + 1] : 0.0f;
        const float older = ageNewer + 1 <= written_ ? mem[p] : 0.0f;
        // With f = 0.25 the result is 0.75 of the newer sample plus 0.25 of the older one.
        out[i] = newer + (older - newer) * f;
    }
}

void ModulatedLine::read(float* out, int count, int pending, float* mod, float* delays, float* old)
{
    const float sr = environment_->sampleRate();
    // The base delay is truncated to whole samples; for example, 10.7 ms at 48 kHz is 513.6, which
    // becomes 513.
    const int whole = static_cast<int>(delayMs_ * 0.001f * sr);
    head_.request(whole, sr);
    const bool fading = head_.fading();
    if (!modulator_.isActive()) {
        readWhole(head_.currentDelay, out, count, pending);
        if (fading)
            readWhole(head_.oldDelay, old, count, pending);
    } else {
        modulator_.render(mod, count);
        const float current = static_cast<float>(head_.currentDelay);
        // Modulation only shortens the delay. readLinear then clamps each delay into [pending,
        // maxDelay_ - 1].
        for (int i = 0; i < count; ++i)
            delays[i] = current - mod[i];
        readLinear(delays, out, count, pending);
        if (fading) {
            const float previous = static_cast<float>(head_.oldDelay);
            for (int i = 0; i < count; ++i)
                delays[i] = previous - mod[i];
            readLinear(delays, old, count, pending);
        }
    }
    // The next block reads from count samples further on.
    if (count > 0) {
        // delays holds the last head read, which is the old head during a fade. Without
        // modulation, the current whole delay is used instead.
        const int nearest
            = modulator_.isActive() ? static_cast<int>(std::max(0.0f, delays[count - 1])) : head_.currentDelay;
        const int next = (writePosition_ + pending - nearest - 1) & mask_;
        wave::prefetchSamples(memory_.data() + next, std::min(count + 2, size_ + guard_ - next), false);
    }
    if (fading)
        head_.mix(old, out, count);
}

} // namespace rv
