/*
 * Builds the reverb editor's frequency display on top of EQController. There is one decay-rate
 * band and one post EQ band for each band index: decay bands are drawn on their own log2 scale
 * between decayScaleTop and decayScaleBottom, and post bands on the gain scale. Hovering a group
 * fades the other group's alpha towards kDimAlpha on each animation step. In ReverbPost mode,
 * snapshots of the output spectrum are taken in turn into a ring of slots and animated as reverb
 * curves; each curve sinks faster where the summed decay response is lower and shrinks
 * horizontally as it ages. The per-column decay factors and the decay scale's labels and grid
 * lines are rebuilt lazily after parameter, property or size changes mark them stale.
 */
#include "editor/ReverbDisplay.h"

#include "core/VeroPlugin.h"
#include "editor/PostEQCurve.h"
#include "gui/AlphaMath.h"
#include "gui/Canvas.h"
#include "gui/UserInterface.h"
#include "params/AbstractPluginParameter.h"
#include "params/DecayEQParameterSet.h"
#include "wave/EQFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using analysis::SpectrumSource;
using core::VeroPlugin;
using gui::Curve;
using params::AbstractPluginParameter;
using params::AnalyzerMode;
using params::DecayEQParameterSet;
using params::VeroParameters;
using support::AbstractProperty;
using wave::AnalogFilterPrototype;
using wave::EQFilter;

