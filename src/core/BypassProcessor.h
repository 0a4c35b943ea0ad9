#pragma once
// The last stage of the processor frame: the 50 ms crossfade between the product's output and the
// dry input when Bypass changes, the dry delay lines that keep the dry path aligned with a product
// that has latency, and the silent-tail countdown that lets a silent instance sleep (its graph not
// run, zeros out) once its tail has died out.

#include "core/GenericPluginProcessor.h"

#include <vector>

namespace core {

class GenericPluginProcessor::BypassProcessor
{
public:
    static constexpr float kRampSeconds = 0.05f;

    explicit BypassProcessor(GenericPluginProcessor& processor);

    // [main-thread] Builds one dry delay line per channel for `latency` samples (none below 1).
    void buildDelayLines(int32_t latency, int channels);
    // [audio-thread] Starts the crossfade towards `target` (1 bypassed), at once or after the dry
    // delay lines refilled.
    void setTarget(bool bypassed);
    // [audio-thread] The next sub-block starts from a clean state; the dry lines are emptied now.
    void markReset();

    // [audio-thread] One sub-block of n frames; `flags` as in processBlock.
    void process(
        const float* const* inputs, int inputCount, float* const* outputs, int channels, int n, uint32_t& flags);

    int32_t tailCountdown() const { return tailCountdown_; }

private:
    void startRamp();
    void rampSample(float& value);
    const float* dryInput(int channel, const float* const* inputs, int inputCount) const;

    GenericPluginProcessor& processor_;
    float rampValue_ = 0.0f;
    float rampTarget_ = 0.0f;
    float rampStep_ = 0.0f;
    int rampRemaining_ = 0;
    bool rampPending_ = false;
    int32_t pendingCountdown_ = 0;
    int32_t tailCountdown_ = -1;
    bool resetPending_ = false;
    // The graph sleeps (silent input, tail over); the processor's count of applied changes then.
    bool asleep_ = false;
    uint32_t changesWhenAsleep_ = 0;

    // Dry delay lines: a ring of `latency_` samples per channel, and the delayed samples of the
    // current sub-block.
    int32_t latency_ = 0;
    int writeIndex_ = 0;
    std::vector<std::vector<float>> delayLines_;
    std::vector<std::vector<float>> delayed_;
    std::vector<float> silence_;
};

} // namespace core
