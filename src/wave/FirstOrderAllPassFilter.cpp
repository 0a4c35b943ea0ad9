/*
 * Runs a first-order all-pass as a one-section biquad whose frequency can move within a block.
 * computeCoefficients splits the block into segments, each naming a coefficient set that
 * designInto builds in state-variable or direct form. lastFrequency_ and pending_ record what the
 * newest set was designed for. A redesign happens only when the frequency moves, or when invert or
 * a reset forces one.
 */
#include "wave/FirstOrderAllPassFilter.h"

#include <algorithm>
#include <cmath>

#include "wave/Environment.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr float kEpsilon = 1.1920929e-7f;
constexpr double kMaxWarp = 3.1315928;
constexpr int kCheckStep = 16;
} // namespace

FirstOrderAllPassFilter::FirstOrderAllPassFilter(wave::Environment* environment)
    : BiquadFilter(environment)
    , frequency(environment, 10.0f, 0.0f, 15.0f)
{
    // Fixes the prototype's shape once; designInto only rescales it for curves.
    prototype_.design(AnalogFilterPrototype::Shape::AllPass, 0.0, 1.0, 1.0);
    setSectionCount(1);
}

void FirstOrderAllPassFilter::propertyChanged(AbstractProperty* property)
{
    if (property == &invert)
        pending_ = true;
    else
        BiquadFilter::propertyChanged(property);
}

void FirstOrderAllPassFilter::reset()
{
    BiquadFilter::reset();
    // −1 lies below the 0 .. 15 range, so no frequency matches it and the next block redesigns.
    lastFrequency_ = -1.0f;
    pending_ = true;
}

namespace {
double omegaOf(double f, double sampleRate)
{
    const double fc = f > 0.0 ? (f < 15.0 ? f : 15.0) : 0.0; // NaN gives 0
    return std::pow(2.0, fc) * 2.0 * kPi / sampleRate;
}
} // namespace

BiquadFilter::Coefficients FirstOrderAllPassFilter::directForm(double f, double sampleRate, bool invert)
{
    const double c = std::tan(std::min(omegaOf(f, sampleRate), kMaxWarp) * 0.5);
    const double a = (1.0 - c) / (1.0 + c);
    const double sign = invert ? -1.0 : 1.0;
    Coefficients k;
    k.c[0] = sign * a;
    k.c[1] = -sign;
    k.c[2] = 0.0;
    k.c[3] = -a;
    k.c[4] = 0.0;
    return k;
}

void FirstOrderAllPassFilter::designInto(int set, float f)
{
    const double omega = omegaOf(f, environment_->sampleRate());
    Coefficients& k = coefficientSet(set)[0];
    if (isStateVariable()) {
        // In s = (1 - 1/z) / (1 + 1/z): H = (s - c) / (s + c), extended to second order.
        const double c = std::tan(std::min(omega, kMaxWarp) * 0.5);
        BiquadSectionDesign::Bilinear t;
        t.n2 = 0.0;
        t.n1 = 1.0;
        t.n0 = -c;
        t.d2 = 0.0;
        t.d1 = 1.0;
        t.d0 = c;
        if (invert.value()) {
            t.n1 = -1.0;
            t.n0 = c;
        }
        k = BiquadSectionDesign::stateVariable(t);
    } else {
        k = directForm(f, environment_->sampleRate(), invert.value());
    }
    // Keeps the prototype's scale in step with the audio so curves show the current frequency.
    prototype_.setFrequencyScale(omega, 1.0 / omega);
    lastFrequency_ = f;
    pending_ = false;
}

void FirstOrderAllPassFilter::computeCoefficients(int count)
{
    const wave::Block& fb = frequency.fetch(count);
    beginSegments();
    setSectionCount(1);
    if (fb.isConstant()) {
        const float f = fb.data()[0];
        // A constant block redesigns only on a change, then runs entirely on set 0.
        if (pending_ || std::fabs(f - lastFrequency_) > kEpsilon)
            designInto(0, f);
        addSegment(count, 0);
        return;
    }
    int set = 0, start = 0;
    // Checks every kCheckStep samples against the last design. With pending_ set, i = 0 designs
    // set 1, and a change found at 16 closes a 16-sample segment and starts set 2. Samples before
    // the first change use set 0 as it stands. When sets run out, the last set covers the rest of
    // the block.
    for (int i = 0; i < count; i += kCheckStep) {
        const float f = fb.data()[i];
        if (!pending_ && std::fabs(f - lastFrequency_) <= kEpsilon)
            continue;
        if (set + 1 >= maxSets())
            break;
        if (i > start)
            addSegment(i - start, set);
        start = i;
        designInto(++set, f);
    }
    addSegment(count - start, set);
    carryLastSet();
}
