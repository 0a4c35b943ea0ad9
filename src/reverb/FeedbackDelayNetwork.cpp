/*
 * Runs a bank of delay lines whose inputs are mixed from weighted columns of producers, with each
 * column gain scaled by a per-line loop gain derived from the decay time. writeAll builds each
 * line's input in mix_, runs the tone control and then the loop filters in place, and writes the
 * lines. readAll fills the N line output blocks, and produce sums those outputs with the output
 * gains. In feedback mode the Writer calls writeAll in the write pass while reads happen when
 * pulled; otherwise readAll writes and then reads in one call. Both paths call checkDiscontinuity,
 * which runs at most once per cycle through lastEnd_.
 */
#include "reverb/FeedbackDelayNetwork.h"

#include <algorithm>
#include <cmath>

#include "reverb/BlockKernels.h"
#include "wave/Environment.h"

using support::AbstractProperty;
using wave::FloatParameter;

namespace rv {

namespace {
// Silence threshold passed to each line's write.
constexpr float kSilence = 1e-7f;
// Equal to the float machine epsilon; a constant gain whose magnitude is at or below it counts as
// zero, and its source is not fetched.
constexpr float kGainEpsilon = 1.1920929e-7f;
// Three blocks serve as working space for the modulated reads in readAll; the first one is also
// the padding lane of runLoopFilters.
constexpr int kScratchBlocks = 3;
} // namespace

// The N line signals of one cycle; pulling any of them reads every line once.
class FeedbackDelayNetwork::LineOutputs : public wave::MultiProducer
{
public:
    LineOutputs(FeedbackDelayNetwork* owner, int lines)
        : wave::MultiProducer(owner->environment(), lines)
        , owner_(owner)
    {
    }
    // All outputs of the cycle are produced in one call, so all N lines are read together.
    void produceAll(wave::Block** blocks, int count, int) override { owner_->readAll(blocks, count); }
    bool isSilent() const override { return owner_->isSilent(); }

private:
    FeedbackDelayNetwork* owner_;
};

// Runs at the front of the end-of-cycle pass and writes the lines of a feedback network.
class FeedbackDelayNetwork::Writer : public wave::Producer
{
public:
    explicit Writer(FeedbackDelayNetwork* owner)
        : wave::Producer(owner->environment(), true)
        , owner_(owner)
    {
    }
    void produce(wave::Block* block, int count, int flags) override
    {
        // Only the write-pass call writes the lines; any other call just marks the block.
        if (flags == kWritePass)
            owner_->writeAll(count);
        // This block carries no signal; it is flagged constant without being filled.
        block->setConstant(true);
    }
    // Resetting through the Writer resets the whole network.
    void reset() override { owner_->reset(); }
    bool isSilent() const override { return owner_->isSilent(); }

private:
    FeedbackDelayNetwork* owner_;
};

FeedbackDelayNetwork::Delay::Delay(FeedbackDelayNetwork* owner, int index, float maxDelayMs)
    : delayTime(this, maxDelayMs)
    , modulation(this, false)
    , inputGain(this, 1.0f)
    , line(owner->environment(), maxDelayMs,
          static_cast<std::uint32_t>(maxDelayMs * 1000.0f) + 7919u * static_cast<std::uint32_t>(index + 1))
    , owner_(owner)
    , index_(index)
{
}

void FeedbackDelayNetwork::Delay::propertyChanged(AbstractProperty* property)
{
    if (property == &delayTime) {
        // Out-of-range times are clamped to [0, line maximum], and the clamped value is written
        // back, so the property and the line agree.
        const float t = std::clamp(delayTime.value(), 0.0f, line.maxDelayMs());
        delayTime.setQuietly(t);
        line.setDelayMs(t);
        // The loop gain depends on the line length, so every column gain of this line is
        // retargeted.
        owner_->updateLineGains(index_);
    } else if (property == &inputGain)
        owner_->updateLineGains(index_);
    else if (property == &modulation && !modulation.value())
        line.setModulation(0.0f, line.rateHz());
}

FeedbackDelayNetwork::FeedbackDelayNetwork(wave::Environment* env, int lineCount, const float* maxDelaysMs, int options)
    : wave::FilterBase(env, true)
    , decayTime(this, 1000.0f)
    , infinite(this, false)
    , options_(options)
{
    const int maxBlock = env->maxBlockSize();
    for (int i = 0; i < lineCount; ++i) {
        // Each Delay is built with the first line's maximum; the next line then sets this line's
        // own maximum.
        lines_.push_back(std::make_unique<Delay>(this, i, maxDelaysMs[0]));
        Delay& d = *lines_.back();
        d.line.setMaxDelayMs(maxDelaysMs[i]);
        // The starting delay is the smaller of the first line's maximum and this line's maximum,
        // so it fits this line's capacity.
        d.delayTime.setQuietly(std::min(maxDelaysMs[0], maxDelaysMs[i]));
        d.line.setDelayMs(d.delayTime.value());
        outputGains_.push_back(std::make_unique<FloatParameter>(env, 1.0f));
        outputGains_.back()->setRange(-4.0f, 4.0f);
    }
    lineOutputs_ = std::make_unique<LineOutputs>(this, lineCount);
    lineOutputs_->output(0).makeStateful();
    if ((options_ & kFeedbackMode) != 0) {
        writer_ = std::make_unique<Writer>(this);
        writer_->schedule(wave::Producer::kScheduleFront);
    }
    // mix_ holds one max-size block per line, and mixPointers_[i] points at line i's slice; the
    // tone control, the loop filters and the line writes all work through these pointers.
    mix_.resize(lineCount * maxBlock);
    scratch_.resize(kScratchBlocks * maxBlock);
    for (int i = 0; i < lineCount; ++i)
        mixPointers_.push_back(mix_.data() + i * maxBlock);
    // The input column has no coefficients entry: its per-line target is inputGain times loop
    // gain, which is why the other column indices are shifted by one.
    if ((options_ & kInputColumn) != 0) {
        Column c;
        for (int i = 0; i < lineCount; ++i) {
            c.sources.push_back(nullptr); // the network input, resolved at mix time
            c.gains.push_back(std::make_unique<FloatParameter>(env, 1.0f));
            c.gains.back()->setRange(-8.0f, 8.0f);
        }
        columns_.push_back(std::move(c));
    }
    // Sets every column gain target from the starting delay times and decay time.
    recomputeLoopGains();
    (void)rv::blockKernels(); // choose the kernels now, not on the audio thread
}

FeedbackDelayNetwork::~FeedbackDelayNetwork() = default;

wave::MultiProducer& FeedbackDelayNetwork::lineOutputs()
{
    return *lineOutputs_;
}

int FeedbackDelayNetwork::addColumn(const std::vector<wave::Producer*>& perLine)
{
    Column c;
    const int n = lineCount();
    for (int i = 0; i < n; ++i) {
        // Producers are tiled over the lines: two producers over eight lines alternate between
        // them.
        c.sources.push_back(perLine[static_cast<size_t>(i) % perLine.size()]);
        c.gains.push_back(std::make_unique<FloatParameter>(environment(), 1.0f));
        c.gains.back()->setRange(-8.0f, 8.0f);
    }
    columns_.push_back(std::move(c));
    for (auto& line : lines_)
        line->coefficients.push_back(1.0f);
    // The returned index skips the input column, which matches the indexing of coefficients and
    // setColumnCoefficient.
    const int index = static_cast<int>(columns_.size()) - 1 - ((options_ & kInputColumn) != 0 ? 1 : 0);
    for (int i = 0; i < n; ++i)
        updateLineGains(i);
    return index;
}

int FeedbackDelayNetwork::addColumn(wave::MultiProducer* source, bool reversed)
{
    std::vector<wave::Producer*> perLine;
    const int k = source->outputCount();
    for (int i = 0; i < lineCount(); ++i)
        perLine.push_back(&source->output(reversed ? k - 1 - (i % k) : i % k));
    return addColumn(perLine);
}

int FeedbackDelayNetwork::addColumn(wave::Producer* single)
{
    return addColumn(std::vector<wave::Producer*> { single });
}

void FeedbackDelayNetwork::setColumnCoefficient(int column, float value)
{
    for (int i = 0; i < lineCount(); ++i)
        setColumnCoefficient(column, i, value);
}

void FeedbackDelayNetwork::setColumnCoefficient(int column, int line, float value)
{
    Delay& d = *lines_[static_cast<size_t>(line)];
    d.coefficients[static_cast<size_t>(column)] = value;
    // Callers' column indices skip the input column, so the gain sits one slot further on when
    // that column exists.
    const size_t c = static_cast<size_t>(column + ((options_ & kInputColumn) != 0 ? 1 : 0));
    // The target is the stored coefficient times the line's current loop gain.
    columns_[c].gains[static_cast<size_t>(line)]->setTarget(value * d.loopGain);
}

void FeedbackDelayNetwork::setModulation(int line, float depthMs, float rateHz)
{
    Delay& d = *lines_[static_cast<size_t>(line)];
    // A line whose modulation flag is off ignores the request.
    if (d.modulation.value())
        d.line.setModulation(depthMs, rateHz);
}

float FeedbackDelayNetwork::shortestDelaySamples() const
{
    // With no lines the result stays 1e30.
    float s = 1e30f;
    for (const auto& d : lines_)
        s = std::min(s, d->line.shortestDelaySamples());
    return s;
}

void FeedbackDelayNetwork::propertyChanged(AbstractProperty*)
{
    // Any change to a network property retargets every line.
    recomputeLoopGains();
}

void FeedbackDelayNetwork::recomputeLoopGains()
{
    for (int i = 0; i < lineCount(); ++i)
        updateLineGains(i);
}

void FeedbackDelayNetwork::updateLineGains(int index)
{
    Delay& d = *lines_[static_cast<size_t>(index)];
    // The loop gain makes signal circulating through an L ms line fall by 60 dB in T ms: L = 50
    // and T = 1000 give 10^-0.15, about 0.708.
    const double L = d.delayTime.value();
    // T is held at 1e-3 ms or more, so the exponent stays finite.
    const double T = std::max(decayTime.value(), 1e-3f);
    double g;
    if (infinite.value())
        g = 1.0;
    else if (tone_ != nullptr)
        g = tone_->computeGains(index, L, T);
    else
        g = std::pow(10.0, -3.0 * L / T);
    d.loopGain = static_cast<float>(g);
    const size_t offset = (options_ & kInputColumn) != 0 ? 1 : 0;
    if (offset == 1)
        columns_[0].gains[static_cast<size_t>(index)]->setTarget(d.inputGain.value() * d.loopGain);
    for (size_t c = offset; c < columns_.size(); ++c)
        columns_[c].gains[static_cast<size_t>(index)]->setTarget(d.coefficients[c - offset] * d.loopGain);
}

void FeedbackDelayNetwork::checkDiscontinuity(int count)
{
    wave::Environment& env = *environment();
    const std::int64_t end = env.totalPosition() + count;
    // writeAll and readAll may both call this in one cycle; the second call sees the same end and
    // returns.
    if (lastEnd_ == end)
        return; // already checked this cycle
    // A cycle that does not start where the last one ended, or a hard reset, clears the lines, the
    // tone control state and every loop filter.
    if (lastEnd_ != env.totalPosition() || env.hardResetHere()) {
        for (auto& d : lines_)
            d->line.clear();
        if (tone_ != nullptr)
            tone_->reset();
        for (auto& d : lines_)
            if (d->loopFilter != nullptr)
                d->loopFilter->reset();
    }
    lastEnd_ = end;
}

void FeedbackDelayNetwork::writeAll(int count)
{
    checkDiscontinuity(count);
    const int n = lineCount();
    // Without an input column the index is the largest size_t, which no column matches.
    const size_t inputColumn = (options_ & kInputColumn) != 0 ? 0 : static_cast<size_t>(-1);
    float peak = 0.0f;
    const rv::BlockKernels& kernels = rv::blockKernels();
    constexpr int kMaxColumns = 16;
    const float* sources[kMaxColumns];
    float gains[kMaxColumns];
    for (int i = 0; i < n; ++i) {
        float* __restrict m = mixPointers_[static_cast<size_t>(i)];
        int used = 0;
        bool written = false;
        for (size_t c = 0; c < columns_.size(); ++c) {
            // A settled gain is read without rendering its block (most gains, most of the time).
            float settled = 0.0f;
            // A settled parameter returns null and reports its value in settled; otherwise its
            // rendered block is used.
            const wave::Block* g = columns_[c].gains[static_cast<size_t>(i)]->renderUnlessSettled(count, settled);
            const bool constantGain = g == nullptr || g->isConstant();
            const float g0 = g == nullptr ? settled : (*g)[0];
            // A constant gain at or near zero skips the column without fetching its source.
            if (constantGain && std::fabs(g0) <= kGainEpsilon)
                continue;
            // The input column reads the network input; every other column reads the producer set
            // for this line.
            wave::Producer* src = c == inputColumn ? input_ : columns_[c].sources[static_cast<size_t>(i)];
            const wave::Block& xb = fetchFrom(src, count);
            if (xb.isConstant() && xb[0] == 0.0f)
                continue;
            // A constant gain on a varying source is queued for one kernel call, up to 16 of them;
            // a ramping gain, a constant source or overflow goes to the per-sample loop.
            if (constantGain && !xb.isConstant() && used < kMaxColumns) {
                sources[used] = xb.data();
                gains[used] = g0;
                ++used;
                continue;
            }
            // A moving gain (a ramp) or a constant input: sample by sample.
            if (!written)
                std::fill(m, m + count, 0.0f);
            written = true;
            for (int k = 0; k < count; ++k)
                m[k] += (constantGain ? g0 : (*g)[k]) * (xb.isConstant() ? xb[0] : xb[k]);
        }
        // Per-sample terms are written first, so the kernel adds to them; with none, the kernel
        // writes the sum itself, and with no terms at all the mix is zeroed.
        if (used > 0) {
            if (written)
                kernels.weightedAdd(m, sources, gains, used, count);
            else
                kernels.weightedSum(m, sources, gains, used, count);
        } else if (!written)
            std::fill(m, m + count, 0.0f);
    }
    if (tone_ != nullptr)
        tone_->process(mixPointers_.data(), count);
    runLoopFilters(count);
    // Any line whose write reports sound sets peak, which resets energy_ to zero; otherwise
    // energy_ grows by count, capped at 1e9.
    for (int i = 0; i < n; ++i)
        if (lines_[static_cast<size_t>(i)]->line.write(mixPointers_[static_cast<size_t>(i)], count, kSilence))
            peak = 1.0f; // NaN counts as sound
    // Samples since the loop last carried sound, capped; see isSilent().
    energy_ = peak > kSilence || std::isnan(peak) ? 0.0f : std::min(energy_ + static_cast<float>(count), 1e9f);
}

void FeedbackDelayNetwork::runLoopFilters(int count)
{
    // Four lines' first-order sections per pass, so their recursions overlap.
    using G = rv::SectionGroup;
    // g carries coefficients and state for four lanes, with one line's section per lane.
    G g;
    float* x[4];
    LoopFilter* owner[4];
    // Unused lanes run on the first scratch block under an identity section, so the kernel always
    // gets four pointers.
    float* spare = scratch_.data(); // a padding lane
    int used = 0;
    auto flush = [&]() {
        for (int j = used; j < 4; ++j) {
            x[j] = spare;
            g.setIdentity(0, j);
        }
        rv::blockKernels().sectionChain(x, g, 1, false, count);
        // After the run, each real lane's x1, x2, y1 and y2 go back to its LoopFilter for the next
        // block.
        g.clearNonFinite(1);
        for (int j = 0; j < used; ++j) {
            owner[j]->x1 = g.z[0][G::kX1][j];
            owner[j]->x2 = g.z[0][G::kX2][j];
            owner[j]->y1 = g.z[0][G::kY1][j];
            owner[j]->y2 = g.z[0][G::kY2][j];
        }
        used = 0;
    };
    for (int i = 0; i < lineCount(); ++i) {
        LoopFilter* f = lines_[static_cast<size_t>(i)]->loopFilter;
        LoopFilter::Section s;
        // A line with no filter, or whose filter reports off for this block, takes no lane.
        if (f == nullptr || !f->prepare(count, s))
            continue;
        x[used] = mixPointers_[static_cast<size_t>(i)];
        g.c[0][G::kB0][used] = s.b0;
        g.c[0][G::kB1][used] = s.b1;
        g.c[0][G::kB2][used] = s.b2;
        g.c[0][G::kA1][used] = s.a1;
        g.c[0][G::kA2][used] = s.a2;
        g.c[0][G::kBlend][used] = 1.0;
        g.z[0][G::kX1][used] = f->x1;
        g.z[0][G::kX2][used] = f->x2;
        g.z[0][G::kY1][used] = f->y1;
        g.z[0][G::kY2][used] = f->y2;
        owner[used] = f;
        // A full group of four runs at once; a partial group runs after the loop.
        if (++used == 4)
            flush();
    }
    if (used > 0)
        flush();
}

void FeedbackDelayNetwork::readAll(wave::Block** blocks, int count)
{
    const bool feedback = (options_ & kFeedbackMode) != 0;
    // A tap network writes this cycle's input before reading; in feedback mode the Writer writes
    // later in the pass, so only the discontinuity check runs here.
    if (!feedback)
        writeAll(count);
    else
        checkDiscontinuity(count);
    const int maxBlock = environment()->maxBlockSize();
    float* s0 = scratch_.data();
    float* s1 = s0 + maxBlock;
    float* s2 = s1 + maxBlock;
    for (int i = 0; i < lineCount(); ++i) {
        // The third argument is count in feedback mode and 0 in tap mode.
        lines_[static_cast<size_t>(i)]->line.read(blocks[i]->data(), count, feedback ? count : 0, s0, s1, s2);
        blocks[i]->setConstant(false);
    }
}

void FeedbackDelayNetwork::produce(wave::Block* block, int count, int)
{
    float* __restrict out = block->data();
    constexpr int kMaxLines = 16;
    const float* sources[kMaxLines];
    float gains[kMaxLines];
    int used = 0;
    bool written = false;
    // Same split as writeAll: up to 16 constant gains go to one kernel call, ramping gains
    // accumulate per sample, and near-zero constant gains skip the line without reading it.
    for (int i = 0; i < lineCount(); ++i) {
        float settled = 0.0f;
        const wave::Block* g = outputGains_[static_cast<size_t>(i)]->renderUnlessSettled(count, settled);
        const bool constantGain = g == nullptr || g->isConstant();
        const float g0 = g == nullptr ? settled : (*g)[0];
        if (constantGain && std::fabs(g0) <= kGainEpsilon)
            continue;
        const float* x = lineOutputs_->output(i).fetch(count).data();
        if (constantGain && used < kMaxLines) {
            sources[used] = x;
            gains[used] = g0;
            ++used;
            continue;
        }
        if (!written)
            std::fill(out, out + count, 0.0f);
        written = true;
        for (int k = 0; k < count; ++k)
            out[k] += (*g)[k] * x[k];
    }
    if (used > 0) {
        if (written)
            rv::blockKernels().weightedAdd(out, sources, gains, used, count);
        else
            rv::blockKernels().weightedSum(out, sources, gains, used, count);
    } else if (!written)
        std::fill(out, out + count, 0.0f);
    block->setConstant(false);
}

void FeedbackDelayNetwork::reset()
{
    for (auto& d : lines_) {
        d->line.resetForRate();
        if (d->loopFilter != nullptr)
            d->loopFilter->reset();
    }
    if (tone_ != nullptr)
        tone_->reset();
    // Right after a reset isSilent is true, and it stays true until a line writes sound.
    energy_ = 1e9f;
}

bool FeedbackDelayNetwork::isSilent() const
{
    float longest = 0.0f;
    for (const auto& d : lines_)
        longest = std::max(longest, d->line.maxDelayMs());
    // Silent once energy_ exceeds the longest maximum delay in samples plus one max block: 100 ms
    // at 48 kHz with 512-sample blocks needs more than 5312 quiet samples.
    return energy_ > longest * 0.001f * environment()->sampleRate() + static_cast<float>(environment()->maxBlockSize());
}

} // namespace rv
