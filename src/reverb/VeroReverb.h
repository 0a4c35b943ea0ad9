#pragma once
// The complete reverb of one processor: an input stage, two cross-coupled voices (voice 0 for the
// left or only channel, voice 1 for the right) and an output width stage. Each voice is a fixed
// graph of diffusers, high-cut EQs, an early-reflection generator, a 16-line and a 2-line feedback
// network with modulated lines, in-loop shelves and the decay-rate EQ, and a 16-line tap network
// that collects everything into the voice output. The macro controls set its targets through the
// formulas of VoiceMapping.

#include <array>
#include <memory>

#include "reverb/Diffuser.h"
#include "reverb/EQStage.h"
#include "reverb/EarlyReflectionSimulator.h"
#include "reverb/FeedbackDelayEQ.h"
#include "reverb/FeedbackDelayNetwork.h"
#include "reverb/GainStages.h"
#include "reverb/HadamardFeedbackMatrix.h"
#include "reverb/LoopSection.h"
#include "reverb/VoiceMapping.h"
#include "wave/Component.h"

namespace rv {

class VeroReverb : public wave::Component
{
public:
    class Voice;

    // [main-thread] Builds the graph; every mapping runs once with the default controls.
    VeroReverb(wave::Environment* environment, bool stereo);
    ~VeroReverb();

    // [main-thread] The producer that feeds input `channel` (0 left, 1 right) of the input stage.
    void setInput(int channel, wave::Producer* producer);
    // The reverb's outputs (left, right).
    wave::Producer& output(int channel);
    rv::StereoGainStage& inputStage() { return *inputStage_; }
    rv::StereoGainStage& outputStage() { return *outputStage_; }
    Voice& voice(int k) { return *voices_[static_cast<size_t>(k)]; }

    // [audio-thread] Macro controls (plain parameter values); each runs its mappings for both voices.
    void setSpace(float value);
    void setDecayRate(float value);
    void setBrightness(float value);
    void setCharacter(float value);
    void setDistance(float value);
    void setWidth(float value);
    // [audio-thread] One decay-rate EQ band for every network with a decay EQ in both voices.
    void setDecayBand(int band, bool enabled, float frequencyOctaves, float ratio, float q, int shape);

    const VoiceMapping::Controls& controls() const { return controls_; }
    // Shortest effective delay (delay minus modulation depth) of every feedback line, in samples.
    float shortestFeedbackDelaySamples() const;

private:
    void applyEarlyLength();
    void applyNetworkDelays();
    void applyModulation();
    void applyTapCoefficients();
    void applyFdn2();
    void applyDecayTimes();
    void applyInputFilters();
    void applyOutputGains();
    void applyWidth();
    void applyAll();

    VoiceMapping::Controls controls_;
    std::unique_ptr<rv::StereoGainStage> inputStage_;
    std::unique_ptr<rv::StereoGainStage> outputStage_;
    std::array<std::unique_ptr<Voice>, 2> voices_;
};

// One voice of the reverb, its stages in signal order.
class VeroReverb::Voice
{
public:
    Voice(wave::Environment* environment, int index);

    int index;
    // Input diffusion and filtering.
    Diffuser d0, d1, d2, d3;
    rv::EQStage eq0, eq1, eq2, eq3, eq4, eq5;
    rv::EQStage allPass;
    EarlyReflectionSimulator early;
    rv::SwitchedDelayLine crossLine; // feeds the other voice's tap network
    // Dense late reverb.
    FeedbackDelayNetwork fdn16;
    FeedbackDelayEQ fdn16Eq;
    HadamardFeedbackMatrix fdn16Matrix;
    std::array<std::unique_ptr<rv::LoopSection>, 8> fdn16Shelves;
    std::array<std::unique_ptr<rv::LoopSection>, 4> fdn16AllPasses;
    // Long sparse echoes.
    FeedbackDelayNetwork fdn2;
    FeedbackDelayEQ fdn2Eq;
    HadamardFeedbackMatrix fdn2Matrix;
    std::array<std::unique_ptr<rv::LoopSection>, 2> fdn2Shelves;
    // Output collection.
    FeedbackDelayNetwork taps;
    rv::WeightedSum preMixer;
    rv::WeightedSum voiceMixer;
    float fdn16DecayTime = 0.0f;
};

} // namespace rv
