#pragma once

#include <cstdint>

#include "support/Property.h"

// A smooth random zig-zag between a lower and an upper bound: segments of random length (0.8 to 1.8
// periods of the rate) alternate between falling and rising to random targets, joined by smoothstep
// (or linear) interpolation. Drives the delay and amplitude modulation of the modulated delay lines.
//
// [audio-thread] render(); the settings are plain properties read at each new segment.
class RandomModulator
{
public:
    enum class InterpolationMode : int
    {
        Linear = 0,
        Smoothstep = 1,
    };

    // Seeds the 24-bit noise register from the C library's rand().
    RandomModulator();

    Property<InterpolationMode> interpolationMode { nullptr, InterpolationMode::Smoothstep };
    Property<float> upperBound { nullptr, 1.0f };
    Property<float> largestRise { nullptr, 0.0f };
    Property<float> lowerBound { nullptr, 0.0f };
    Property<float> largestFall { nullptr, 0.0f };
    // Phase increment per sample (frequency / sample rate).
    Property<float> rate { nullptr, 0.0f };

    // Writes count values.
    void render(float* destination, int count);
    // The next value (the same sequence as render()).
    float next()
    {
        if (phase_ >= 1.0)
            newSegment();
        const double p = phase_;
        const double s = interpolationMode.value() == InterpolationMode::Smoothstep ? (3.0 - 2.0 * p) * p * p : p;
        phase_ += increment_;
        return static_cast<float>(start_ + delta_ * s);
    }
    // Restarts at a random phase in [1, 2): the next value starts a new segment.
    void restart();
    // True when the output can move: the bounds differ or the current segment moves.
    bool isActive() const { return upperBound.value() != lowerBound.value() || delta_ != 0.0; }

    // A uniform number in [0, 1) from the noise register.
    double uniform();
    std::uint32_t state() const { return state_; }
    void seed(std::uint32_t state) { state_ = (state & 0xFFFFFFu) != 0 ? (state & 0xFFFFFFu) : 1u; }

private:
    void newSegment();
    void startSegment();

    double increment_ = 0.0;
    double start_ = 0.0;
    std::uint32_t state_ = 1;
    double phase_ = 1.0;
    double delta_ = 0.0;
    bool firstSegment_ = true;
};
