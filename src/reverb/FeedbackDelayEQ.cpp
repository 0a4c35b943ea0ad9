/*
 * Keeps, for each of six decay-rate bands, one second-order section per network line, and runs the
 * enabled bands in series over the lines in place. The network asks computeGains for each line's
 * broadband loop gain, and that call also designs the line's section in every band from the band's
 * ratio turned into dB for the line. Boost bands are scaled by peakRatio, which designs all boosts
 * at their full ratios, samples their combined squared magnitude on a 128-point grid and refines
 * local maxima by golden-section search. The peak is cached until a property changes. Property and
 * sample-rate changes make the network recompute its loop gains.
 */
#include "reverb/FeedbackDelayEQ.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "reverb/BlockKernels.h"
#include "wave/EQFilter.h"
#include "wave/Environment.h"

using support::AbstractProperty;
using wave::AnalogFilterPrototype;
using wave::EQFilter;

namespace rv {

namespace {
constexpr double kFloorDb = -180.0;
constexpr double kFloorTriggerDb = -200.0; // ratio of gains at most 1e-10
constexpr double kGolden = 0.618034;
constexpr int kGoldenIterations = 10;
constexpr double kGoldenTolerance = 1e-4;
constexpr double kSmallGainDb = 0.05;
constexpr double kMinGainDb = 0.01;
constexpr double kTopOctaves = 14.872674; // 30 kHz
constexpr double kLowestGridOctaves = 3.321928; // 10 Hz

using Shape = AnalogFilterPrototype::Shape;

bool isShelfShape(Shape s)
{
    return s == Shape::LowShelf || s == Shape::HighShelf || s == Shape::LowShelfFixedCorner
        || s == Shape::HighShelfFixedCorner;
}

// The band's digital sections: bilinear, with the band shapes' Q widened for the warping.
int designBand(Shape shape, double gainDb, double q, float frequencyOctaves, double sampleRate, rv::DigitalSection* out)
{
    AnalogFilterPrototype prototype;
    EQFilter::Coefficients k[AnalogFilterPrototype::kMaxSections];
    float unusedMix = 1.0f;
    // Returns the number of sections; the design's mix output is discarded.
    const int n = EQFilter::designSections(prototype, shape, 1.0f, frequencyOctaves, static_cast<float>(gainDb),
        static_cast<float>(q), sampleRate, EQFilter::CoefficientCalculation::BilinearBandCompensated, k, unusedMix);
    for (int i = 0; i < n; ++i)
        out[i] = rv::DigitalSection { k[i].c[0], k[i].c[1], k[i].c[2], k[i].c[3], k[i].c[4] };
    return n;
}

// |H(e^jw)|^2 of a digital section as a rational function of phi = sin^2(w/2).
double sectionMagnitudeSquared(const rv::DigitalSection& s, double omega)
{
    // Both polynomials come out a quarter of the true squared magnitudes (at phi = 0, h^2 = (b0 +
    // b1 + b2)^2 / 4), which cancels in the ratio.
    const double sn = std::sin(omega * 0.5);
    const double phi = sn * sn;
    auto poly = [phi](double b0, double b1, double b2) {
        const double h = (b0 + b1 + b2) * 0.5;
        const double c = -4.0 * b0 * b2 - (b0 + b2) * b1;
        return h * h + c * phi + 4.0 * b0 * b2 * phi * phi;
    };
    const double den = poly(1.0, s.a1, s.a2);
    // The numerator is clamped at 0 against rounding; a non-positive denominator yields 0.
    return den > 0.0 ? std::max(poly(s.b0, s.b1, s.b2), 0.0) / den : 0.0;
}
} // namespace

// ---- MultiEQFilter

FeedbackDelayEQ::MultiEQFilter::MultiEQFilter(int lines)
    : sections_(static_cast<size_t>(lines))
    , blend_(static_cast<size_t>(lines), 1.0f)
    , state_(lines * kStatesPerLine)
    , scratch_(256)
{
}

void FeedbackDelayEQ::MultiEQFilter::setSection(int line, const rv::DigitalSection& section, float blend)
{
    sections_[static_cast<size_t>(line)] = section;
    blend_[static_cast<size_t>(line)] = blend;
}

// Clears the state of every line.
void FeedbackDelayEQ::MultiEQFilter::reset()
{
    for (int i = 0; i < state_.count(); ++i)
        state_[i] = 0.0;
}

void FeedbackDelayEQ::MultiEQFilter::process(float* const* lines, int count)
{
    // A disabled band leaves the lines untouched.
    if (!enabled)
        return;
    MultiEQFilter* self = this;
    processChain(&self, 1, lines, count);
}

void FeedbackDelayEQ::MultiEQFilter::processChain(
    MultiEQFilter* const* stages, int stageCount, float* const* lines, int count)
{
    // Every enabled band in series, four lines at a time, the samples staying in 64-bit registers
    // from the first band to the last.
    const int n = static_cast<int>(stages[0]->sections_.size());
    // The stage count is clamped to what one SectionGroup holds.
    stageCount = std::min(stageCount, rv::SectionGroup::kMaxStages);
    const rv::BlockKernels& kernels = rv::blockKernels();
    float* spare = stages[0]->scratch_.data(); // the padding lane of a short last group
    rv::SectionGroup g;
    for (int first = 0; first < n; first += 4) {
        float* x[4];
        bool blend = false;
        for (int j = 0; j < 4; ++j)
            x[j] = first + j < n ? lines[first + j] : spare;
        for (int s = 0; s < stageCount; ++s)
            for (int j = 0; j < 4; ++j) {
                const int i = first + j;
                if (i >= n) {
                    g.setIdentity(s, j);
                    continue;
                }
                const rv::DigitalSection& d = stages[s]->sections_[static_cast<size_t>(i)];
                const float bl = stages[s]->blend_[static_cast<size_t>(i)];
                g.c[s][rv::SectionGroup::kB0][j] = d.b0;
                g.c[s][rv::SectionGroup::kB1][j] = d.b1;
                g.c[s][rv::SectionGroup::kB2][j] = d.b2;
                g.c[s][rv::SectionGroup::kA1][j] = d.a1;
                g.c[s][rv::SectionGroup::kA2][j] = d.a2;
                g.c[s][rv::SectionGroup::kBlend][j] = bl;
                // The kernel takes its blend path only when some lane's blend differs from 1.
                blend = blend || bl != 1.0f;
                for (int k = 0; k < rv::SectionGroup::kStates; ++k)
                    g.z[s][k][j] = stages[s]->state_[kStatesPerLine * i + k];
            }
        // Each group loads its 64-bit state from the stages, runs every stage over its four lanes,
        // then writes the state back.
        kernels.sectionChain(x, g, stageCount, blend, count);
        // Non-finite state is cleared, so bad samples do not stay in the loop.
        g.clearNonFinite(stageCount);
        // Only real lines' state is written back; padding lanes are discarded.
        for (int s = 0; s < stageCount; ++s)
            for (int j = 0; j < 4 && first + j < n; ++j)
                for (int k = 0; k < rv::SectionGroup::kStates; ++k)
                    stages[s]->state_[kStatesPerLine * (first + j) + k] = g.z[s][k][j];
    }
}

// ---- FeedbackDelayEQ

FeedbackDelayEQ::FeedbackDelayEQ(wave::Environment* env)
    : ReverbToneControl(env)
{
    for (int b = 0; b < kBands; ++b)
        bands_.push_back(std::make_unique<Band>(this));
    // The peak search runs on the audio thread: room for every band's sections up front.
    boosts_.reserve(static_cast<size_t>(kBands) * AnalogFilterPrototype::kMaxSections);
}

void FeedbackDelayEQ::attach(ReverbNetwork* network)
{
    // The stages are rebuilt for the network's line count, taking each band's enabled flag. The
    // grid is built before the network recomputes its loop gains, since computing them runs the
    // peak search.
    network_ = network;
    stages_.clear();
    for (int b = 0; b < kBands; ++b) {
        stages_.push_back(std::make_unique<MultiEQFilter>(network->lineCount()));
        stages_.back()->enabled = bands_[static_cast<size_t>(b)]->enabled.value();
    }
    rebuildGrid();
    network->attachToneControl(this);
    network->recomputeLoopGains();
}

void FeedbackDelayEQ::propertyChanged(AbstractProperty* property)
{
    for (int b = 0; b < kBands; ++b)
        if (property == &bands_[static_cast<size_t>(b)]->enabled && b < static_cast<int>(stages_.size()))
            stages_[static_cast<size_t>(b)]->enabled = bands_[static_cast<size_t>(b)]->enabled.value();
    // The peak is marked stale before the network recomputes, so computeGains sees the new
    // settings.
    peakValid_ = false;
    if (network_ != nullptr)
        network_->recomputeLoopGains();
}

void FeedbackDelayEQ::reset()
{
    for (auto& s : stages_)
        s->reset();
    // Only a changed sample rate rebuilds the grid and the sections.
    if (environment()->sampleRate() != sampleRate_) {
        rebuildGrid();
        if (network_ != nullptr)
            network_->recomputeLoopGains();
    }
}

void FeedbackDelayEQ::rebuildGrid()
{
    const double sr = environment()->sampleRate();
    sampleRate_ = sr;
    peakValid_ = false;
    double pts[kGridPoints];
    pts[0] = 0.0;
    pts[1] = 1.321928;
    pts[2] = 2.321928;
    // D is the Nyquist frequency in octaves. When it is at most 30 kHz, points 3–124 run evenly
    // from 10 Hz to 0.1 octave below it, and three points close in on it. e.g. 48 kHz: D ≈ 14.55,
    // step ≈ 0.092 octave.
    const double D = std::log2(sr / 2.0);
    if (D <= kTopOctaves) {
        pts[125] = D - 0.035;
        pts[126] = D - 0.01;
        pts[127] = D;
        const double step = (D - 0.1 - kLowestGridOctaves) / 121.0;
        for (int i = 3; i <= 124; ++i)
            pts[i] = kLowestGridOctaves + step * (i - 3);
    } else {
        // Above 30 kHz, points 3–125 run evenly from 10 Hz to 30 kHz, and the last two cover the
        // range above.
        pts[127] = std::min(16.872673, D);
        pts[126] = D <= 15.872674 ? (D + kTopOctaves) / 2.0 : 15.872674;
        const double step = (kTopOctaves - kLowestGridOctaves) / 122.0;
        for (int i = 3; i <= 125; ++i)
            pts[i] = kLowestGridOctaves + step * (i - 3);
    }
    grid_[0] = 0.0f;
    for (int i = 1; i < kGridPoints; ++i)
        grid_[static_cast<size_t>(i)] = static_cast<float>(2.0 * std::numbers::pi * std::exp2(pts[i]) / sr);
}

double FeedbackDelayEQ::curveAt(double omega) const
{
    double c = 1.0;
    // Product of all boost sections' squared magnitudes; 1 with no boosts.
    for (const auto& s : boosts_)
        c *= sectionMagnitudeSquared(s, omega);
    return c;
}

float FeedbackDelayEQ::peakRatio()
{
    if (peakValid_)
        return peak_;
    const double sr = environment()->sampleRate();
    boosts_.clear();
    for (const auto& bp : bands_) {
        const Band& b = *bp;
        const Shape shape = static_cast<Shape>(b.shape.value());
        // Only enabled gain shapes that boost (ratio above 1) count.
        if (!b.enabled.value() || b.ratio.value() <= 1.0f || !AnalogFilterPrototype::hasGain(shape))
            continue;
        rv::DigitalSection sec[AnalogFilterPrototype::kMaxSections];
        // Designed at the full ratio in dB (e.g. 2 gives 6.02 dB), with shelves' Q capped at 1 as
        // in computeGains.
        const int n = designBand(shape, std::max(20.0 * std::log10(static_cast<double>(b.ratio.value())), kFloorDb),
            isShelfShape(shape) ? std::min(b.q.value(), 1.0f) : b.q.value(), b.frequency.value(), sr, sec);
        for (int i = 0; i < n; ++i)
            boosts_.push_back(sec[i]);
    }
    if (boosts_.empty()) {
        peak_ = 1.0f;
        peakValid_ = true;
        return peak_;
    }
    for (int k = 0; k < kGridPoints; ++k)
        curve_[static_cast<size_t>(k)] = static_cast<float>(curveAt(grid_[static_cast<size_t>(k)]));
    double maximum = curve_[0];
    auto refine = [&](double lo, double hi) {
        // Golden-section search for a maximum between lo and hi: at most 10 steps, stopping once
        // the two probes differ by 1e-4 or less; the larger probe counts.
        double x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
        double f1 = curveAt(x1), f2 = curveAt(x2);
        for (int it = 0; it < kGoldenIterations && std::fabs(f1 - f2) > kGoldenTolerance; ++it) {
            if (f1 < f2) {
                lo = x1;
                x1 = x2;
                f1 = f2;
                x2 = lo + kGolden * (hi - lo);
                f2 = curveAt(x2);
            } else {
                hi = x2;
                x2 = x1;
                f2 = f1;
                x1 = hi - kGolden * (hi - lo);
                f1 = curveAt(x1);
            }
        }
        maximum = std::max(maximum, std::max(f1, f2));
    };
    for (int k = 0; k + 2 < kGridPoints; ++k) {
        const float a = curve_[static_cast<size_t>(k)], b = curve_[static_cast<size_t>(k + 1)],
                    c = curve_[static_cast<size_t>(k + 2)];
        maximum = std::max(maximum, static_cast<double>(b));
        // A point at least as high as its left neighbour and above its right one brackets a peak
        // between those neighbours.
        if (b >= a && c < b)
            refine(grid_[static_cast<size_t>(k)], grid_[static_cast<size_t>(k + 2)]);
    }
    maximum = std::max(maximum, static_cast<double>(curve_[kGridPoints - 1]));
    // A curve still rising at the last point is searched over the last interval.
    if (curve_[kGridPoints - 1] > curve_[kGridPoints - 2])
        refine(grid_[kGridPoints - 2], grid_[kGridPoints - 1]);
    // The square root turns the squared magnitude into a magnitude ratio, at least 1.
    peak_ = static_cast<float>(std::sqrt(std::max(maximum, 1.0)));
    peakValid_ = true;
    return peak_;
}

double FeedbackDelayEQ::computeGains(int line, double L, double T)
{
    // d carries -60 L / T dB per pass; e.g. L = 50 ms, T = 2000 ms gives -1.5 dB, d ≈ 0.841.
    const double d = std::pow(10.0, -3.0 * L / T);
    if (stages_.empty())
        return d;
    // G(x): the gain in dB that turns the broadband loop gain into the one of decay time x T.
    auto G = [L, T](double x) {
        // e.g. L / T = 1 / 40 and x = 2 gives 0.75 dB; x = 0.1 gives -13.5 dB. At -200 dB or
        // below, the value becomes -180 dB.
        const double db = 60.0 * L / T * (1.0 - 1.0 / x);
        return db <= kFloorTriggerDb ? kFloorDb : db;
    };
    const double e = peakRatio();
    // A boost of ratio o gets G(e) ln o / ln e. A lone band of 2 (e = 2) gets G(2) = 0.75 dB; two
    // overlapping bands of 2 whose combined peak is 4 each get half of G(4) = 1.125, that is
    // 0.5625 dB.
    const double f = e > 1.0 ? G(e) / std::log(e) : 0.0;
    const double sr = environment()->sampleRate();
    for (int b = 0; b < kBands; ++b) {
        const Band& band = *bands_[static_cast<size_t>(b)];
        const Shape shape = static_cast<Shape>(band.shape.value());
        const bool gainShape = AnalogFilterPrototype::hasGain(shape);
        double m = band.q.value();
        if (isShelfShape(shape))
            m = std::min(m, 1.0);
        const double o = band.ratio.value();
        // Cuts and shapes without gain take G(o) directly.
        double t = (o > 1.0 && gainShape) ? std::log(o) * f : G(o);
        double blend = 1.0;
        if (gainShape && std::fabs(t) < kSmallGainDb) {
            // Below 0.05 dB the blend falls linearly (0.025 dB gives 0.5), and the designed gain
            // keeps at least 0.01 dB in magnitude (0 becomes +0.01).
            blend = std::fabs(t) * 20.0;
            if (std::fabs(t) < kMinGainDb)
                t = t < 0.0 ? -kMinGainDb : kMinGainDb;
        }
        rv::DigitalSection sec[AnalogFilterPrototype::kMaxSections];
        designBand(shape, t, m, band.frequency.value(), sr, sec);
        // Only the first designed section is kept: one section per line and band.
        stages_[static_cast<size_t>(b)]->setSection(line, sec[0], static_cast<float>(blend));
    }
    return d;
}

void FeedbackDelayEQ::process(float* const* lines, int count)
{
    MultiEQFilter* active[kBands];
    int stages = 0;
    for (auto& s : stages_)
        if (s->enabled)
            active[stages++] = s.get();
    // With no band enabled, the lines pass unchanged; one band runs alone, and two or more run in
    // one chained pass.
    if (stages == 0)
        return;
    if (stages == 1) {
        active[0]->process(lines, count);
        return;
    }
    MultiEQFilter::processChain(active, stages, lines, count);
}

} // namespace rv
