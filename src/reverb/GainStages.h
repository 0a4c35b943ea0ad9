#pragma once
// Small graph stages the reverb and the channel chain combine: a weighted sum of inputs, the
// two-channel mid/side and left/right gain matrix, a gain stage, the level/pan
// converter and a whole-sample delay line with head switching (the predelay and the cross line).
// Each takes the cheap path when its controls are constant blocks.

#include <cmath>
#include <memory>
#include <vector>

#include "wave/Delay.h"
#include "wave/Environment.h"
#include "wave/Filter.h"
#include "wave/FloatParameter.h"
#include "wave/FloatParameterBus.h"
#include "wave/HeadSwitch.h"
#include "wave/MultiFilter.h"
#include "wave/MultiProducer.h"
#include "wave/Source.h"

namespace rv {

constexpr float kGainEpsilon = 1.1920929e-7f;

// output = sum of gain_i x input_i. Inputs with a constant zero gain are not pulled.
class WeightedSum : public wave::Source
{
public:
    WeightedSum(wave::Environment* environment, int inputs, float minGain, float maxGain);

    void setInput(int index, wave::Producer* producer) { inputs_[static_cast<size_t>(index)] = producer; }
    wave::FloatParameter& gain(int index) { return *gains_[static_cast<size_t>(index)]; }
    int inputCount() const { return static_cast<int>(inputs_.size()); }

    // [audio-thread]
    void produce(wave::Block* block, int count, int flags) override;

private:
    std::vector<wave::Producer*> inputs_;
    std::vector<std::unique_ptr<wave::FloatParameter>> gains_;
};

// Two inputs (left, right), two outputs. Order 0: mid/side gains first, then left/right; order 1:
// left/right first.
class StereoGainStage : public wave::MultiFilter
{
public:
    StereoGainStage(wave::Environment* environment, int order);
    wave::FloatParameterBus mid;
    wave::FloatParameterBus side;
    wave::FloatParameterBus left;
    wave::FloatParameterBus right;

    void filterAll(const wave::Block* const* inputs, wave::Block** outputs, int count, int flags) override;

private:
    int order_;
};

// output = input x gain; a constant 0 gain never pulls the input, a constant 1 forwards it.
class VolumeStage : public wave::Filter
{
public:
    VolumeStage(wave::Environment* environment, float minGain, float maxGain, float initial);
    wave::FloatParameterBus gain;

    void produce(wave::Block* block, int count, int flags) override;
    void filter(const wave::Block&, wave::Block&, int, int) override { }
};

// Level and pan to two gains: left = v (1 - max(p, 0)), right = v (1 + min(p, 0)).
class LevelPan : public wave::MultiProducer
{
public:
    explicit LevelPan(wave::Environment* environment);
    wave::FloatParameterBus level;
    wave::FloatParameterBus pan;

    void produceAll(wave::Block** blocks, int count, int flags) override;
};

// A delay stage read at whole samples; a change of the delay time (milliseconds) crossfades between
// the old and the new read position over 200 ms.
class SwitchedDelayLine : public wave::Filter
{
public:
    SwitchedDelayLine(wave::Environment* environment, float maxDelayMs);
    wave::FloatParameterBus delayTime; // milliseconds, taken at once (the head switch smooths)

    void filter(const wave::Block& input, wave::Block& output, int count, int flags) override;
    void reset() override;
    // Silent once its input has been quiet for longer than its delay, or when it was not run in the
    // last block (it then clears its memory before it next sounds).
    bool isSilent() const override;

private:
    float maxDelayMs_;
    wave::Delay delay_;
    wave::HeadSwitch head_;
    std::int64_t lastEnd_ = -1;
    int silentFor_ = 1 << 30;
};

} // namespace rv
