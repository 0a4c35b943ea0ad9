#pragma once
// The decay-rate EQ: up to six bands (Bell, Low Shelf, High Shelf, Notch), each multiplying the
// decay time around its frequency by a ratio. A line of length L loses 60 L / T dB per pass, so a
// ratio o at some frequency needs a band gain of 60 L / T (1 - 1/o) dB on that line: every line gets
// its own six band sections, all computed from the same six settings.
//
// Overlapping boost bands are scaled in the log domain so that their combined curve reaches exactly
// the largest target at its peak: no loop gain ever exceeds what the largest ratio allows.

#include <array>
#include <memory>
#include <vector>

#include "reverb/BlockKernels.h"
#include "reverb/ReverbToneControl.h"
#include "support/LimitedProperty.h"
#include "support/Property.h"
#include "support/PropertyOwner.h"
#include "wave/AlignedBuffer.h"
#include "wave/AnalogFilterPrototype.h"

namespace rv {

class FeedbackDelayEQ : public ReverbToneControl, public support::PropertyOwner
{
public:
    static constexpr int kBands = 6;
    static constexpr int kGridPoints = 128;

    struct Band
    {
        explicit Band(support::PropertyOwner* owner)
            : ratio(owner, 0.1f, 10.0f, 1.0f)
            , enabled(owner, false)
            , frequency(owner, 3.321928f, 14.872674f, 10.0f)
            , q(owner, 0.05f, 20.0f, 1.0f)
            , shape(owner, static_cast<int>(wave::AnalogFilterPrototype::Shape::Bell))
        {
        }
        support::LimitedProperty<float> ratio; // factor on the decay time in this band
        support::Property<bool> enabled;
        support::LimitedProperty<float> frequency; // octaves above 1 Hz
        support::LimitedProperty<float> q;
        support::Property<int> shape; // AnalogFilterPrototype::Shape value
    };

    // One band for all N lines: a second-order section per line in 64-bit state, each with a blend
    // factor for tiny gains.
    class MultiEQFilter
    {
    public:
        explicit MultiEQFilter(int lines);
        bool enabled = false;
        void setSection(int line, const rv::DigitalSection& section, float blend);
        // [audio-thread] Filters the N lines in place.
        void process(float* const* lines, int count);
        // [audio-thread] Several enabled stages in series over the same lines, in one pass.
        static void processChain(MultiEQFilter* const* stages, int stageCount, float* const* lines, int count);
        void reset();
        const rv::DigitalSection& section(int line) const { return sections_[static_cast<size_t>(line)]; }
        float blend(int line) const { return blend_[static_cast<size_t>(line)]; }

    private:
        static constexpr int kStatesPerLine = 4; // x1 x2 y1 y2

        std::vector<rv::DigitalSection> sections_;
        std::vector<float> blend_;
        wave::AlignedBuffer<double> state_;
        wave::AlignedBuffer<float> scratch_; // the padding lane of a short group
    };

    // [main-thread]
    explicit FeedbackDelayEQ(wave::Environment* environment);

    Band& band(int i) { return *bands_[static_cast<size_t>(i)]; }
    MultiEQFilter& stage(int i) { return *stages_[static_cast<size_t>(i)]; }

    // [main-thread] Connects to a network: one section per line and band; the network's loop gains
    // then come from computeGains().
    void attach(ReverbNetwork* network) override;
    double computeGains(int line, double lengthMs, double decayMs) override;
    void process(float* const* lines, int count) override;
    void reset() override;
    void propertyChanged(support::AbstractProperty* property) override;

    // [audio-thread] The peak of the combined boost curve, as a ratio (1 when no band boosts).
    float peakRatio();
    // [audio-thread] Rebuilds the analysis grid for the current sample rate.
    void rebuildGrid();
    const float* grid() const { return grid_.data(); }

private:
    double curveAt(double omega) const;

    ReverbNetwork* network_ = nullptr;
    std::vector<std::unique_ptr<Band>> bands_;
    std::vector<std::unique_ptr<MultiEQFilter>> stages_;
    bool peakValid_ = false;
    float peak_ = 1.0f;
    std::array<float, kGridPoints> grid_ {};
    std::array<float, kGridPoints> curve_ {};
    // The boost sections of the current peak search; reserved for every band, never grows.
    std::vector<rv::DigitalSection> boosts_;
    double sampleRate_ = 0.0;
};

} // namespace rv
