#pragma once

#include <functional>

#include "wave/Filter.h"
#include "wave/FloatParameterBus.h"

namespace wave {

// A gain stage: output = input * gain (* second gain). A constant gain of 0 (or a silence predicate
// that answers true) outputs the zero block without pulling the input; a constant gain of 1 forwards
// the input block uncopied.
class VolumeFilter : public wave::Filter
{
public:
    // [main-thread] Gain range [minimum, maximum], initial value initialGain.
    VolumeFilter(wave::Environment* environment, float initialGain = 1.0f, float minimum = 0.0f, float maximum = 1.0f);

    FloatParameterBus gain;

    // [main-thread] An extra gain signal multiplied in (null: none).
    void setSecondGain(wave::Producer* producer) { secondGain_ = producer; }
    // [main-thread] Asked before each block; true makes the output silent without pulling the input.
    void setSilencePredicate(std::function<bool()> predicate) { silent_ = std::move(predicate); }

    void produce(wave::Block* block, int count, int flags) override;
    void filter(const wave::Block& input, wave::Block& output, int count, int flags) override;

private:
    wave::Producer* secondGain_ = nullptr;
    std::function<bool()> silent_;
    const wave::Block* gainBlock_ = nullptr;
};

} // namespace wave
