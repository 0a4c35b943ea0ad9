#include "reverb/LoopSection.h"

#include <cmath>

#include "reverb/BandDesign.h"
#include "wave/Environment.h"

namespace rv
{

namespace
{
constexpr float kEpsilon = 1.1920929e-7f;
constexpr double kMaxWarpOmega = 3.1315928;
constexpr double kDbToLog = 0.1151292546497023;
} // namespace

LoopSection::LoopSection(wave::Environment* env, Kind kind)
    : frequency(env, 10.0f), gainDb(env, 0.0f), environment_(env), kind_(kind)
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
  if (kind_ == Kind::AllPass)
  {
    const double a = (1.0 - c) / (1.0 + c);
    b0_ = invert ? -a : a;
    b1_ = invert ? 1.0 : -1.0;
    a1_ = -a;
    return;
  }
  // (1 + G s)/(1 + s) with s = (1/c)(1 - z^-1)/(1 + z^-1).
  const double G = std::exp(std::clamp(static_cast<double>(g), -30.0, 30.0) * kDbToLog);
  const double k = 1.0 / c;
  const double d0 = 1.0 + k;
  b0_ = (1.0 + G * k) / d0;
  b1_ = (1.0 - G * k) / d0;
  a1_ = (1.0 - k) / d0;
}

void LoopSection::process(float* x, int count)
{
  if (!enabled)
    return;
  const float f = frequency.renderWithCatchUp(count)[0];
  const float g = gainDb.renderWithCatchUp(count)[0];
  if (std::fabs(f - lastFrequency_) > kEpsilon || std::fabs(g - lastGain_) > kEpsilon || invert != lastInvert_ ||
      lastRate_ != environment_->sampleRate())
    design(f, g);
  const double b0 = b0_, b1 = b1_, a1 = a1_;
  double z = z_;
  for (int i = 0; i < count; ++i)
  {
    const double in = x[i];
    const double y = b0 * in + z;
    z = b1 * in - a1 * y;
    x[i] = static_cast<float>(y);
  }
  z_ = std::isfinite(z) ? z : 0.0;
}

} // namespace rv
