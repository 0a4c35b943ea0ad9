#pragma once

#include "support/Property.h"
#include "wave/FloatParameterBus.h"
#include "wave/MultiProducer.h"

namespace wave {

// Turns a level and a pan value into a left and a right gain signal: left = v (1 - max(p, 0)),
// right = v (1 + min(p, 0)), both negated with the invert flag. At pan 0 both outputs are the level
// block itself (without inversion).
class LevelPanConverter : public wave::MultiProducer
{
public:
    static constexpr float kMaxLevel = 100000.0f;

    // [main-thread] Level range [0, 100000], initial 1; pan range [-1, 1], initial 0.
    explicit LevelPanConverter(wave::Environment* environment);

    FloatParameterBus level;
    FloatParameterBus pan;
    support::Property<bool> invert { nullptr, false };

    wave::Producer& leftGain() { return output(0); }
    wave::Producer& rightGain() { return output(1); }

    void produceAll(wave::Block** blocks, int count, int flags) override;
};

} // namespace wave
