#pragma once

#include <cstdint>
#include <vector>

#include "support/Property.h"
#include "support/PropertyOwner.h"
#include "wave/AlignedBuffer.h"
#include "wave/BiquadSectionDesign.h"
#include "wave/Filter.h"

// A cascade of up to eight digital second-order sections in 64-bit arithmetic, in direct form or in
// state-variable form (which tolerates coefficient changes inside a block). A subclass computes the
// coefficients once per block, possibly as several segments of the block with their own coefficient
// sets; the cascade then runs segment by segment.
//
// The filter clears its state after a discontinuity (skipped cycles, a hard reset), presets it to the
// steady state of the first input sample so that it starts without a step, and clears it again when
// it turns non-finite (after NaN or infinite input). Turning it off or on crossfades over 20 ms.
class BiquadFilter : public wave::Filter, public PropertyOwner
{
public:
    using Coefficients = BiquadSectionDesign::Coefficients;
    static constexpr int kMaxSections = 8;
    static constexpr float kEnableCrossfadeSeconds = 0.02f;

    enum class Topology : int
    {
        DirectForm = 0,
        StateVariable = 1,
    };

    // [main-thread]
    explicit BiquadFilter(wave::Environment* environment);

    Property<bool> enabled { this, true };

    // [main-thread] Takes effect with the next coefficient computation.
    void setTopology(Topology topology);
    Topology topology() const { return topology_; }

    void propertyChanged(AbstractProperty* property) override;
    void reset() override;
    void produce(wave::Block* block, int count, int flags) override;
    void filter(const wave::Block& input, wave::Block& output, int count, int flags) override;

    // [audio-thread] Fills the segments of this block: beginSegments(), then sets and segments.
    virtual void computeCoefficients(int count) = 0;
    // [main-thread] Links (or unlinks) a partner for the other channel of a stereo pair: this filter
    // designs, the partner uses the same coefficients.
    virtual void link(BiquadFilter* partner, bool on);
    virtual void unlink();

    int sectionCount() const { return sectionCount_; }
    // Times the state was cleared because it turned non-finite.
    int nonFiniteResets() const { return nonFiniteResets_; }
    // The coefficient set used at the end of the last block (set 0 at the start of the next).
    const Coefficients* currentCoefficients() const { return sets_.data(); }

protected:
    struct Segment
    {
        int length;
        int set;
        float wetMix; // blend with the dry signal: 1 = filter only
    };

    // Coefficient sets: set 0 carries the last set of the previous block.
    Coefficients* coefficientSet(int set) { return &sets_[static_cast<std::size_t>(set * kMaxSections)]; }
    int maxSets() const { return maxSets_; }
    void setSectionCount(int count) { sectionCount_ = count < 0 ? 0 : (count > kMaxSections ? kMaxSections : count); }
    void beginSegments() { segmentCount_ = 0; }
    void addSegment(int length, int set, float wetMix = 1.0f);
    // Copies the set of the last segment into set 0 for the next block.
    void carryLastSet();
    bool isStateVariable() const { return topology_ == Topology::StateVariable; }

private:
    void prepareCoefficients(int count);
    void clearState();
    void presetState(const BiquadFilter& src, double x0);
    void runSection(const Coefficients& k, double* state, double* w, int count) const;
    void runCascade(const Coefficients* set, int sections, double* w, int count);

    Topology topology_ = Topology::DirectForm;
    std::vector<Coefficients> sets_;
    int maxSets_;
    std::vector<Segment> segments_;
    int segmentCount_ = 0;
    int sectionCount_ = 0;
    double state_[kMaxSections][4] = {};
    bool startPending_ = true;
    std::int64_t recordedPosition_ = -1;
    std::int32_t coefficientStamp_ = 0;
    BiquadFilter* partner_ = nullptr;
    bool leader_ = true;
    // Enable crossfade: current wet mix, step per sample, samples left.
    float enableMix_ = 1.0f;
    float enableStep_ = 0.0f;
    int enableLeft_ = 0;
    int nonFiniteResets_ = 0;
    AlignedBuffer<double> work_;
    AlignedBuffer<double> dry_;
};
