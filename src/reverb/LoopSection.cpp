#include "reverb/LoopSection.h"

#include <algorithm>
#include <cmath>

#include "reverb/BandDesign.h"
#include "wave/Environment.h"

namespace rv {

namespace {
constexpr float kEpsilon = 1.1920929e-7f;
constexpr double kMaxWarpOmega = 3.1315928;
constexpr double kDbToLog = 0.1151292546497023;
} // namespace

LoopSection::LoopSection(wave::Environment* env, Kind kind)
    : frequency(env, 10.0f)
    , gainDb(env, 0.0f)
    , environment_(env)
    , kind_(kind)
{
    frequency.setRange(0.0f, 15.0f);
    gainDb.setRange(-30.0f, 30.0f);
}

void LoopSection::design(float f, float g)
{
    lastFrequency_ = f;
    lastGain_ = g;
    lastInvert_ = invert;
    lastRate_ = environment_->sampleRate();
    const double omega = octavesToOmega(f, environment_->sampleRate());
    const double c = std::tan(std::min(omega, kMaxWarpOmega) / 2.0);
    if (kind_ == Kind::AllPass) {
        const double a = (1.0 - c) / (1.0 + c);
        section_.b0 = invert ? -a : a;
        section_.b1 = invert ? 1.0 : -1.0;
        section_.a1 = -a;
        return;
    }
    // (1 + G s)/(1 + s) with s = (1/c)(1 - z^-1)/(1 + z^-1).
    const double G = std::exp(std::clamp(static_cast<double>(g), -30.0, 30.0) * kDbToLog);
    const double k = 1.0 / c;
    const double d0 = 1.0 + k;
    section_.b0 = (1.0 + G * k) / d0;
    section_.b1 = (1.0 - G * k) / d0;
    section_.a1 = (1.0 - k) / d0;
}

bool LoopSection::prepare(int count, Section& section)
{
    if (!enabled)
        return false;
    const float f = frequency.renderWithCatchUp(count)[0];
    const float g = gainDb.renderWithCatchUp(count)[0];
    if (std::fabs(f - lastFrequency_) > kEpsilon || std::fabs(g - lastGain_) > kEpsilon || invert != lastInvert_
        || lastRate_ != environment_->sampleRate())
        design(f, g);
    section = section_;
    return true;
}

} // namespace rv
