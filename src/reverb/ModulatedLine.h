#pragma once
// One delay line of a feedback network: a ring buffer read at a base delay, optionally shortened
// per sample by a smooth random modulation (read with linear interpolation), with a 200 ms head
// switch whenever the whole-sample base delay changes.

#include <cstdint>

#include "wave/AlignedBuffer.h"
#include "wave/HeadSwitch.h"
#include "wave/RandomModulator.h"

namespace wave {
class Environment;
}

namespace rv {

class ModulatedLine
{
public:
    // [main-thread]
    ModulatedLine(wave::Environment* environment, float maxDelayMs, std::uint32_t seed);

    void setMaxDelayMs(float ms);
    float maxDelayMs() const { return maxDelayMs_; }
    void setDelayMs(float ms) { delayMs_ = ms; }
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

    wave::Environment* environment_;
    // The ring of size samples followed by a guard that repeats its first samples, one block and one
    // more, so every read is contiguous; samples older than the written count read as 0.
    wave::AlignedBuffer<float> memory_;
    int size_ = 0;
    int guard_ = 0;
    int mask_ = 0;
    int maxDelay_ = 0;
    int writePosition_ = 0;
    int written_ = 0;
    wave::HeadSwitch head_; // of the whole-sample base delay
    wave::RandomModulator modulator_;
    float maxDelayMs_;
    float delayMs_ = 0.0f;
    float depthMs_ = 0.0f;
    float rateHz_ = 1.0f;
};

} // namespace rv
