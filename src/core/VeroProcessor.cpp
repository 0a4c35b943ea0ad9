#include "core/VeroProcessor.h"

#include "core/SpeakerSets.h"
#include "wave/Environment.h"

VeroProcessor::VeroProcessor(int32_t speakerSet)
    : GenericPluginProcessor(speakerSet)
    , VeroParameters(*this, info_)
    , channels_(static_cast<size_t>(chl::speakerSetChannels(speakerSet)))
    , silence_(static_cast<size_t>(wave::Environment::kMaxBlockSize), 0.0f)
{
    finishParameterTable();
}

VeroProcessor::~VeroProcessor() = default;

int VeroProcessor::maximumSubBlockLength() const { return environment().maxBlockSize(); }

void VeroProcessor::setInputPointers(const float* const* inputs, int count)
{
    for (size_t c = 0; c < channels_.size(); ++c) {
        const int source = count > 0 ? std::min(static_cast<int>(c), count - 1) : -1;
        channels_[c].input = source >= 0 && inputs[source] != nullptr ? inputs[source] : silence_.data();
    }
}

void VeroProcessor::getOutputs(float** outputs, int count, int frames)
{
    (void)frames;
    for (int c = 0; c < count; ++c)
        outputs[c] = const_cast<float*>(c < static_cast<int>(channels_.size()) ? channels_[size_t(c)].input
                                                                                : silence_.data());
}
