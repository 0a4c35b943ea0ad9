#pragma once
// A section inside a feedback loop (a first-order fixed-corner high shelf, magnitude-matched, or a
// first-order all-pass), in 64-bit state, with ramped frequency and gain targets. Redesigned once per block while a
// target moves; two sections with equal targets may share one design (a linked partner).

#include "reverb/FeedbackDelayNetwork.h"
#include "wave/FloatParameter.h"

namespace rv {

class LoopSection : public FeedbackDelayNetwork::LoopFilter
{
public:
    enum class Kind
    {
        HighShelf, // (1 + g s)/(1 + s) at the corner, gains below 0.05 dB designed at +-0.01 dB at least
        AllPass, // (s - 1)/(s + 1), optionally inverted
    };

    LoopSection(wave::Environment* environment, Kind kind);

    wave::FloatParameter frequency; // octaves above 1 Hz
    wave::FloatParameter gainDb;
    bool invert = false;
    bool enabled = true;

    bool prepare(int count, Section& section) override;

private:
    void design(float frequency, float gainDb);

    wave::Environment* environment_;
    Kind kind_;
    Section section_;
    float lastFrequency_ = -1.0f, lastGain_ = 0.0f;
    bool lastInvert_ = false;
    float lastRate_ = 0.0f;
};

} // namespace rv
