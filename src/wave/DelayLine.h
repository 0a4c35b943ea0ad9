#pragma once

#include "support/Property.h"
#include "support/PropertyOwner.h"
#include "wave/DelayLineBase.h"
#include "wave/FloatParameterBus.h"

namespace wave {

// A general delay stage whose delay time is a control signal (ramped or any producer), read in one of
// four ways (ReadType). With smoothing on, the delay time passes a two-pole low-pass before it is read,
// so fast changes glide like a tape.
class DelayLine : public DelayLineBase, public support::PropertyOwner
{
public:
    enum class DelayInterpretation : int
    {
        Milliseconds = 0, // delay in samples = value * sample rate * 0.001, truncated
        Samples = 1, // rounded to nearest
    };

    enum class ReadType : int
    {
        Linear = 0, // per-sample delays, linear interpolation
        TwoHeads = 1, // two whole-sample heads crossfaded over 85 ms when the delay changes
        SwitchedWhole = 2, // whole-sample delay with a 200 ms linear crossfade when it changes
        AllPass = 3, // per-sample delays, all-pass interpolation
    };

    static constexpr float kTwoHeadSeconds = 0.085f;
    static constexpr float kDefaultSmootherHz = 5.0f;

    // [main-thread]
    DelayLine(wave::Environment* environment, float maxDelayMs);

    FloatParameterBus delayTime;
    support::Property<DelayInterpretation> delayInterpretation { this, DelayInterpretation::Milliseconds };
    support::Property<ReadType> readType { this, ReadType::Linear };
    support::Property<bool> smoothing { this, true };
    // Cutoff of the delay-time smoother in Hz.
    support::Property<float> smootherFrequency { this, kDefaultSmootherHz };

    void propertyChanged(support::AbstractProperty* property) override;
    void reset() override;
    void setMaxDelay(float maxDelayMs) override;
    void filter(const wave::Block& input, wave::Block& output, int count, int flags) override;

    // Recomputes the smoother coefficient from its frequency and the sample rate.
    virtual void recomputeSmoother();

private:
    float toSamples(float value) const;
    int wholeSamples(float value) const;
    void readTwoHeads(const float* delays, float* destination, int count);
    void updateDelayRange();

    // Delay-time smoother: two-pole state-variable low-pass, damping 2.
    double smootherG_ = 0.0;
    double smootherValue_ = 0.0;
    double smootherVelocity_ = 0.0;
    bool smootherFirstRun_ = true;

    // Two-head crossfade.
    int headDelay_[2] = { 0, 0 };
    int activeHead_ = 0;
    int headPosition_ = 0;
    int headLength_ = 0;
    float headLengthInverse_ = 0.0f;
    bool headCrossfading_ = false;
    bool headsStarted_ = false;
};

} // namespace wave
