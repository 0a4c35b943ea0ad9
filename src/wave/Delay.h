#pragma once

#include <cstdint>

#include "wave/AbstractDelay.h"
#include "wave/AlignedBuffer.h"
#include "wave/Component.h"
#include "wave/DynamicMaxBlockSizeListener.h"

namespace wave {

// The ring buffer under every delay of the system. Its size is a power of two, at least the maximum
// delay plus the maximum block size, so wrapping is a mask. Memory that was never written since the
// last clear reads as the fill value (0), which makes clearing cheap: only the written count is reset.
//
// Non-finite input samples are written as 0, so a NaN or infinity never stays in the memory (or
// circulates in a feedback loop) once the input is finite again.
//
// [audio-thread] unless noted.
class Delay : public AbstractDelay, public DynamicMaxBlockSizeListener, public Component
{
public:
    // [main-thread] maxDelay in samples (clamped to at least 0).
    Delay(Environment* environment, int maxDelay);
    Delay(const Delay&) = delete;
    Delay& operator=(const Delay&) = delete;
    ~Delay() override;

    // Appends count samples at the write position.
    void write(const float* source, int count);

    // AbstractDelay. Whole delays are clamped into [minimumDelay, maxDelay], fractional ones into
    // [minimumDelay, maxDelay].
    void readWhole(int delay, float* destination, int count) override;
    void readLinear(const float* delays, float* destination, int count) override;
    void readAllPass(const float* delays, float* destination, int count) override;
    // All-pass read with a caller-kept interpolator state (a second read head on the same memory).
    void readAllPass(const float* delays, float* destination, int count, float& previousOutput);

    // Reads for a feedback loop, before this cycle's count samples are written: the read reference is
    // the position the next write starts at, and delays below one block are raised to count.
    void setPendingWrite(int pending) { pending_ = pending; }

    // Forgets everything written (cheap: no memory is touched but one sample).
    void clear();
    // [main-thread, or audio-thread when the size does not change] New maximum delay in samples; the
    // ring grows or shrinks only when its power-of-two size changes. Contents are cleared.
    void setMaxDelay(int maxDelay);
    // Keeps the contents (the newest samples) when the ring must grow for a larger block size.
    void maxBlockSizeChanged() override;

    int maxDelay() const { return maxDelay_; }
    int size() const { return size_; }
    // True when a non-finite sample was replaced since the last call.
    bool takeNonFiniteFlag()
    {
        const bool f = sawNonFinite_;
        sawNonFinite_ = false;
        return f;
    }

private:
    static int ringSizeFor(int maxDelay, int maxBlockSize);
    // Sample at age samples before the write position, 0 when never written (age 1 is the newest).
    float sampleAtAge(int age) const { return age >= 1 && age <= written_ ? ring_[(writePos_ - age) & mask_] : fill_; }

    AlignedBuffer<float> ring_;
    int size_ = 0;
    int mask_ = 0;
    int maxDelay_ = 0;
    int writePos_ = 0;
    int written_ = 0;
    float fill_ = 0.0f;
    float allPassPrevious_ = 0.0f;
    int pending_ = 0;
    bool sawNonFinite_ = false;
};

} // namespace wave
