#pragma once
// One EQ band as a graph stage: a cascade of up to eight second-order sections in 64-bit state,
// redesigned from ramped frequency, gain and Q controls. Serves the reverb's input filters, its
// first-order all-pass and the post EQ. Switching it on or off crossfades over 20 ms.

#include <cstdint>

#include "reverb/BandDesign.h"
#include "support/Property.h"
#include "support/PropertyOwner.h"
#include "wave/Filter.h"
#include "wave/FloatParameterBus.h"

namespace rv
{

class EQStage : public wave::Filter, public PropertyOwner
{
public:
  // [main-thread]
  EQStage(wave::Environment* environment, Shape shape, float slope);

  // Controls: frequency in octaves above 1 Hz (0 ... 15), gain in dB (-30 ... 30), Q (0.025 ... 40).
  FloatParameterBus frequency;
  FloatParameterBus gain;
  FloatParameterBus q;
  Property<int> shape;      // AnalogFilterPrototype::Shape value
  Property<float> slope;    // slope value
  Property<bool> enabled;   // off: the input passes unchanged (after a 20 ms crossfade)
  Property<bool> invert;    // all-pass only: negated numerator

  // [audio-thread]
  void filter(const wave::Block& input, wave::Block& output, int count, int flags) override;
  void reset() override;
  bool isSilent() const override { return silent_; }

  void propertyChanged(AbstractProperty* property) override;

  int sectionCount() const { return sections_; }
  const DigitalSection& section(int i) const { return coefficients_[i]; }

private:
  void design(float freq, float gainDb, float qValue);
  void runCascade(const float* in, float* out, int count);

  DigitalSection coefficients_[kMaxSections];
  double state_[kMaxSections][4] = {}; // x1 x2 y1 y2 per section
  int sections_ = 1;
  float blend_ = 1.0f; // small-gain blend with the dry input
  float lastFrequency_ = -1.0f, lastGain_ = 0.0f, lastQ_ = 1.0f;
  bool redesign_ = true;
  float mix_ = 1.0f;     // enable crossfade: 1 = filtered
  float mixStep_ = 0.0f;
  int mixLeft_ = 0;
  std::int64_t lastEnd_ = -1;
  bool silent_ = true;
};

} // namespace rv
