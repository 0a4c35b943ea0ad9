/*
 * Produces each sub-block's final output. process first applies a pending reset and any delayed
 * ramp start, then moves the input through the dry delay lines. It decides from the silent-input
 * flag and the tail countdown whether the product graph runs or sleeps, then writes the processed
 * output, the dry or silent output, or the crossfade between them. setTarget and markReset only
 * set state that the next process call acts on. A ramp value of 0 means fully processed and 1
 * fully dry.
 */
#include "core/BypassProcessor.h"

#include "wave/Environment.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using product::PluginType;

namespace core {

namespace {
// process writes n samples into silence_-sized and delayed_ buffers, so n must not exceed this.
constexpr int kMaxSubBlock = 256;
}

GenericPluginProcessor::BypassProcessor::BypassProcessor(GenericPluginProcessor& processor)
    : processor_(processor)
    , silence_(kMaxSubBlock, 0.0f)
{
}

void GenericPluginProcessor::BypassProcessor::buildDelayLines(int32_t latency, int channels)
{
    // Latencies below 1, negatives included, leave no delay lines at all.
    latency_ = latency < 1 ? 0 : latency;
    writeIndex_ = 0;
    delayLines_.clear();
    delayed_.clear();
    if (latency_ == 0)
        return;
    // Lines start at zero, so the first latency_ samples of dry output are silence.
    delayLines_.assign(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(latency_), 0.0f));
    delayed_.assign(static_cast<size_t>(channels), std::vector<float>(kMaxSubBlock, 0.0f));
}

void GenericPluginProcessor::BypassProcessor::markReset()
{
    // Only flagged here; the next process call clears the sleep and tail state and finishes a
    // pending ramp at once.
    resetPending_ = true;
    for (std::vector<float>& line : delayLines_)
        std::fill(line.begin(), line.end(), 0.0f);
    writeIndex_ = 0;
}

void GenericPluginProcessor::BypassProcessor::setTarget(bool bypassed)
{
    rampTarget_ = bypassed ? 1.0f : 0.0f;
    pendingCountdown_ = latency_;
    // Going back to the processed output with latency waits latency_ samples, counted down in
    // process, before the ramp starts; bypassing, or having no latency, starts the ramp now.
    if (bypassed || latency_ < 1) {
        rampPending_ = false;
        startRamp();
    } else {
        rampPending_ = true;
    }
}

void GenericPluginProcessor::BypassProcessor::startRamp()
{
    // At 48000 Hz the ramp lasts 2400 samples, and going from 0 to 1 steps by 1/2400 per sample;
    // the length is at least 1, so the divisor is never zero.
    const int length = std::max(1, static_cast<int>(std::lround(kRampSeconds * processor_.sampleRate())));
    rampRemaining_ = length;
    rampStep_ = (rampTarget_ - rampValue_) / static_cast<float>(length);
    // Already at the target: no samples to step, so process sees a constant ramp.
    if (rampStep_ == 0.0f)
        rampRemaining_ = 0;
}

inline void GenericPluginProcessor::BypassProcessor::rampSample(float& value)
{
    if (rampRemaining_ > 0) {
        rampValue_ += rampStep_;
        // The last step sets the exact target, so rounding cannot keep the 0 and 1 comparisons in
        // process from matching.
        if (--rampRemaining_ == 0)
            rampValue_ = rampTarget_;
    }
    value = rampValue_;
}

const float* GenericPluginProcessor::BypassProcessor::dryInput(
    int channel, const float* const* inputs, int inputCount) const
{
    // With latency, the dry signal is this sub-block's delayed copy; otherwise it is the raw
    // input, or silence for a missing channel.
    if (latency_ > 0 && channel < static_cast<int>(delayed_.size()))
        return delayed_[static_cast<size_t>(channel)].data();
    if (channel < inputCount && inputs[channel] != nullptr)
        return inputs[channel];
    return silence_.data();
}

