#pragma once
// The fixed table of speaker sets that ports and configurations are described by.

#include <cstdint>

namespace params {

namespace chl {

constexpr int32_t kSpeakerSetCount = 29;
constexpr int32_t kMaxSpeakerSetChannels = 16;

struct SpeakerSetInfo
{
    const char* name;
    int32_t channels;
};

// Entry of a speaker-set index; indexes outside the table give {"", 0}.
SpeakerSetInfo speakerSetInfo(int32_t set);
inline int32_t speakerSetChannels(int32_t set)
{
    return speakerSetInfo(set).channels;
}
// CLAP port type: "mono" for set 0, "stereo" for set 1, "surround" otherwise.
const char* speakerSetPortType(int32_t set);

} // namespace chl

} // namespace params
