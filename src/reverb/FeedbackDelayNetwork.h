#pragma once
// The late-reverb building block: N modulated delay lines whose inputs are mixed, column by column,
// from any number of N-signal sources (above all a Hadamard matrix over the lines' own outputs),
// each line's input scaled by a loop gain that makes it decay by 60 dB in the decay time.
//
// In feedback mode the lines are read when pulled and written in the environment's end-of-cycle
// pass, after every source of the cycle exists, which makes the loops (and the coupling of two
// networks) legal. Without feedback mode (a tap network) the lines write first, then read.

#include <cstdint>
#include <memory>
#include <vector>

#include "reverb/BlockKernels.h"
#include "reverb/ModulatedLine.h"
#include "reverb/ReverbToneControl.h"
#include "support/Property.h"
#include "support/PropertyOwner.h"
#include "wave/AlignedBuffer.h"
#include "wave/FilterBase.h"
#include "wave/FloatParameter.h"
#include "wave/MultiProducer.h"

namespace rv {

class FeedbackDelayNetwork : public wave::FilterBase,
                             public ReverbToneControl::ReverbNetwork,
                             public support::PropertyOwner
{
public:
    enum Options : int
    {
        kFeedbackMode = 1, // lines write in the end-of-cycle pass
        kInputColumn = 2, // the network input is column 0, weighted per line by the input gain
        kLinearInterpolation = 4,
    };

    // A filter section in the loop of one line, after the tone control (shelves, all-passes). The
    // network runs the sections of several lines together, so their recursions overlap.
    class LoopFilter
    {
    public:
        // y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2
        using Section = rv::DigitalSection;
        virtual ~LoopFilter() = default;
        // [audio-thread] The section for this block; false when the filter is off.
        virtual bool prepare(int count, Section& section) = 0;
        virtual void reset() { x1 = x2 = y1 = y2 = 0.0; }
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0; // the previous inputs and outputs
    };

    // One line.
    class Delay : public support::PropertyOwner
    {
    public:
        Delay(FeedbackDelayNetwork* owner, int index, float maxDelayMs);
        support::Property<float> delayTime; // ms
        support::Property<bool> modulation; // accepts modulation settings only when set
        support::Property<float> inputGain; // weight of the network input
        float loopGain = 1.0f;
        rv::ModulatedLine line;
        std::vector<float> coefficients; // one per column
        LoopFilter* loopFilter = nullptr;

        void propertyChanged(support::AbstractProperty* property) override;

    private:
        FeedbackDelayNetwork* owner_;
        int index_;
    };

    // [main-thread]
    FeedbackDelayNetwork(wave::Environment* environment, int lines, const float* maxDelaysMs, int options);
    ~FeedbackDelayNetwork() override;

    support::Property<float> decayTime; // ms, 60 dB
    support::Property<bool> infinite;

    // [main-thread] Adds a column fed by a multi-signal source (tiled over the lines, optionally in
    // reverse) or by one producer for every line, or by one producer per line. Returns its index
    // counted from the first column after the input column.
    int addColumn(wave::MultiProducer* source, bool reversed);
    int addColumn(wave::Producer* single);
    int addColumn(const std::vector<wave::Producer*>& perLine);

    // Sets a column's coefficient on every line, or on one line.
    void setColumnCoefficient(int column, float value);
    void setColumnCoefficient(int column, int line, float value);
    // Modulation of a line (ignored unless its modulation flag is set).
    void setModulation(int line, float depthMs, float rateHz);

    Delay& line(int i) { return *lines_[static_cast<size_t>(i)]; }
    wave::FloatParameter& outputGain(int i) { return *outputGains_[static_cast<size_t>(i)]; }
    // The N line outputs (what a matrix column reads).
    wave::MultiProducer& lineOutputs();
    // Shortest effective delay of any line, in samples.
    float shortestDelaySamples() const;

    // ReverbToneControl::ReverbNetwork
    int lineCount() const override { return static_cast<int>(lines_.size()); }
    void recomputeLoopGains() override;
    void attachToneControl(ReverbToneControl* control) override { tone_ = control; }

    // [audio-thread] The output mixer: sum of output gain x line output.
    void produce(wave::Block* block, int count, int flags) override;
    void reset() override;
    bool isSilent() const override;
    void propertyChanged(support::AbstractProperty* property) override;

private:
    class LineOutputs;
    class Writer;
    friend class LineOutputs;
    friend class Writer;

    struct Column
    {
        std::vector<wave::Producer*> sources; // one per line
        std::vector<std::unique_ptr<wave::FloatParameter>> gains; // one per line
    };

    void updateLineGains(int index);
    // [audio-thread] Mixes the columns into every line's input, runs the loop filters and writes.
    void writeAll(int count);
    // [audio-thread] Reads every line into its output block.
    void readAll(wave::Block** blocks, int count);
    void checkDiscontinuity(int count);
    // [audio-thread] Runs the lines' loop filters, four lines at a time.
    void runLoopFilters(int count);

    int options_;
    std::vector<std::unique_ptr<Delay>> lines_;
    std::vector<Column> columns_; // column 0 is the input column when kInputColumn is set
    std::vector<std::unique_ptr<wave::FloatParameter>> outputGains_;
    std::unique_ptr<LineOutputs> lineOutputs_;
    std::unique_ptr<Writer> writer_;
    ReverbToneControl* tone_ = nullptr;
    wave::AlignedBuffer<float> mix_; // N x max block: the line inputs of this cycle
    wave::AlignedBuffer<float> scratch_; // 3 x max block for modulated reads
    std::vector<float*> mixPointers_;
    std::int64_t lastEnd_ = -1;
    float energy_ = 0.0f; // recent output energy, for the silence query
};

} // namespace rv
