/*
 * Supplies one first-order section of a feedback loop filter, designed from two ramped parameters
 * and cached between blocks. prepare renders frequency and gain over the block and keeps only
 * their first samples. It redesigns only when one of them, the invert flag or the sample rate has
 * changed, and otherwise returns the cached section. design builds either an all-pass section or
 * the first section of a magnitude-matched fixed-corner high shelf.
 */
#include "reverb/LoopSection.h"

#include <algorithm>
#include <cmath>

#include "support/ChangeEpsilon.h"
#include "wave/EQFilter.h"
#include "wave/Environment.h"

using support::kChangeEpsilon;
using wave::AnalogFilterPrototype;
using wave::EQFilter;

namespace rv {

namespace {

// c[0..2] become the numerator b0..b2, and c[3..4] become the denominator terms a1, a2.
FeedbackDelayNetwork::LoopFilter::Section toLoopSection(const EQFilter::Coefficients& k)
{
    FeedbackDelayNetwork::LoopFilter::Section d;
    d.b0 = k.c[0];
    d.b1 = k.c[1];
    d.b2 = k.c[2];
    d.a1 = k.c[3];
    d.a2 = k.c[4];
    return d;
}
} // namespace

LoopSection::LoopSection(wave::Environment* env, Kind kind)
    : frequency(env, 10.0f)
    , gainDb(env, 0.0f)
    , environment_(env)
    , kind_(kind)
{
    // The range in octaves above 1 Hz spans 1 Hz to 2^15 = 32768 Hz.
    frequency.setRange(0.0f, 15.0f);
    gainDb.setRange(-30.0f, 30.0f);
}

void LoopSection::design(float f, float g)
{
    // The inputs are recorded first so that the next prepare compares against exactly what this
    // design used.
    lastFrequency_ = f;
    lastGain_ = g;
    lastInvert_ = invert;
    lastRate_ = environment_->sampleRate();
    const double rate = environment_->sampleRate();
    if (kind_ == Kind::AllPass) {
        section_ = toLoopSection(EQFilter::allPassSection(f, rate, invert));
        return;
    }
    // The fixed-corner high shelf of order 1, (1 + g s)/(1 + s), magnitude-matched like every audio EQ.
    AnalogFilterPrototype prototype;
    EQFilter::Coefficients k[AnalogFilterPrototype::kMaxSections];
    float blend = 1.0f;
    EQFilter::designSections(prototype, AnalogFilterPrototype::Shape::HighShelfFixedCorner, 0.0f, f, g, 1.0f, rate,
        EQFilter::CoefficientCalculation::MagnitudeMatched, k, blend);
    section_ = toLoopSection(k[0]);
}

bool LoopSection::prepare(int count, Section& section)
{
    // A disabled section returns false and leaves the caller's section untouched.
    if (!enabled)
        return false;
    // Only the first sample of each ramp is used, so a moving target causes at most one redesign
    // per block.
    const float f = frequency.renderWithCatchUp(count)[0];
    const float g = gainDb.renderWithCatchUp(count)[0];
    // lastRate_ starts at 0, so at any nonzero sample rate the first prepare always designs.
    if (std::fabs(f - lastFrequency_) > kChangeEpsilon || std::fabs(g - lastGain_) > kChangeEpsilon
        || invert != lastInvert_ || lastRate_ != environment_->sampleRate())
        design(f, g);
    section = section_;
    return true;
}

} // namespace rv
