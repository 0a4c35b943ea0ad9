#pragma once
// What both halves of an instance share: the product record, the parameter set built from the
// product's table, the speaker set and the meter assignment. The core (`GenericPlugin`) and the
// processor (`GenericPluginProcessor`) each own one.

#include "params/GenericParameterResponder.h"
#include "params/SpeakerSets.h"
#include "product/GenericPluginInfo.h"
#include "support/EventForwarderList.h"

#include <cstdint>

namespace core {

class GenericPluginBase : public params::GenericParameterResponder
{
public:
    // Speaker-set indexes of the main bus.
    static constexpr int32_t kMono = 0;
    static constexpr int32_t kStereo = 1;

    GenericPluginBase() = default;
    ~GenericPluginBase() override = default;

    const product::GenericPluginInfo& info() const { return info_; }
    product::GenericPluginInfo& info() { return info_; }

    int32_t speakerSet() const { return speakerSet_; }
    void setSpeakerSet(int32_t set) { speakerSet_ = set; }
    // Channels of the current speaker set.
    int channelCount() const { return params::chl::speakerSetChannels(speakerSet_); }

    support::EventForwarderList& forwarders() { return forwarders_; }

    // Meter indexes: the gain-reduction meter and two more, -1 when not designated.
    int32_t gainReductionMeter = -1;
    int32_t secondMeter = -1;
    int32_t thirdMeter = -1;

protected:
    product::GenericPluginInfo info_;
    support::EventForwarderList forwarders_;
    int32_t speakerSet_ = kStereo;
};

} // namespace core