namespace editor {

namespace {

using Shape = AnalogFilterPrototype::Shape;

constexpr double kDbPerDoubling = 6.020599913279624; // 20 log10 2
constexpr float kScaleWidth = 32.0f;
constexpr float kTextInset = 4.0f;
constexpr int kDecayGridAlpha = 80;
constexpr int kDecayUnityAlpha = 200;
constexpr float kSinkDb = 30.0f; // dB a curve sinks over (reverbCycle + 2000) ms at factor 1
// Decay factors are floored at this value when sinking: a column with factor 0.1 or lower sinks
// ten times as fast as one with factor 1.
constexpr float kSlowestFactor = 0.1f;
// Upper bound for ReverbCurve::squeeze, which grows with the square of a curve's age.
constexpr float kSqueezeLimit = 50.0f;
constexpr float kCompressionCentre = 0.6f; // curves shrink horizontally towards 60 % of the width
// A new curve fades in over 15 % of the cycle, but never for longer than kLongestFadeIn: a 2000 ms
// cycle gives 300 ms, and a 5000 ms cycle gives 750, capped to 500.
constexpr float kFadeInShare = 0.15f;
constexpr int kLongestFadeIn = 500;
constexpr float kTitleFontSize = 9.0f;
constexpr float kScaleFontSize = 8.0f;

const gui::Color kDecayColours[6] = { { 25, 161, 147, 255 }, { 16, 138, 183, 255 }, { 46, 99, 187, 255 },
    { 44, 62, 173, 255 }, { 34, 38, 172, 255 }, { 63, 34, 172, 255 } };
const gui::Color kPostColours[6] = { { 52, 177, 3, 255 }, { 198, 225, 19, 255 }, { 238, 184, 38, 255 },
    { 238, 128, 38, 255 }, { 238, 81, 38, 255 }, { 197, 2, 57, 255 } };

bool isShelf(Shape s)
{
    return s == Shape::LowShelf || s == Shape::HighShelf || s == Shape::LowShelfFixedCorner
        || s == Shape::HighShelfFixedCorner;
}

// Moves an alpha towards its target at the speed of a full fade (255 - 110) in 250 ms.
int fadeTowards(int value, int target, float elapsedMs)
{
    if (value == target)
        return value;
    const float speed = float(255 - ReverbDisplay::kDimAlpha) / float(ReverbDisplay::kFadeMs);
    // The step is at least 1 even when elapsedMs is zero or negative, so a fade always finishes;
    // the min and max calls stop it exactly at the target.
    const int step = std::max(1, static_cast<int>(std::lround(speed * std::max(elapsedMs, 0.0f))));
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

} // namespace

// ---- Decay band

ReverbDisplay::DecayCurve::DecayCurve(DecayEQParameterSet& set, int number, gui::Color colour)
    : EQController::Curve(kDecayGroup, number, colour)
    , set_(set)
{
    // The rate parameter takes the gain channel, so dragging a decay band vertically edits its
    // decay ratio; decay bands bind no slope channel.
    bind(EnableChannel, &set.state);
    bind(FrequencyChannel, &set.frequency);
    bind(GainChannel, &set.rate);
    bind(QChannel, &set.q);
    bind(ShapeChannel, &set.shape);
}

void ReverbDisplay::DecayCurve::response(const double* hz, double* out, int count, double sampleRate) const
{
    // The reverb designs each band at 20 log10(ratio) dB (shelves with a Q of at most 1); in log2 units
    // the band's peak is exactly log2 of its ratio.
    const DecayEQParameterSet::Filter f = set_.filter();
    const float q = isShelf(f.shape) ? std::min(f.q, 1.0f) : f.q;
    // The ratio is floored to keep log2 finite; a ratio of 2 gives 6.02 dB here, and dividing by
    // kDbPerDoubling afterwards turns the peak back into 1 unit, which is log2 of 2.
    const float gainDb = static_cast<float>(kDbPerDoubling * std::log2(std::max(f.ratio, 1e-6f)));
    // Decay bands always use slope 1, whatever the post EQ's slope setting.
    EQFilter::magnitudeResponse(f.shape, 1.0f, f.frequency, gainDb, q, sampleRate, hz, out, count);
    magnitudesToDecibels(out, count, kDbPerDoubling);
}

float ReverbDisplay::DecayCurve::filterQ(float v) const
{
    return DecayEQParameterSet::filterQ(v);
}

float ReverbDisplay::DecayCurve::qValue(float q) const
{
    return DecayEQParameterSet::qValue(q);
}

float ReverbDisplay::DecayCurve::limit(int channel, float v) const
{
    // The shelves' Q stays at most 1 (the parameter's 0.5).
    if (channel == QChannel && isShelf(shape()))
        return std::min(v, 0.5f);
    return v;
}

// ---- Display

ReverbDisplay::ReverbDisplay(gui::UserInterface& ui, VeroPlugin& plugin, SpectrumSource* preSpectrum,
    SpectrumSource* postSpectrum, gui::Animator* animator)
    : EQController(ui, plugin, animator)
    , plugin_(plugin)
{
    // The reverb editor's look.
    margin = 16.0f;
    bottomReserve = 40.0f;
    edgeFade = 60.0f;
    bandSpacing = 28.0f;
    labelColour = gui::Color(255, 255, 255, 100);
    shadeHeight = 100.0f;
    spectrumBottom = -110.0f;
    topInset = 40.0f;
    anchors
        = gui::Control::AnchorLeft | gui::Control::AnchorTop | gui::Control::AnchorRight | gui::Control::AnchorBottom;
    gainLabelColour = gui::Color(255, 196, 53, 255);
    decayLabelOffset = 24;
    decayColour = gui::Color(83, 161, 210, 255);
    postLabelOffset = 18;
    decayScaleTop = 2.0f;
    decayScaleBottom = 0.125f;
    gui::Gradient g;
    g.addColor(gui::Color(255, 255, 255, 63), 0.0f);
    g.addColor(gui::Color(225, 176, 100, 63), 0.3f);
    g.addColor(gui::Color(21, 46, 69, 38), 0.7f);
    g.addColor(gui::Color(17, 35, 52, 0), 1.0f);
    reverbCurveGradient = g;
    curveFade_.addColor(gui::Color(255, 255, 255, 255), 0.0f);
    curveFade_.addColor(gui::Color(255, 255, 255, 90), 0.6f);
    curveFade_.addColor(gui::Color(255, 255, 255, 0), 1.0f);

    // Decay bands are added before post bands, and each group is numbered 0 to kBandCount - 1.
    for (int b = 0; b < VeroParameters::kBandCount; ++b)
        addBand(std::make_unique<DecayCurve>(plugin.decayEQ[b], b, kDecayColours[b]));
    for (int b = 0; b < VeroParameters::kBandCount; ++b)
        addBand(std::make_unique<PostEQCurve>(plugin.postEQ[b], b, kPostColours[b]));
    ResultCurve& post = addResultCurve(kPostGroup);
    post.firstColour = gui::Color(255, 196, 53, 255);
    post.secondColour = gui::Color(255, 196, 53, 70);
    ResultCurve& decay = addResultCurve(kDecayGroup);
    decay.firstColour = gui::Color(57, 136, 185, 255);
    decay.secondColour = gui::Color(100, 168, 210, 70);

    auto pre = std::make_unique<SpectrumPlotter>(ui, preSpectrum);
    pre->fillColour = gui::Color(255, 255, 255, 38);
    pre->lineColour = gui::Color(255, 255, 255, 51);
    pre->presenter().tilt = 3.0f;
    prePlotter_ = &addPlotter(std::move(pre));
    auto postPlot = std::make_unique<SpectrumPlotter>(ui, postSpectrum);
    postPlot->fillColour = gui::Color(255, 255, 255, 153);
    postPlot->lineColour = gui::Color(255, 255, 255, 51);
    postPlot->presenter().tilt = 3.0f;
    postPlot->presenter().fallTime = 1.0f;
    postPlotter_ = &addPlotter(std::move(postPlot));

    // newText may return null, so each title is checked here and again before it is drawn.
    decayTitle_ = newText();
    postTitle_ = newText();
    if (decayTitle_) {
        decayTitle_->fontSize = kTitleFontSize;
        decayTitle_->text = std::string("Decay Rate EQ");
        decayTitle_->textColor = decayColour.value();
    }
    if (postTitle_) {
        postTitle_->fontSize = kTitleFontSize;
        postTitle_->text = std::string("Post EQ");
        postTitle_->textColor = gainLabelColour.value();
    }

    // Falls back to 48000 Hz while the plug-in reports no rate; animateExtras takes over the rate
    // once it is positive.
    sampleRate = plugin.sampleRate() > 0.0f ? plugin.sampleRate() : 48000.0f;
    bindDisplayRange(&plugin.displayRange, { 9.0f, 18.0f, 30.0f });
    // Sets the plotter and reverb-curve visibility for the current analyzer mode before the first
    // paint.
    applyAnalyzerMode();
}

ReverbDisplay::~ReverbDisplay() = default;

// Maps a log2 decay value linearly from the plot top (log2 decayScaleTop) down gainHeight - 1
// pixels (log2 decayScaleBottom). With the constructor's 2 and 0.125, top is 1 and bottom is -3,
// so v = 0 (100 %) lies a quarter of the way down.
float ReverbDisplay::decayY(float v) const
{
    const float top = std::log2(std::max(decayScaleTop.value(), 1e-6f));
    const float bottom = std::log2(std::max(decayScaleBottom.value(), 1e-6f));
    const float plotTop = margin.value() + topInset.value();
    const float h = gainHeight() - 1.0f;
    // A collapsed or inverted scale, or a zero height, puts every value at the plot top instead of
    // dividing by zero.
    if (!(top > bottom) || !(h > 0.0f))
        return plotTop;
    return plotTop + (top - v) * h / (top - bottom);
}

float ReverbDisplay::decayAtY(float y) const
{
    const float top = std::log2(std::max(decayScaleTop.value(), 1e-6f));
    const float bottom = std::log2(std::max(decayScaleBottom.value(), 1e-6f));
    const float h = gainHeight() - 1.0f;
    if (!(top > bottom) || !(h > 0.0f))
        return 0.0f;
    // Inverse of decayY; it returns 0 (100 %) in the same degenerate cases.
    return top - (y - margin.value() - topInset.value()) * (top - bottom) / h;
}

float ReverbDisplay::valueY(int group, float v) const
{
    return group == kDecayGroup ? decayY(v) : gainY(v);
}

float ReverbDisplay::valueAtY(int group, float y) const
{
    return group == kDecayGroup ? decayAtY(y) : gainAtY(y);
}

int ReverbDisplay::groupAlpha(int group) const
{
    return group == kDecayGroup ? decayAlpha_ : postEQAlpha.value();
}

void ReverbDisplay::hoverChanged(Curve* band, int curveGroup)
{
    // The hovered band's own group takes precedence over curveGroup; if neither names a group,
    // both groups go back to full alpha.
    const int group = band != nullptr ? band->group : curveGroup;
    decayTarget_ = group == kPostGroup ? kDimAlpha : 255;
    postTarget_ = group == kDecayGroup ? kDimAlpha : 255;
    forceRepaint();
    // Without an animator there is no fade, so the targets take effect at once.
    if (animator.value() == nullptr) {
        decayAlpha_ = decayTarget_;
        postEQAlpha = postTarget_;
        invalidateAll();
    }
}

EQController::Shape ReverbDisplay::shapeForPoint(const gui::Point& point, int& group)
{
    // The bottom fifth makes a decay-rate EQ band (its shape chosen by the zones), the rest a post EQ band.
    if (group < 0)
        group = point.y > 0.8f * height() ? kDecayGroup : kPostGroup;
    return EQController::shapeForPoint(point, group);
}

void ReverbDisplay::parametersChanged(int index)
{
    // An index of -1 means any parameter may have changed, so every cache below is marked stale.
    if (index < 0 || index == plugin_.analyzerMode.index())
        applyAnalyzerMode();
    // Indices from FirstDecayEQIndex up to, but not including, FirstPostEQIndex are decay-rate
    // parameters, which change the decay factors.
    if (index < 0 || (index >= VeroParameters::FirstDecayEQIndex && index < VeroParameters::FirstPostEQIndex))
        factorsValid_ = false;
    if (index < 0 || index == plugin_.displayRange.index())
        scaleValid_ = false;
    EQController::parametersChanged(index);
}

void ReverbDisplay::applyAnalyzerMode()
{
    const AnalyzerMode mode = plugin_.analyzerMode.itemValue();
    // PrePost shows both spectra, ReverbPost shows the output spectrum plus the reverb curves, and
    // every mode but Off shows the output spectrum.
    prePlotter_->visible = mode == AnalyzerMode::PrePost;
    postPlotter_->visible = mode != AnalyzerMode::Off;
    showReverbCurves = mode == AnalyzerMode::ReverbPost;
    forceRepaint();
    invalidateAll();
}

void ReverbDisplay::clearCurves()
{
    // An age of -1 marks a slot as unused; animating and painting skip such slots until the slot
    // is next recycled.
    for (ReverbCurve& c : curves_)
        c.age = -1.0f;
    cycleTime_ = 0.0f;
}

const std::vector<float>& ReverbDisplay::decayFactors()
{
    rebuildDecayFactors();
    return factors_;
}

// Rebuilds one factor per pixel column when marked stale or when the width has changed. Each
// column's frequency is 2 to the power of frequencyAtX; the log2 responses of the enabled decay
// bands are summed, and the factor is 2 to that sum, which is the product of the bands' ratios
// there. Two bands reading 1 and -1 at a column cancel to a factor of 1.
void ReverbDisplay::rebuildDecayFactors()
{
    const int n = std::max(static_cast<int>(width()), 0);
    if (factorsValid_ && static_cast<int>(factors_.size()) == n)
        return;
    factorsValid_ = true;
    factors_.assign(static_cast<size_t>(n), 1.0f);
    factorHz_.resize(static_cast<size_t>(n));
    factorResponse_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        factorHz_[static_cast<size_t>(i)] = std::exp2(double(frequencyAtX(static_cast<float>(i))));
    std::vector<double> sum(static_cast<size_t>(n), 0.0);
    const double rate = std::max(double(sampleRate.value()), 1.0);
    for (int b = 0; b < bandCount(); ++b) {
        Curve& c = band(b);
        // Post EQ bands and disabled decay bands leave the factor unchanged.
        if (c.group != kDecayGroup || !c.enabled())
            continue;
        c.response(factorHz_.data(), factorResponse_.data(), n, rate);
        for (int i = 0; i < n; ++i)
            sum[static_cast<size_t>(i)] += factorResponse_[static_cast<size_t>(i)];
    }
    for (int i = 0; i < n; ++i)
        factors_[static_cast<size_t>(i)] = static_cast<float>(std::exp2(sum[static_cast<size_t>(i)]));
}

const std::vector<std::string>& ReverbDisplay::decayLabels()
{
    rebuildDecayScale();
    return scaleLabels_;
}

const std::vector<float>& ReverbDisplay::decayLabelYs()
{
    rebuildDecayScale();
    return scaleYs_;
}

// Derives the decay scale from the gain axis: n = 2r / b, where r is the rounded shown range and b
// is the gain line step. If n divides the log2 span evenly, each step is span / n; otherwise the
// step is the whole top value. With b = 9 and r = 18, n is 4, and the span of 4 from the
// constructor gives a step of 1.
void ReverbDisplay::rebuildDecayScale()
{
    if (scaleValid_ && scaleRange_ == shownRange())
        return;
    scaleValid_ = true;
    scaleRange_ = shownRange();
    scaleLabels_.clear();
    scaleYs_.clear();
    decayGridYs_.clear();
    const float top = std::log2(std::max(decayScaleTop.value(), 1e-6f));
    const float bottom = std::log2(std::max(decayScaleBottom.value(), 1e-6f));
    const int b = gainLineStep();
    const int r = std::max(static_cast<int>(std::lround(shownRange())), 1);
    const int n = 2 * r / b;
    const float span = top - bottom;
    const float ratio = span > 0.0f ? static_cast<float>(n) / span : 0.0f;
    // The evenness test allows a tolerance of 1e-4 so that a ratio like 4.00001 still counts as a
    // whole number.
    const float step = span > 0.0f && n > 0 && std::abs(ratio - std::round(ratio)) < 1e-4f ? span / n : top;
    if (!(step > 0.0f))
        return;
    // The 100 % value (log2 of 1 is 0); paint draws the grid line that falls here brighter.
    oneHundredY_ = decayY(0.0f);
    size_t used = 0;
    // The 0.001 slack keeps the bottom value despite rounding error from the repeated subtraction.
    for (float v = top; v >= bottom - 0.001f; v -= step) {
        const double c = std::exp2(double(v));
        // Labels round to 10 % above 50 %, to 5 % above 25 %, and to 1 % otherwise: 2 gives
        // "200%", 0.5 gives "50%", and 0.125 gives "12%".
        const int d = c > 0.5 ? 10 : c > 0.25 ? 5 : 1;
        char text[16];
        std::snprintf(text, sizeof text, "%d%%", d * static_cast<int>(c * 100.0 / d + 0.25));
        const float y = decayY(v);
        scaleLabels_.emplace_back(text);
        scaleYs_.push_back(y);
        // Text objects are reused across rebuilds, and any extra ones are trimmed after the loop.
        if (used >= scaleTexts_.size())
            scaleTexts_.push_back(newText());
        if (gui::Text* t = scaleTexts_[used].get()) {
            t->fontSize = kScaleFontSize;
            t->textColor = decayColour.value();
            t->text = std::string(text);
        }
        ++used;
        // The gain axis already draws a line where its own gain lines fall.
        const int gain = static_cast<int>(std::lround(gainAtY(y)));
        if (gain % b != 0 || std::abs(gainY(static_cast<float>(gain)) - y) > 0.5f)
            decayGridYs_.push_back(y);
    }
    scaleTexts_.resize(used);
}

// Resamples a curve's levels (one per display column) into one graph value per device pixel, with
// two spare columns on each side. The curve shrinks horizontally towards the compression centre as
// h drops below 1, so with a width of 100 and h = 0.5, pixel 80 reads source column 100.
void ReverbDisplay::placeCurve(ReverbCurve& curve)
{
    const float scale = std::max(userInterface().backingScale(), 1.0f);
    const float w = width();
    const int columns = static_cast<int>(std::ceil(std::max(w, 0.0f) * scale)) + 4;
    if (curve.graph.count() != columns)
        curve.graph.resize(columns);
    const float cycle = std::max(reverbCycle.value(), 1.0f);
    // h is 1 at age 0 and falls as the curve ages, faster when reverbCycle is shorter.
    const float h = 1.0f / ((0.025f / cycle + 0.000025000001f) * std::max(curve.age, 0.0f) + 1.0f);
    const int n = static_cast<int>(curve.levels.size());
    const float bottom = height() + 1.0f;
    const float centre = kCompressionCentre * w;
    for (int c = 0; c < columns; ++c) {
        const float x = (static_cast<float>(c) - 2.0f) / scale;
        // x' = (x - 0.6 W) h + 0.6 W, so the source of column x is (x - 0.6 W) / h + 0.6 W.
        const float source = (x - centre) / h + centre;
        float y = bottom;
        // Columns whose source lies outside the levels stay at the bottom; the others interpolate
        // linearly between neighbouring levels.
        if (n > 0 && source >= 0.0f && source <= static_cast<float>(n - 1)) {
            const int i = static_cast<int>(source);
            const float f = source - static_cast<float>(i);
            const float level = (1.0f - f) * curve.levels[static_cast<size_t>(i)]
                + f * curve.levels[static_cast<size_t>(std::min(i + 1, n - 1))];
            y = levelY(level);
        }
        // A non-finite y goes to the bottom, and other values are kept between -1 and one pixel
        // below the display.
        curve.graph[c] = std::isfinite(y) ? std::clamp(y, -1.0f, bottom) : bottom;
    }
}

// Runs only while reverb curves are shown. Returns whether any curve still has a column above the
// bottom, which animateExtras folds into its own result.
bool ReverbDisplay::animateCurves(float elapsedMs)
{
    if (!showReverbCurves.value())
        return false;
    const float a = std::isfinite(elapsedMs) ? std::max(elapsedMs, 0.0f) : 0.0f;
    const float cycle = std::max(reverbCycle.value(), 1.0f);
    const float step = cycle / kReverbCurves;
    cycleTime_ += a;
    // Slots are spaced cycle / kReverbCurves apart, so this holds once cycleTime_ reaches one
    // step; with 4 slots and a 2000 ms cycle, a new snapshot is taken every 500 ms.
    if ((kReverbCurves - 1) * step + cycleTime_ >= cycle) {
        // The oldest slot starts again as the newest, from the output spectrum as it is now.
        const int oldest = (newest_ + 1) % kReverbCurves;
        ReverbCurve& c = curves_[static_cast<size_t>(oldest)];
        const int n = postPlotter_->levelCount();
        c.levels.assign(postPlotter_->levels(), postPlotter_->levels() + n);
        c.age = 0.0f;
        c.squeeze = 1.0f;
        c.fadeIn = std::min(static_cast<int>(std::lround(kFadeInShare * cycle)), kLongestFadeIn);
        newest_ = oldest;
        cycleTime_ = 0.0f;
    }
    const std::vector<float>& factor = decayFactors();
    const float bottom = height();
    // The level one pixel below the bottom; levels sink no lower than this, so a curve settles
    // just out of view.
    const float floorLevel = levelAtY(bottom + 1.0f);
    bool visibleCurve = false;
    for (int i = 0; i < kReverbCurves; ++i) {
        // i = 0 is the newest slot and larger i is older; phase approximates each slot's age
        // within the cycle.
        ReverbCurve& c = curves_[static_cast<size_t>((newest_ - i + kReverbCurves) % kReverbCurves)];
        if (c.age < 0.0f)
            continue;
        const float phase = i * step + cycleTime_;
        // Older curves take colours further along reverbCurveGradient.
        const gui::FloatColor fc = reverbCurveGradient.value().colorAt(std::clamp(phase / cycle, 0.0f, 1.0f));
        c.colour = fc.toColor();
        c.age += a;
        // With a 1000 ms cycle and a 16 ms frame, a column at factor 1 sinks 30 * 16 / 3000 = 0.16
        // dB.
        const float sink = kSinkDb * a / (cycle + 2000.0f);
        for (size_t p = 0; p < c.levels.size(); ++p) {
            const float f = p < factor.size() ? factor[p] : 1.0f;
            // Dividing by the column's decay factor makes a column with factor 2 sink half as fast
            // as one with factor 1.
            c.levels[p] = std::max(c.levels[p] - sink / std::max(f, kSlowestFactor), floorLevel);
        }
        c.squeeze = std::min(c.age * c.age * (0.0040000007f / cycle + 0.000008000001f), kSqueezeLimit);
        placeCurve(c);
        // The scan stops at the first column above the bottom, since one visible column is enough.
        for (int col = 0; col < c.graph.count() && !visibleCurve; ++col)
            visibleCurve = c.graph.values()[col] < bottom;
    }
    return visibleCurve;
}

// After the base step, this marks the scale stale if the shown range moved, picks up a positive
// sample rate, asks the plug-in for measurements only while a plotter is visible, steps both group
// alphas towards their targets, and advances the reverb curves.
bool ReverbDisplay::animateExtras(float elapsedMs)
{
    bool changed = EQController::animateExtras(elapsedMs);
    if (shownRange() != scaleRange_)
        scaleValid_ = false;
    const float rate = plugin_.sampleRate();
    if (rate > 0.0f)
        sampleRate = rate;
    if (anyPlotterVisible())
        plugin_.transferMeasurements();
    const int decay = fadeTowards(decayAlpha_, decayTarget_, elapsedMs);
    const int post = fadeTowards(postEQAlpha.value(), postTarget_, elapsedMs);
    if (decay != decayAlpha_ || post != postEQAlpha.value()) {
        decayAlpha_ = decay;
        postEQAlpha = post;
        changed = true;
    }
    // animateCurves comes first in the expression so that it runs on every step, even when changed
    // is already true.
    return animateCurves(elapsedMs) || changed;
}

void ReverbDisplay::paintDecayScale(gui::Canvas& canvas)
{
    rebuildDecayScale();
    const std::uint8_t alpha = static_cast<std::uint8_t>(std::clamp(decayAlpha_, 0, 255));
    // Each label is centred vertically on its scale line and drawn at the decay group's current
    // alpha.
    for (size_t i = 0; i < scaleTexts_.size(); ++i)
        if (gui::Text* t = scaleTexts_[i].get())
            t->draw(canvas, kTextInset, std::round(scaleYs_[i] - t->height() * 0.5f), alpha);
    if (decayTitle_)
        decayTitle_->draw(canvas, kTextInset, static_cast<float>(decayLabelOffset.value()), alpha);
    if (postTitle_)
        postTitle_->draw(canvas, std::round(width() - kTextInset - postTitle_->width()),
            static_cast<float>(postLabelOffset.value()),
            static_cast<std::uint8_t>(std::clamp(postEQAlpha.value(), 0, 255)));
}

void ReverbDisplay::paintReverbCurves(gui::Canvas& canvas)
{
    if (!showReverbCurves.value())
        return;
    // One graph of every running curve, from the oldest to the newest, each filled to the bottom: the
    // canvas composites them row by row.
    std::array<gui::GraphLayer, kReverbCurves> layers;
    int count = 0;
    for (int i = kReverbCurves - 1; i >= 0; --i) {
        const ReverbCurve& c = curves_[static_cast<size_t>((newest_ - i + kReverbCurves) % kReverbCurves)];
        if (c.age < 0.0f || c.graph.count() == 0)
            continue;
        // A curve fades in linearly over fadeIn ms; halfway through, its colour alpha is scaled by
        // 128/255.
        const float ramp = c.fadeIn > 0 ? std::clamp(c.age / static_cast<float>(c.fadeIn), 0.0f, 1.0f) : 1.0f;
        gui::GraphLayer& layer = layers[static_cast<size_t>(count++)];
        layer.curve = &c.graph;
        layer.fillColor
            = c.colour.withAlpha(gui::scaleAlpha(c.colour.alpha, static_cast<unsigned>(std::lround(255.0f * ramp))));
        layer.fillGradient = &curveFade_;
        layer.fillToEdge = true;
    }
    const gui::Rect r { 0.0f, 0.0f, width(), height() };
    if (count > 0)
        canvas.drawGraph({ layers.data(), count }, r, r, { 0.0f, 0.0f }, 255, false);
}

void ReverbDisplay::paint(gui::Canvas& canvas)
{
    rebuildDecayScale();
    // Behind: the frequency grid and the decay scale's own lines.
    paintVerticalGrid(canvas);
    const float lineWidth = width() - rightInset.value();
    for (float y : decayGridYs_) {
        // The line within half a pixel of the 100 % value is drawn at kDecayUnityAlpha; the others
        // use kDecayGridAlpha.
        const int a = std::abs(y - oneHundredY_) < 0.5f ? kDecayUnityAlpha : kDecayGridAlpha;
        const gui::Color c = decayColour.value();
        // Lines are one device pixel thick. The alpha multiplies the grid, group and colour
        // alphas: 200 at a group alpha of 110 and a colour alpha of 255 becomes 86.
        canvas.fillRect({ 0.0f, y, lineWidth, y + 1.0f / std::max(userInterface().backingScale(), 1.0f) },
            c.withAlpha(static_cast<std::uint8_t>(a * decayAlpha_ / 255 * c.alpha / 255)));
    }
    // The spectra: reverb curves from the oldest to the newest, then the plotters.
    paintReverbCurves(canvas);
    paintPlotters(canvas, 255);
    // The axes at the post EQ's alpha, the decay scale and the titles.
    paintLabelBand(canvas);
    paintEdgeHints(canvas);
    paintGainGrid(canvas);
    paintLabelColumns(canvas, postEQAlpha.value(), 0);
    paintDecayScale(canvas);
    // The EQs on top.
    paintCurvesAndBands(canvas);
}

// A new size changes both the column count and the plot height, so both caches must be rebuilt.
void ReverbDisplay::resized()
{
    scaleValid_ = false;
    factorsValid_ = false;
    EQController::resized();
}

void ReverbDisplay::propertyChanged(AbstractProperty* property)
{
    // Toggling the curves empties every slot and restarts the cycle, so no stale snapshot
    // reappears.
    if (property == &showReverbCurves) {
        clearCurves();
        forceRepaint();
        invalidateAll();
        return;
    }
    // These properties are used only by this display, so they return without reaching
    // EQController; the properties further down fall through to it.
    if (property == &decayScaleTop || property == &decayScaleBottom || property == &decayColour) {
        scaleValid_ = false;
        invalidateCurves();
        if (property == &decayColour && decayTitle_)
            decayTitle_->textColor = decayColour.value();
        return;
    }
    if (property == &postEQAlpha || property == &decayLabelOffset || property == &postLabelOffset
        || property == &reverbCurveGradient || property == &reverbCycle) {
        invalidateAll();
        return;
    }
    if (property == &gainLabelColour && postTitle_)
        postTitle_->textColor = gainLabelColour.value();
    if (property == &margin || property == &topInset || property == &bottomReserve || property == &displayRange
        || property == &gainBottomInset)
        scaleValid_ = false;
    if (property == &minimumFrequency || property == &maximumFrequency || property == &sampleRate)
        factorsValid_ = false;
    EQController::propertyChanged(property);
}

// ---- Band readout

void ReverbDisplay::ReverbParameterValueDisplay::mouseEntered()
{
    EQParameterValueDisplay::mouseEntered();
    // Hovering a band's readout highlights that band's group, just as hovering the band itself
    // does.
    if (Curve* b = band())
        display_.hoverChanged(b, b->group);
}

// ---- MIDI learn

void ReverbDisplay::addLearnTargets(gui::Overlay& overlay)
{
    // Ghosts are added only when some band can be shown in the readout, one ghost for each readout
    // line.
    if (!showLearnBand())
        return;
    for (int line = 0; line < valueDisplay().lineCount(); ++line)
        overlay.addGhost(std::make_unique<ParameterValueDisplayGhostControl>(*this, line));
}

bool ReverbDisplay::showLearnBand()
{
    // If the current band is unset or not in use, the first band in use becomes current.
    if (currentBand.value() < 0 || !band(currentBand.value()).inUse())
        for (int b = 0; b < bandCount(); ++b)
            if (band(b).inUse()) {
                currentBand = b;
                break;
            }
    if (currentBand.value() < 0 || !band(currentBand.value()).inUse())
        return false;
    valueDisplay().show(&band(currentBand.value()));
    return true;
}

gui::Rect ReverbDisplay::ParameterValueDisplayGhostControl::bounds() const
{
    EQParameterValueDisplay& readout = display_.valueDisplay();
    const gui::Rect r = readout.lineRect(line_);
    // lineRect is relative to the readout, so it is shifted by the readout's origin in root
    // coordinates.
    const gui::Point origin = readout.toRoot({ 0.0f, 0.0f });
    return r.offset(origin.x, origin.y);
}

int ReverbDisplay::ParameterValueDisplayGhostControl::parameterIndex() const
{
    const AbstractPluginParameter* p = display_.valueDisplay().lineParameter(line_);
    // Returns -1 when the line has no parameter.
    return p != nullptr ? p->index() : -1;
}

void ReverbDisplay::ParameterValueDisplayGhostControl::paint(gui::Canvas& canvas)
{
    const gui::Rect r = bounds();
    canvas.fillRect(r, gui::Color(12, 18, 26, 220));
    display_.valueDisplay().drawLine(canvas, line_, r.left, r.top);
}

} // namespace editor
