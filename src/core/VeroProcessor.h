#pragma once
// The product's processor: the generic frame with Verro's parameter table, the reverb and one
// channel chain per audio channel:
//
//   input -> predelay -> reverb input stage -> reverb -> post EQ (6 bands) -> loudness compensation
//         -> dry/wet mixer (B) ; input -> dry/wet mixer (A) ; mixer -> output stage -> output
//
// The predelay follows the host tempo when synchronised; the post EQ's loudness compensation keeps
// the perceived level of the wet signal roughly constant whatever the bands do.

#include <array>
#include <memory>
#include <vector>

#include "core/GenericPluginProcessor.h"
#include "params/VeroParameters.h"

namespace analysis {
class RealTimeAudioBuffer;
}

namespace rv {
class VeroReverb;
}

namespace wave {
class LevelPanConverter;
}

namespace rv {
class ChannelChain;
class LoudnessCompensation;
} // namespace rv

namespace core {

class VeroProcessor : public GenericPluginProcessor, public params::VeroParameters
{
public:
    explicit VeroProcessor(int32_t speakerSet);
    ~VeroProcessor() override;

    // 256 at common rates; below 44099 Hz the shortest reverb delay, rounded down to a multiple of 4.
    int maximumSubBlockLength() const override;
    void writeMeasurements(std::string& out) const override;
    // Each channel's post EQ takes the channel input in place of the reverb's output.
    bool bypassEffectForTests(bool on) override;

    // Read access for tests and tools.
    rv::VeroReverb& reverb() { return *reverb_; }
    rv::ChannelChain& channel(int c) { return *channels_[static_cast<size_t>(c)]; }
    int channelCount() const { return static_cast<int>(channels_.size()); }
    // The current predelay time in ms and the post-EQ compensation gain (linear).
    float predelayTime() const { return predelayMs_; }
    float compensationGain() const;

protected:
    void applyParameter(int index) override;
    void setInputPointers(const float* const* inputs, int count) override;
    void getOutputs(float** outputs, int count, int frames) override;
    void tempoChanged(float tempo, float beatPosition) override;
    void environmentReset(int kind) override;
    int32_t productTail() const override;

private:
    void applyLevels();
    void applyPredelay();
    void applyDecayBand(int band);
    void applyPostBand(int band);
    void applyCompensation();

    bool stereo_;
    std::unique_ptr<analysis::RealTimeAudioBuffer> analyzer_;
    std::unique_ptr<wave::LevelPanConverter> inputLevelPan_;
    std::unique_ptr<wave::LevelPanConverter> outputLevelPan_;
    std::unique_ptr<rv::VeroReverb> reverb_;
    std::vector<std::unique_ptr<rv::ChannelChain>> channels_;
    std::unique_ptr<rv::LoudnessCompensation> compensation_;
    std::vector<float> silence_;
    std::vector<std::vector<float>> expanded_; // constant output blocks written out in full

    float hostTempo_ = 120.0f;
    float predelayMs_ = 0.0f;
};

} // namespace core
