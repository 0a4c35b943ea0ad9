/*
 * Runs a delay line whose read position and output level are driven by two random modulators.
 * updateModulators turns the millisecond and hertz properties into sample-based bounds and
 * per-sample rates. It is rerun on construction, on range changes, on reset and on any property
 * change except delayTime and interpolation. Each block requests the whole-sample delay through
 * the switched head. When delay modulation is active, that block reads fractional positions below
 * each head, crossfading an old head while the switch fades.
 */
#include "wave/ModulatingDelayLine.h"

#include <algorithm>

#include "wave/Environment.h"

using support::AbstractProperty;

namespace wave {

namespace {
// Upper and lower limits for the rate and depth properties, matching the ranges noted on the
// header's fields.
constexpr float kMaxDelayRateHz = 10.0f;
constexpr float kMinAmplitudeRateHz = 0.1f;
constexpr float kMaxAmplitudeRateHz = 10.0f;
constexpr float kMaxAmplitudeDepth = 2.0f;
} // namespace

ModulatingDelayLine::ModulatingDelayLine(wave::Environment* environment, float maxDelayMs)
    : DelayLineBase(environment, maxDelayMs)
    , delayTime(this, 0.0f, maxDelayMs_, 0.0f)
    , delayModulationDepth(this, 0.0f, maxDelayMs_, 0.0f)
    , delayModulationRate(this, 0.0f, kMaxDelayRateHz, 1.0f)
    , amplitudeModulationDepth(this, 0.0f, kMaxAmplitudeDepth, 0.0f)
    , amplitudeModulationRate(this, kMinAmplitudeRateHz, kMaxAmplitudeRateHz, 1.0f)
{
    // The modulators need their bounds before the first filter call.
    updateModulators();
}

void ModulatingDelayLine::propertyChanged(AbstractProperty* property)
{
    // These two properties are read directly in each filter call and do not feed the modulators.
    if (property != &delayTime && property != &interpolation)
        updateModulators();
}

void ModulatingDelayLine::setMaxDelay(float maxDelayMs)
{
    DelayLineBase::setMaxDelay(maxDelayMs);
    delayTime.setRange(0.0f, maxDelayMs_);
    delayModulationDepth.setRange(0.0f, maxDelayMs_);
    // Values are lowered after the ranges shrink, so both stay within the new maximum delay.
    delayTime.assign(std::min(delayTime.value(), maxDelayMs_));
    delayModulationDepth.assign(std::min(delayModulationDepth.value(), maxDelayMs_));
    updateModulators();
}

void ModulatingDelayLine::updateModulators()
{
    const float sr = environment_->sampleRate();
    // Depth in milliseconds becomes samples: 5 ms at 48000 Hz gives 240.
    const float depth = delayModulationDepth.value() * 0.001f * sr;
    delayModulator_.lowerBound = 0.0f;
    delayModulator_.upperBound = depth;
    delayModulator_.largestRise = depth;
    delayModulator_.largestFall = depth;
    // Rate becomes cycles per sample: 1 Hz at 48000 Hz gives about 2.1e-5.
    delayModulator_.rate = delayModulationRate.value() / sr;

    const float a = amplitudeModulationDepth.value();
    amplitudeModulator_.lowerBound = 1.0f - a;
    amplitudeModulator_.upperBound = 1.0f;
    amplitudeModulator_.largestRise = a;
    // For a = 0.3 the fall is 0.3, for a = 0.7 it is 0.3, and for a = 1.5 it is 0.5.
    amplitudeModulator_.largestFall = a < 0.5f ? a : (a < 1.0f ? 1.0f - a : a - 1.0f);
    amplitudeModulator_.rate = amplitudeModulationRate.value() / sr;
}

void ModulatingDelayLine::reset()
{
    DelayLineBase::reset();
    updateModulators();
    delayModulator_.restart();
    amplitudeModulator_.restart();
    // The old head's all-pass reader has its own state, cleared so a reset does not replay a stale
    // sample.
    oldHeadAllPassState_ = 0.0f;
}

void ModulatingDelayLine::filter(const wave::Block&, wave::Block& output, int count, int)
{
    float* out = output.data();
    output.setConstant(false);
    // The delay is truncated to whole samples: 10 ms at 44100 Hz gives 441.
    const float a = delayTime.value() * 0.001f * environment_->sampleRate();
    const int b = clampDelay(static_cast<int>(a));

    if (delayModulator_.isActive()) {
        float* m = environment_->scratchBlock(0).data();
        delayModulator_.render(m, count);
        requestWholeDelay(b);
        float* delays = environment_->scratchBlock(1).data();
        // The current delay is read from the head after the request, so a newly started crossfade
        // is already reflected.
        const float current = static_cast<float>(head_.currentDelay);
        // Subtracting the modulator output only ever shortens the delay below the whole-sample
        // head.
        for (int i = 0; i < count; ++i)
            delays[i] = current - m[i];
        const bool allPass = interpolation.value() == Interpolation::AllPass;
        if (allPass)
            delay_.readAllPass(delays, out, count);
        else
            delay_.readLinear(delays, out, count);
        if (head_.fading()) {
            const float old = static_cast<float>(head_.oldDelay);
            for (int i = 0; i < count; ++i)
                delays[i] = old - m[i];
            float* oldHead = scratch_.data();
            if (allPass)
                delay_.readAllPass(delays, oldHead, count, oldHeadAllPassState_);
            else
                delay_.readLinear(delays, oldHead, count);
            head_.mix(oldHead, out, count);
        }
    } else {
        // Without delay modulation, whole-sample reads through the switched head are enough.
        readSwitched(b, out, count);
    }

    // The amplitude modulator advances once per output sample, so its pace depends only on the
    // samples rendered.
    if (amplitudeModulator_.isActive())
        for (int i = 0; i < count; ++i)
            out[i] *= amplitudeModulator_.next();
}

} // namespace wave
