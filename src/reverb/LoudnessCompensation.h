#pragma once
// The post EQ's loudness compensation: a gain that keeps the perceived level of the wet signal
// roughly constant whatever the bands do. Each enabled band's analog magnitude is evaluated on a
// 512-point grid from 20 Hz to about 19.7 kHz; the weighted mean of the cascade's magnitude gives
// the level, and the compensation gain is its inverse, limited to +-6 dB.

#include <array>

#include "wave/AnalogFilterPrototype.h"

namespace rv {

class LoudnessCompensation
{
public:
    static constexpr int kGridPoints = 512;
    static constexpr int kBands = 6;
    static constexpr float kMinGain = 0.5011872f; // -6 dB
    static constexpr float kMaxGain = 1.9952623f; // +6 dB

    explicit LoudnessCompensation(double sampleRate = 48000.0);

    // Rebuilds the grid and every enabled band's curve when the rate changed. True when it did.
    bool setSampleRate(double sampleRate);
    // Sets one band (a disabled band counts as flat) and recomputes the gain.
    void setBand(int band, bool enabled, wave::AnalogFilterPrototype::Shape shape, float slope, float frequencyOctaves,
        float gainDb, float q);
    // The linear compensation gain, 1 with every band off.
    float gain() const { return gain_; }

private:
    struct Band
    {
        bool enabled = false;
        wave::AnalogFilterPrototype::Shape shape = wave::AnalogFilterPrototype::Shape::Bell;
        float slope = 1.0f, frequency = 10.0f, gainDb = 0.0f, q = 1.0f;
    };
    void rebuildGrid();
    void computeCurve(int band);
    void update();

    double sampleRate_ = 0.0;
    float gain_ = 1.0f;
    std::array<float, kGridPoints> gridHz_ {};
    std::array<float, kGridPoints> weights_ {};
    std::array<std::array<float, kGridPoints>, kBands> curves_ {};
    std::array<Band, kBands> bands_ {};
};

} // namespace rv
