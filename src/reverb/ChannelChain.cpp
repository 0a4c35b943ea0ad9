/*
 * Builds one channel's processing graph in the constructor and rewires its wet branch later. The
 * host input feeds both the predelay and the mixer's A side, while setWetSource threads the reverb
 * output through the post-EQ bands in index order into the compensation stage on the mixer's B
 * side. pairPostEQ links bands of equal index across two chains, and setPostBand writes one band's
 * properties.
 */
#include "reverb/ChannelChain.h"

#include "reverb/EQStage.h"
#include "reverb/LoudnessCompensation.h"

using wave::AnalogFilterPrototype;
using wave::DelayLine;
using wave::EffectMixer;

namespace rv {

namespace {
constexpr float kMaxOutputGain = 63.095734f; // +36 dB
} // namespace

ChannelChain::ChannelChain(wave::Environment* env)
    : input(env)
    , predelay(env, kMaxPredelayMs)
    , compensation(env, 1.0f, LoudnessCompensation::kMinGain, LoudnessCompensation::kMaxGain)
    , mixer(env)
    , outputStage(env, 1.0f, 0.0f, kMaxOutputGain)
{
    // With both ramp times zero, the delay time does not glide toward a new value; the switched
    // read type takes the change instead.
    predelay.readType = DelayLine::ReadType::SwitchedWhole;
    predelay.delayTime.parameter().slowRampTime = 0.0f;
    predelay.delayTime.parameter().fastRampTime = 0.0f;
    predelay.delayTime.setRange(0.0f, kMaxPredelayMs);
    predelay.setInput(&input);
    for (auto& band : postEQ_) {
        band = std::make_unique<EQStage>(env, Shape::Bell, 1.0f);
        // Bands start disabled and stay so until setPostBand enables them.
        band->enabled = false;
    }
    mixer.panningLaw = EffectMixer::PanningLaw::EqualPower;
    mixer.setInputA(&input);
    mixer.setInputB(&compensation);
    outputStage.setInput(&mixer);
}

ChannelChain::~ChannelChain() = default;

void ChannelChain::setWetSource(wave::Producer* reverbOutput)
{
    wave::Producer* last = reverbOutput;
    for (auto& band : postEQ_) {
        band->setInput(last);
        last = band.get();
    }
    // The compensation stage reads the last band, so the order is reverb output, band 0, ..., band
    // 5, compensation.
    compensation.setInput(last);
}

void ChannelChain::pairPostEQ(ChannelChain& other)
{
    for (size_t b = 0; b < postEQ_.size(); ++b)
        postEQ_[b]->pairWith(other.postEQ_[b].get());
}

void ChannelChain::setPostBand(int band, bool enabled, AnalogFilterPrototype::Shape shape, float slope,
    float frequencyOctaves, float gainDb, float q)
{
    // band is not range-checked and must be 0 ... kPostBands - 1.
    EQStage& eq = *postEQ_[static_cast<size_t>(band)];
    eq.shape = static_cast<int>(shape);
    eq.slope = slope;
    eq.frequency = frequencyOctaves;
    eq.gain = gainDb;
    eq.q = q;
    // Writing enabled starts or skips the enable fade in EQStage::propertyChanged; each other
    // write flags the band for redesign.
    eq.enabled = enabled;
}

} // namespace rv