void GenericPluginProcessor::BypassProcessor::process(
    const float* const* inputs, int inputCount, float* const* outputs, int channels, int n, uint32_t& flags)
{
    wave::Environment& environment = processor_.environment();
    environment.beginCycle();
    const bool infiniteTail = processor_.tail() == -2;

    if (resetPending_) {
        resetPending_ = false;
        asleep_ = false;
        // After a reset, an infinite tail sets the countdown to -2, which never counts down or
        // sleeps; otherwise 0 lets a silent input sleep at once.
        tailCountdown_ = infiniteTail ? -2 : 0;
        if (rampPending_) {
            rampPending_ = false;
            rampValue_ = rampTarget_;
            rampRemaining_ = 0;
        }
    }
    // With latency 300 and n = 256, the countdown goes 44, then -212, so the ramp starts in the
    // second sub-block.
    if (rampPending_) {
        pendingCountdown_ -= n;
        if (pendingCountdown_ <= 0) {
            rampPending_ = false;
            startRamp();
        }
    }

    // Dry delay lines: read the delayed samples of this sub-block, then write the new input.
    if (latency_ > 0) {
        for (int c = 0; c < channels && c < static_cast<int>(delayLines_.size()); ++c) {
            std::vector<float>& line = delayLines_[static_cast<size_t>(c)];
            float* delayed = delayed_[static_cast<size_t>(c)].data();
            const float* input = c < inputCount && inputs[c] != nullptr ? inputs[c] : silence_.data();
            // Each slot is read before it is overwritten, so the output is the input from exactly
            // latency_ samples earlier; every channel starts from the same writeIndex_.
            int index = writeIndex_;
            for (int i = 0; i < n; ++i) {
                delayed[i] = line[static_cast<size_t>(index)];
                line[static_cast<size_t>(index)] = input[i];
                if (++index == latency_)
                    index = 0;
            }
        }
        // With latency 300, index 200 and n = 256, the next index is 156, where each channel's
        // index ended.
        writeIndex_ = static_cast<int>((writeIndex_ + n) % latency_);
    }

    const bool rampConstant = rampRemaining_ == 0 && !rampPending_;
    // The graph is skipped only when fully bypassed with no ramp moving or pending.
    bool runProduct = !(rampConstant && rampValue_ == 1.0f);

    const bool silentInput = (flags & InputSilent) != 0;
    bool sleeping = false;
    if (runProduct) {
        if (silentInput) {
            if (tailCountdown_ == -1) {
                const int32_t tail = processor_.productTail();
                // On the first silent sub-block, the count is the product's tail plus latency_. A
                // negative tail uses latency_ alone, or -1 with no latency, which then waits for
                // silent output.
                tailCountdown_ = tail < 0 ? (latency_ > 0 ? latency_ : -1) : latency_ + tail;
            }
            // The tail is over: the graph sleeps and its output is silence.
            if (tailCountdown_ == 0)
                sleeping = true;
        } else {
            // Sound at the input restarts the count from scratch at the next silence.
            tailCountdown_ = -1;
        }
    }
    runProduct = runProduct && !sleeping;
    if (!sleeping)
        flags &= ~Sleeping;
    if (sleeping && !asleep_) {
        asleep_ = true;
        // This count tells on waking whether parameters changed during sleep.
        changesWhenAsleep_ = processor_.appliedChanges_;
    } else if (runProduct && asleep_) {
        asleep_ = false;
        // Waking. The graph slept from a state below silence. When parameters changed meanwhile, it
        // starts from silence with the changes in full effect (new delays taken at once instead of a
        // crossfade of read heads over the first sound); otherwise it goes on from where it slept.
        if (processor_.appliedChanges_ != changesWhenAsleep_) {
            environment.reset(wave::Environment::ResetKind::Active);
            processor_.environmentReset(static_cast<int>(wave::Environment::ResetKind::Active));
        }
    }

    float* processed[kMaxChannels] = {};
    if (runProduct) {
        processor_.getOutputs(processed, channels, n);
        environment.advance(n);
        if (tailCountdown_ > 0) {
            tailCountdown_ -= n;
            if (tailCountdown_ <= 0)
                tailCountdown_ = infiniteTail ? -2 : (environment.isSilent() ? 0 : 1);
            flags &= ~OutputSilent;
        } else if (silentInput && tailCountdown_ == -1
            && GenericPluginProcessor::isSilent(const_cast<const float* const*>(processed), channels, n)) {
            // With an unknown tail, the first silent output after silent input ends it.
            tailCountdown_ = 0;
        } else {
            flags &= ~OutputSilent;
        }
    } else {
        environment.advance(n, true);
        // Asleep, the product's output is silence; bypassed, the outputs are the inputs.
        for (int c = 0; c < channels; ++c)
            processed[c] = sleeping ? silence_.data() : const_cast<float*>(dryInput(c, inputs, inputCount));
        // Only fully bypassed, non-silent dry audio clears OutputSilent here.
        if (rampConstant && rampValue_ == 1.0f && !isSilent(const_cast<const float* const*>(processed), channels, n))
            flags &= ~OutputSilent;
    }

    // getOutputs may hand back the output buffers themselves, hence the pointer test; memmove
    // tolerates overlap.
    if (rampConstant && rampValue_ == 0.0f) {
        for (int c = 0; c < channels; ++c)
            if (outputs[c] != processed[c])
                std::memmove(outputs[c], processed[c], sizeof(float) * static_cast<size_t>(n));
    } else if (rampConstant) {
        // When bypassed, an instrument has no dry signal, so it outputs zeros; an effect outputs
        // its dry input.
        const bool instrument = processor_.info().type == PluginType::Instrument;
        for (int c = 0; c < channels; ++c) {
            if (instrument)
                std::memset(outputs[c], 0, sizeof(float) * static_cast<size_t>(n));
            else {
                const float* dry = dryInput(c, inputs, inputCount);
                if (outputs[c] != dry)
                    std::memmove(outputs[c], dry, sizeof(float) * static_cast<size_t>(n));
            }
        }
        // Delayed dry audio can still sound after the input has gone silent, so with latency the
        // output itself is checked.
        if (latency_ > 0 && !isSilent(const_cast<const float* const*>(outputs), channels, n))
            flags &= ~OutputSilent;
    } else {
        // Moving crossfade: out = processed + ramp x (dry - processed). Every channel follows the same
        // ramp, so the ramp state is stepped once per sample and replayed for the other channels.
        const float startValue = rampValue_;
        const float startStep = rampStep_;
        // Each channel replays the ramp from the same start. With value 0.5, step 0.25, 2
        // remaining and target 1, every channel gets 0.75 and then 1.
        const int startRemaining = rampRemaining_;
        for (int c = 0; c < channels; ++c) {
            rampValue_ = startValue;
            rampStep_ = startStep;
            rampRemaining_ = startRemaining;
            const float* dry = dryInput(c, inputs, inputCount);
            const float* wet = processed[c];
            float* out = outputs[c];
            for (int i = 0; i < n; ++i) {
                float ramp;
                rampSample(ramp);
                const float d = dry[i];
                const float w = wet[i];
                out[i] = w + ramp * (d - w);
            }
        }
        // With no channels, the ramp is still stepped n times, so it advances in time.
        if (channels == 0)
            for (int i = 0; i < n; ++i) {
                float ramp;
                rampSample(ramp);
            }
        flags &= ~OutputSilent;
    }
}

} // namespace core
