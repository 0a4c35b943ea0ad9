#include "reverb/ModulatedLine.h"

#include <algorithm>
#include <cmath>

#include "wave/Environment.h"

namespace rv
{

namespace
{
constexpr std::uint32_t kRegisterFeedback = 0x11D872B;
constexpr float kHalfRange = 8388608.0f;
constexpr float kInv2p24 = 1.0f / 16777216.0f;
// A segment lasts 1 / ((u + 0.8) rate) samples: 0.8 to 1.8 times the nominal rate.
constexpr float kRateSpreadBase = 0.8f;
// A segment moves at most this fraction of the room left to the bound it heads for.
constexpr float kRoomFraction = 0.9f;
} // namespace

RandomModulator::RandomModulator(std::uint32_t seed) : state_((seed * 2654435761u) & 0xFFFFFFu)
{
  if (state_ == 0)
    state_ = 1;
  restart();
}

float RandomModulator::uniform()
{
  state_ = ((state_ << 1) ^ ((state_ & 0x800000u) != 0 ? kRegisterFeedback : 0u)) & 0xFFFFFFu;
  return (static_cast<float>(state_) - kHalfRange) * kInv2p24 + 0.5f;
}

void RandomModulator::configure(float lower, float upper, float rate)
{
  // Glide from the current value into the new range: a new segment starts where the value is now,
  // so a change of depth or rate never makes the delay jump.
  const float p = static_cast<float>(std::min(phase_, 1.0));
  const float now = first_ ? start_ : start_ + delta_ * (3.0f - 2.0f * p) * p * p;
  lower_ = lower;
  upper_ = std::max(lower, upper);
  rise_ = fall_ = upper_ - lower_;
  rate_ = rate;
  if (first_)
    return;
  start_ = now;
  delta_ = 0.0f;
  const float target = std::clamp(now, lower_, upper_);
  if (target != now || upper_ != lower_)
  {
    // Head for a random point of the new range (or straight into it when outside).
    const float u = uniform();
    const float goal = upper_ != lower_ ? lower_ + u * (upper_ - lower_) : target;
    delta_ = goal - start_;
    increment_ = (uniform() + kRateSpreadBase) * std::max(rate_, 1.0f / 48000.0f);
    phase_ = 0.0;
  }
}

void RandomModulator::clear()
{
  start_ = lower_;
  delta_ = 0.0f;
  restart();
}

void RandomModulator::restart()
{
  phase_ = 1.0 + uniform();
  first_ = true;
}

void RandomModulator::newSegment()
{
  start_ += delta_;
  const float u = uniform();
  float target;
  if (delta_ > 0.0f || start_ >= upper_)
    target = lower_ + u * std::max(0.0f, std::min(fall_, kRoomFraction * (start_ - lower_)));
  else
    target = upper_ - u * std::max(0.0f, std::min(rise_, kRoomFraction * (upper_ - start_)));
  delta_ = target - start_;
  increment_ = (uniform() + kRateSpreadBase) * rate_;
}

void RandomModulator::render(float* out, int count)
{
  double phase = phase_;
  for (int i = 0; i < count; ++i)
  {
    if (phase >= 1.0)
    {
      phase -= std::floor(phase);
      newSegment();
      if (first_)
      {
        newSegment();
        first_ = false;
      }
    }
    const float p = static_cast<float>(phase);
    out[i] = start_ + delta_ * (3.0f - 2.0f * p) * p * p;
    phase += increment_;
  }
  phase_ = phase;
}

ModulatedLine::ModulatedLine(wave::Environment* env, float maxDelayMs, std::uint32_t seed)
    : environment_(env), delay_(env, static_cast<int>(maxDelayMs * 0.001f * env->sampleRate()) + 2),
      modulator_(seed), maxDelayMs_(maxDelayMs), delayMs_(maxDelayMs)
{
}

void ModulatedLine::setMaxDelayMs(float ms)
{
  maxDelayMs_ = std::max(ms, 0.0f);
  delayMs_ = std::min(delayMs_, maxDelayMs_);
  depthMs_ = std::min(depthMs_, maxDelayMs_);
  resetForRate();
}

void ModulatedLine::setModulation(float depthMs, float rateHz)
{
  depthMs_ = std::clamp(depthMs, 0.0f, maxDelayMs_);
  rateHz_ = std::clamp(rateHz, 0.0f, 10.0f);
  configureModulator();
}

void ModulatedLine::configureModulator()
{
  const float sr = environment_->sampleRate();
  modulator_.configure(0.0f, depthMs_ * 0.001f * sr, rateHz_ / sr);
}

void ModulatedLine::resetForRate()
{
  delay_.setMaxDelay(static_cast<int>(maxDelayMs_ * 0.001f * environment_->sampleRate()) + 2);
  clear();
}

void ModulatedLine::clear()
{
  delay_.clear();
  head_.reset();
  configureModulator();
  modulator_.clear();
}

float ModulatedLine::shortestDelaySamples() const
{
  return (delayMs_ - depthMs_) * 0.001f * environment_->sampleRate();
}

void ModulatedLine::read(float* out, int count, int pending, float* mod, float* delays, float* old)
{
  const float sr = environment_->sampleRate();
  const float base = delayMs_ * 0.001f * sr;
  const int whole = static_cast<int>(base);
  delay_.setPendingWrite(pending);
  if (!modulator_.isActive())
  {
    head_.request(whole, sr);
    head_.read(delay_, out, old, count);
    return;
  }
  modulator_.render(mod, count);
  head_.request(whole, sr);
  const float current = static_cast<float>(head_.currentDelay);
  for (int i = 0; i < count; ++i)
    delays[i] = current - mod[i];
  delay_.readLinear(delays, out, count);
  if (!head_.fading())
    return;
  const float previous = static_cast<float>(head_.oldDelay);
  for (int i = 0; i < count; ++i)
    delays[i] = previous - mod[i];
  delay_.readLinear(delays, old, count);
  const float step = 1.0f / static_cast<float>(head_.length);
  for (int i = 0; i < count; ++i)
  {
    const float p = head_.position < head_.length ? static_cast<float>(head_.position) * step : 1.0f;
    out[i] = old[i] + (out[i] - old[i]) * p;
    ++head_.position;
  }
  head_.position = std::min(head_.position, head_.length);
}

} // namespace rv
