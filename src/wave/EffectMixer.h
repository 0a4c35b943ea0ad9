#pragma once

#include "support/Property.h"
#include "wave/FloatParameterBus.h"
#include "wave/Source.h"

namespace wave {

// The dry/wet mixer: input A (dry) and input B (effect) mixed by a control in [-1, 1] (-1 only A,
// +1 only B) under a panning law. At either end the chosen input's block is forwarded uncopied.
class EffectMixer : public wave::Source
{
public:
    enum class PanningLaw : int
    {
        BothFull = 0, // gA = 1 - max(l, 0), gB = 1 + min(l, 0): both at full level in the middle
        Linear = 1, // linear crossfade
        EqualPower = 2, // gB = sin((l + 1) pi / 4), gA = sqrt(1 - gB^2)
    };

    // [main-thread] Mix bus range [-1, 1], initial 0.
    explicit EffectMixer(wave::Environment* environment);

    void setInputA(wave::Producer* input) { inputA_ = input; }
    void setInputB(wave::Producer* input) { inputB_ = input; }

    FloatParameterBus mix;
    support::Property<PanningLaw> panningLaw { nullptr, PanningLaw::BothFull };

    // Gains of A and B for mix value l under law.
    static void gains(PanningLaw law, float l, float& gA, float& gB);

    void produce(wave::Block* block, int count, int flags) override;

private:
    wave::Producer* inputA_ = nullptr;
    wave::Producer* inputB_ = nullptr;
};

} // namespace wave
