#pragma once
// One EQ band as a graph stage, the one the product runs for its post EQ bands and the voices'
// input filters (and the stage tools and tests measure): a cascade of up to eight second-order
// sections in 64-bit state, run by the block kernels and designed by the framework's one design
// path (EQFilter::designSections, magnitude-matched; the all-pass shape by EQFilter::allPassSection).
// The slope value is rounded to a whole value before the design. Constant controls cost one
// comparison per block; moving controls are followed by a redesign in the 4-sample group where the
// frequency moved by more than 0.1 octave, and at every 32nd sample when any control moved at all.
// Switching it on or off crossfades over 20 ms; a stage that is off passes its input block through.
// A run starts settled: when the stage starts running (first use, after a reset, skipped cycles, a
// hard reset or a time switched off), every section's state is preset to its steady response to the
// first input sample held since ever, so a signal already playing does not click or ring from zero
// state (a first sample of 0 leaves the state at zero: an impulse after silence stays an impulse).
// State that turns non-finite (after NaN or infinite input) is cleared, so bad input never outlasts
// itself.

#include <cstdint>

#include "reverb/BlockKernels.h"
#include "support/Property.h"
#include "support/PropertyOwner.h"
#include "wave/AlignedBuffer.h"
#include "wave/AnalogFilterPrototype.h"
#include "wave/Filter.h"
#include "wave/FloatParameterBus.h"

namespace rv {

using Shape = wave::AnalogFilterPrototype::Shape;

class EQStage : public wave::Filter, public support::PropertyOwner
{
public:
    // [main-thread]
    EQStage(wave::Environment* environment, Shape shape, float slope);

    // Controls: frequency in octaves above 1 Hz (0 ... 15), gain in dB (-30 ... 30), Q (0.025 ... 40).
    wave::FloatParameterBus frequency;
    wave::FloatParameterBus gain;
    wave::FloatParameterBus q;
    support::Property<int> shape; // AnalogFilterPrototype::Shape value
    support::Property<float> slope; // slope value (EQFilter::Slope), rounded to a whole value
    support::Property<bool> enabled; // off: the input passes unchanged (after a 20 ms crossfade)
    support::Property<bool> invert; // all-pass only: negated numerator

    // [audio-thread]
    void filter(const wave::Block& input, wave::Block& output, int count, int flags) override;
    void reset() override;
    bool isSilent() const override { return silent_; }

    void propertyChanged(support::AbstractProperty* property) override;

    // [main-thread] Pairs this stage with another fed by a parallel signal (the other voice, the
    // other channel). While both are steady (constant controls, the same number of sections, no
    // crossfade), the first one pulled in a cycle filters both signals in one two-lane
    // pass; otherwise each runs alone.
    void pairWith(EQStage* other);

    static constexpr int kMaxSections = wave::AnalogFilterPrototype::kMaxSections;

    int sectionCount() const { return sections_; }
    const DigitalSection& section(int i) const { return coefficients_[i]; }

private:
    // [audio-thread] Once per cycle: the discontinuity check, the controls, the design for constant
    // controls. True when steady.
    bool prepare(int count);
    bool isBypassed() const { return mixLeft_ == 0 && mix_ <= 0.0f; }
    void updateSilence();
    void design(float freq, float gainDb, float qValue);
    void runCascade(const float* in, float* out, int count);
    // Presets the state for a run that starts with the sample x when the stage starts running.
    void settle(float x);

    EQStage* partner_ = nullptr;
    wave::AlignedBuffer<float> pairOutput_; // this stage's output when its partner computed it
    std::int64_t pairedEnd_ = -1; // the cycle end for which pairOutput_ holds it
    std::int64_t preparedEnd_ = -1;
    bool steady_ = false;

    wave::AnalogFilterPrototype prototype_; // the design's scratch
    DigitalSection coefficients_[kMaxSections];
    double state_[kMaxSections][4] = {}; // x1 x2 y1 y2 per section
    bool starting_ = true; // the next sample filtered starts a run
    int sections_ = 1;
    float blend_ = 1.0f; // small-gain blend with the dry input
    float lastFrequency_ = -1.0f, lastGain_ = 0.0f, lastQ_ = 1.0f;
    bool redesign_ = true;
    float mix_ = 1.0f; // enable crossfade: 1 = filtered
    float mixStep_ = 0.0f;
    int mixLeft_ = 0;
    std::int64_t lastEnd_ = -1;
    bool silent_ = true;
};

} // namespace rv
