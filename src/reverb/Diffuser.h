#pragma once
// Smears a signal in time before it enters the reverb's networks: two all-pass combs in series
// whose delays share a fixed ratio and sum to the size, and whose gains scale with one diffusion
// amount (first stage -0.75 d, second -0.65 d).

#include <vector>

#include "reverb/AllpassCombFilter.h"
#include "support/LimitedProperty.h"
#include "support/Property.h"
#include "support/PropertyOwner.h"
#include "wave/FilterBase.h"
#include "wave/InputForwarder.h"

namespace rv {

class Diffuser : public wave::FilterBase, public support::PropertyOwner
{
public:
    static constexpr float kMinSizeMs = 1.5f;
    static constexpr float kDefaultRatio = 2.341647f;

    // [main-thread]
    explicit Diffuser(wave::Environment* environment);

    support::LimitedProperty<float> size; // ms: the sum of the two delays
    support::Property<float> delayRatio; // second delay / first delay
    support::LimitedProperty<float> diffusion; // 0 ... 1

    // [main-thread] Size range becomes [1.5, maximum]; the size is clamped.
    void setMaximumSize(float maximumMs);
    // The diffuser reads this producer.
    void setSource(wave::Producer* producer)
    {
        input_ = producer;
        forwarder_.setInput(producer);
    }

    // [audio-thread] The output is the second stage's block.
    void produce(wave::Block* block, int count, int flags) override;
    void propertyChanged(support::AbstractProperty* property) override;

    AllpassCombFilter& stage(int i) { return stages_[static_cast<size_t>(i)]; }

private:
    void updateTargets();

    wave::InputForwarder forwarder_;
    std::vector<AllpassCombFilter> stages_;
};

} // namespace rv
