#pragma once
// The product's processor: the generic frame with Verro's parameter table and one channel object
// per channel of the speaker set. Until the reverb joins the graph, each channel passes its input
// through.

#include "core/GenericPluginProcessor.h"
#include "params/VeroParameters.h"

#include <vector>

class VeroProcessor : public GenericPluginProcessor, public VeroParameters
{
public:
    explicit VeroProcessor(int32_t speakerSet);
    ~VeroProcessor() override;

    // 256 at common rates; below 44099 Hz the shortest reverb delay, rounded down to a multiple of 4.
    int maximumSubBlockLength() const override;

protected:
    void setInputPointers(const float* const* inputs, int count) override;
    void getOutputs(float** outputs, int count, int frames) override;

private:
    // One channel's chain.
    struct Channel
    {
        const float* input = nullptr;
    };

    std::vector<Channel> channels_;
    std::vector<float> silence_;
};
