#pragma once

#include <cstdint>

#include "support/Property.h"

namespace wave {

// A smooth random zig-zag between a lower and an upper bound: segments of random length (0.8 to 1.8
// periods of the rate) alternate between falling and rising to random targets, joined by smoothstep
// (or linear) interpolation. Randomness from a 24-bit Galois shift register. Drives the delay and
// amplitude modulation of the modulated delay lines of the framework and of the reverb.
//
// [audio-thread] render(), next(), configure(); the settings are plain properties read at each new
// segment.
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
    // Seeds the register from seed (scrambled): repeatable modulation, different for each seed.
    explicit RandomModulator(std::uint32_t seed);

    support::Property<InterpolationMode> interpolationMode { nullptr, InterpolationMode::Smoothstep };
    support::Property<float> upperBound { nullptr, 1.0f };
    support::Property<float> largestRise { nullptr, 0.0f };
    support::Property<float> lowerBound { nullptr, 0.0f };
    support::Property<float> largestFall { nullptr, 0.0f };
    // Phase increment per sample (frequency / sample rate).
    support::Property<float> rate { nullptr, 0.0f };

    // Sets the bounds (largest rise and fall become their spread) and the rate, gliding from the
    // current value: a new segment starts where the value is now, so a change of depth or rate never
    // makes the output jump.
    void configure(float lower, float upper, float rate);

    // Writes count values.
    void render(float* destination, int count);
    // The next value (the same sequence as render()).
    float next()
    {
        float v;
        render(&v, 1);
        return v;
    }
    // Restarts at a random phase in [1, 2): the next value starts a new segment, from the current
    // value (brought into the bounds) at phase 0, so a modulation switched on while it sounds moves
    // off smoothly.
    void restart();
    // Back to the lower bound, then restart.
    void clear();
    // True when the output can move: the bounds differ or the current segment moves.
    bool isActive() const { return upperBound.value() != lowerBound.value() || delta_ != 0.0f; }

    // A uniform number in [0, 1) from the noise register.
    float uniform();
    std::uint32_t state() const { return state_; }
    void seed(std::uint32_t state) { state_ = (state & 0xFFFFFFu) != 0 ? (state & 0xFFFFFFu) : 1u; }

private:
    void newSegment();
    float current() const;

    float increment_ = 0.0f;
    float start_ = 0.0f;
    float delta_ = 0.0f;
    double phase_ = 1.0;
    std::uint32_t state_ = 1;
    bool first_ = true;
};

} // namespace wave
