#pragma once
// One audio channel of the product around the shared reverb:
//
//   input -> predelay -> (reverb input stage ... reverb output c) -> post EQ (6 bands)
//         -> compensation stage -> dry/wet mixer (B) ; input -> dry/wet mixer (A)
//         -> output stage -> channel output
//
// The reverb itself belongs to the processor; a chain is joined to the reverb's output by
// setWetSource. The predelay follows the time it is given at once (its head switch crossfades), the
// post EQ bands of the two channels of a stereo processor run as two-lane pairs while steady.

#include <array>
#include <memory>

#include "wave/AnalogFilterPrototype.h"
#include "wave/DelayLine.h"
#include "wave/EffectMixer.h"
#include "wave/Input.h"
#include "wave/VolumeFilter.h"

namespace rv {

class EQStage;

class ChannelChain
{
public:
    static constexpr int kPostBands = 6;
    static constexpr float kMaxPredelayMs = 2000.0f;

    // [main-thread]
    explicit ChannelChain(wave::Environment* environment);
    ~ChannelChain();
    ChannelChain(const ChannelChain&) = delete;
    ChannelChain& operator=(const ChannelChain&) = delete;

    // Feeds the post EQ from the reverb's output for this channel.
    void setWetSource(wave::Producer* reverbOutput);
    // Pairs each post-EQ band with the other channel's band (stereo: identical settings).
    void pairPostEQ(ChannelChain& other);

    // [audio-thread] Settings, applied on the next cycle.
    void setPostBand(int band, bool enabled, wave::AnalogFilterPrototype::Shape shape, float slope,
        float frequencyOctaves, float gainDb, float q);
    void setPredelay(float ms) { predelay.delayTime = ms; }
    void setMix(float mix) { mixer.mix = mix; } // -1 dry ... +1 wet

    wave::Input input; // the host buffer of this channel
    wave::DelayLine predelay;
    wave::VolumeFilter compensation; // post-EQ loudness compensation, +-6 dB
    wave::EffectMixer mixer;
    wave::VolumeFilter outputStage; // the channel's output

private:
    std::array<std::unique_ptr<EQStage>, kPostBands> postEQ_;
};

} // namespace rv
