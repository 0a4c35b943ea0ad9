#pragma once
// One delay line of a feedback network: a ring buffer read at a base delay, optionally shortened
// per sample by a smooth random modulation (read with linear interpolation), with a 200 ms head
// switch whenever the whole-sample base delay changes.

#include <cstdint>

#include "wave/AlignedBuffer.h"

namespace wave {
class Environment;
}

namespace rv {

// A smooth random zig-zag between a lower and an upper bound: segments of random length and height
// joined by a smoothstep. Randomness from a 24-bit Galois shift register, seeded by the owner.
class RandomModulator
{
public:
    explicit RandomModulator(std::uint32_t seed);

    // Bounds and rate (phase increment per sample). Largest rise and fall equal the bound spread.
    void configure(float lower, float upper, float rate);
    bool isActive() const { return upper_ != lower_ || delta_ != 0.0f; }
    // Restarts at a random phase in [1, 2), so the next sample starts a new segment.
    void restart();
    // Back to the lower bound, then restart.
    void clear();
    // [audio-thread]
    void render(float* out, int count);

private:
    float uniform();
    void newSegment();

    float lower_ = 0.0f, upper_ = 0.0f, rise_ = 0.0f, fall_ = 0.0f, rate_ = 0.0f;
    float increment_ = 0.0f;
    float start_ = 0.0f;
    float delta_ = 0.0f;
    double phase_ = 1.0;
    std::uint32_t state_;
    bool first_ = true;
};

class ModulatedLine
{
public:
    // [main-thread]
    ModulatedLine(wave::Environment* environment, float maxDelayMs, std::uint32_t seed);

    void setMaxDelayMs(float ms);
    float maxDelayMs() const { return maxDelayMs_; }
    void setDelayMs(float ms) { delayMs_ = ms; }
    float delayMs() const { return delayMs_; }
    // Depth in ms and rate in Hz of the delay modulation.
    void setModulation(float depthMs, float rateHz);
    float depthMs() const { return depthMs_; }
    float rateHz() const { return rateHz_; }

    // [audio-thread] Reads count samples; pending = samples of this cycle not yet written.
    void read(float* out, int count, int pending, float* scratchA, float* scratchB, float* scratchC);
    // Non-finite samples are stored as 0. True when any sample is louder than silence or not finite.
    bool write(const float* in, int count, float silence);
    void clear();
    // [main-thread or audio-thread after a sample-rate change] Resizes for the current rate.
    void resetForRate();
    // Shortest effective delay in samples (base minus modulation depth).
    float shortestDelaySamples() const;

private:
    void configureModulator();
    // Whole-sample read at delay d of count samples (d >= pending).
    void readWhole(int d, float* out, int count, int pending) const;
    // Linear interpolation at per-sample delays (each >= pending).
    void readLinear(const float* delays, float* out, int count, int pending) const;
    void requestDelay(int whole);

    wave::Environment* environment_;
    // The ring of size samples followed by a guard that repeats its first samples, one block and one
    // more, so every read is contiguous; samples older than the written count read as 0.
    AlignedBuffer<float> memory_;
    int size_ = 0;
    int guard_ = 0;
    int mask_ = 0;
    int maxDelay_ = 0;
    int writePosition_ = 0;
    int written_ = 0;
    // Head switch of the whole-sample base delay: 200 ms linear crossfade from the old delay.
    int oldDelay_ = 0;
    int currentDelay_ = 0;
    int fadePosition_ = 0;
    int fadeLength_ = 0;
    bool firstRead_ = true;
    RandomModulator modulator_;
    float maxDelayMs_;
    float delayMs_ = 0.0f;
    float depthMs_ = 0.0f;
    float rateHz_ = 1.0f;
};

} // namespace rv
