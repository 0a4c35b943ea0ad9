/*
 * Implements the spectrum display. Each animation tick (animate, then advance) fades the hover
 * readout, runs the subclass's extras and the visible plotters, and invalidates only when
 * something changed or a repaint was forced; otherwise the animator sees the display as resting.
 * Painting runs in order: grid lines, plotters, label band, then zoom edge hints. The label band's
 * frequencies, texts and widths are rebuilt lazily by rebuildLabels after a resize, an axis change
 * or a label property sets labelsStale_. Presses, drags and wheel steps in the label band go
 * through applyZoom, which writes minimumFrequency and maximumFrequency in log2 Hz within limits
 * frozen when frequencyZoom is switched on.
 */
#include "editor/FrequencySpectrumDisplay.h"

#include "gui/Canvas.h"
#include "gui/Gradient.h"
#include "gui/UserInterface.h"
#include "params/ValueText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ValueText = params::ValueText;
using gui::fade;
using support::AbstractProperty;

namespace editor {

namespace {

// Label band text height used when the platform gives no text object to measure.
constexpr float kDefaultTextHeight = 12.0f;
constexpr float kLabelFontSize = 8.0f;
constexpr float kLineFade = 0.5f; // a line fades over at most half its length
constexpr float kSmoothing = 0.1f; // weight of the newest motion in the zoom gesture
// How far apart the smoothed x and y motions must be before a drag switches between scroll and
// zoom.
constexpr float kModeSwitch = 0.5f;
constexpr float kZoomPerPixel = 0.01f; // dragging down 100 pixels doubles the span
// Octaves taken off the span per unit of wheel step.
constexpr float kWheelOctaves = 5.0f;
constexpr float kEdgeHintWidth = 150.0f;
// Edge hint alpha per octave hidden beyond the view; e.g. half an octave hidden gives 60, and
// 2.125 octaves or more saturate at 255.
constexpr float kEdgeHintPerOctave = 120.0f;
constexpr float kReadoutGap = 4.0f; // labels this close to the readout fade out with it

// std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int roundToInt(float v)
{
    return static_cast<int>(std::lround(v));
}

} // namespace

FrequencySpectrumDisplay::FrequencySpectrumDisplay(gui::UserInterface& ui, gui::Animator* animator)
    : FrequencyDisplay(ui, animator)
{
    minimumFrequency = kTenHz;
    maximumFrequency = kThirtyKiloHz;
    // Drawn downwards, the band shade goes from clear at its top to alpha 110 at the bottom; the
    // edge hint is dark at the edge and clear inward.
    bandShade_.addColor(gui::Color(0, 0, 0, 0), 0.0f);
    bandShade_.addColor(gui::Color(0, 0, 0, 110), 1.0f);
    edgeHint_.addColor(gui::Color(0, 0, 0, 160), 0.0f);
    edgeHint_.addColor(gui::Color(0, 0, 0, 0), 1.0f);
    // Registration happens only when an animator is given; the destructor removes the display only
    // in that case.
    if (animator != nullptr) {
        animator->add(this, this, this);
        registered_ = true;
    }
}

FrequencySpectrumDisplay::~FrequencySpectrumDisplay()
{
    if (registered_ && animator.value() != nullptr)
        animator.value()->remove(this);
}

SpectrumPlotter& FrequencySpectrumDisplay::addPlotter(std::unique_ptr<SpectrumPlotter> plotter)
{
    plotters_.push_back(std::move(plotter));
    // A new plotter is drawn on the next tick even when nothing else changed.
    forceRepaint_ = true;
    return *plotters_.back();
}

bool FrequencySpectrumDisplay::anyPlotterVisible() const
{
    for (const auto& p : plotters_)
        if (p->visible.value())
            return true;
    return false;
}

float FrequencySpectrumDisplay::levelY(float db) const
{
    // The trailing -1 keeps spectrumBottom on the last row rather than past it. E.g. height 200,
    // margin 5, no insets: hs = 189, and with top 0 and bottom -60, -30 dB lands at y = 5 + 30 *
    // 189 / 60 = 99.5.
    const float hs = height() - 2.0f * margin.value() - spectrumBottomInset.value() - bottomReserve.value()
        - topInset.value() - 1.0f;
    const float span = spectrumTop.value() - spectrumBottom.value();
    // A zero, negative or NaN span puts every level on the top line instead of dividing by it.
    if (!(span > 0.0f))
        return margin.value() + topInset.value();
    return margin.value() + topInset.value() + (spectrumTop.value() - db) * hs / span;
}

float FrequencySpectrumDisplay::levelAtY(float y) const
{
    const float hs = height() - 2.0f * margin.value() - spectrumBottomInset.value() - bottomReserve.value()
        - topInset.value() - 1.0f;
    const float span = spectrumTop.value() - spectrumBottom.value();
    // Inverse of levelY; with no plot height every y reads as spectrumBottom.
    if (!(hs > 0.0f))
        return spectrumBottom.value();
    return spectrumTop.value() - (y - margin.value() - topInset.value()) * span / hs;
}

float FrequencySpectrumDisplay::floorAllowance() const
{
    // E.g. margin 5 and shade 4 give 3; with no shade the floor sits at the bottom level itself.
    return shadeHeight.value() > 0.0f ? std::max(margin.value() - shadeHeight.value() * 0.5f, 0.0f) : 0.0f;
}

std::unique_ptr<gui::Text> FrequencySpectrumDisplay::newText() const
{
    std::unique_ptr<gui::Text> t = userInterface().platform().newText(userInterface());
    if (t)
        t->fontSize = kLabelFontSize;
    return t;
}

float FrequencySpectrumDisplay::labelBandHeight()
{
    // The measuring text is created once and holds "0", so the band height does not follow the
    // label contents.
    if (!measure_) {
        measure_ = newText();
        if (measure_)
            measure_->text = "0";
    }
    const float textHeight = measure_ ? measure_->height() : kDefaultTextHeight;
    // E.g. a text height of 11.5 and spacing 3 give a band of 14.
    return std::floor(textHeight + bandSpacing.value());
}

bool FrequencySpectrumDisplay::axisBandContains(const gui::Point& point)
{
    // The band only takes input while frequency zoom is on.
    return frequencyZoom.value() && point.x >= 0.0f && point.x < width() && point.y >= height() - labelBandHeight()
        && point.y < height();
}

const std::vector<double>& FrequencySpectrumDisplay::labelFrequencies()
{
    rebuildLabels();
    return labelFrequencies_;
}

const std::vector<std::string>& FrequencySpectrumDisplay::labelTexts()
{
    rebuildLabels();
    return labelTexts_;
}

void FrequencySpectrumDisplay::rebuildLabels()
{
    if (!labelsStale_)
        return;
    labelsStale_ = false;
    labelFrequencies_.clear();
    labelTexts_.clear();
    labelWidths_.clear();
    const float x1000 = xOfFrequency(static_cast<float>(std::log2(1000.0)));
    const float x900 = xOfFrequency(static_cast<float>(std::log2(900.0)));
    // Labels thin out with the pixel distance between 900 Hz and 1 kHz: under 20 px gives digits
    // 1, 2 and 5; 20 to 39 px adds 3 and 7; 40 px or more allows every digit.
    const int density = std::min(static_cast<int>(0.05f * (x1000 - x900)), 2);
    auto allowed = [density](int digit) {
        if (density <= 0)
            return digit == 1 || digit == 2 || digit == 5;
        if (density == 1)
            return digit == 1 || digit == 2 || digit == 3 || digit == 5 || digit == 7;
        return true;
    };
    size_t used = 0;
    // Candidates are digit times decade, from 10 Hz up to 900 kHz. The scan stops at the first one
    // past the right edge less two margins or above labelMaximum; ones at or left of two margins
    // are skipped, but the scan goes on.
    for (double decade = 10.0; decade < 1.0e6; decade *= 10.0) {
        bool stop = false;
        for (int d = 1; d <= 9; ++d) {
            const double hz = decade * d;
            const float x = xOfFrequency(static_cast<float>(std::log2(hz)));
            if (x > width() - 2.0f * margin.value() || hz > labelMaximum.value()) {
                stop = true;
                break;
            }
            if (x <= 2.0f * margin.value() || !allowed(d))
                continue;
            char text[32];
            // Below 1 kHz the text is the whole number; above it is thousands with "k", e.g. 2000
            // gives "2k".
            if (hz < 1000.0)
                std::snprintf(text, sizeof text, "%d", static_cast<int>(hz));
            else
                std::snprintf(text, sizeof text, "%dk", static_cast<int>(hz / 1000.0));
            labelFrequencies_.push_back(hz);
            labelTexts_.emplace_back(text);
            // Text objects are reused across rebuilds: grown on demand, then trimmed so labels_
            // matches labelFrequencies_ index for index. A missing text gets width 0 and is
            // skipped when painting.
            if (used >= labels_.size())
                labels_.push_back(newText());
            gui::Text* t = labels_[used].get();
            if (t != nullptr) {
                t->textColor = labelColour.value();
                t->text = std::string(text);
            }
            labelWidths_.push_back(t != nullptr ? t->width() : 0.0f);
            ++used;
        }
        if (stop)
            break;
    }
    labels_.resize(used);
}

void FrequencySpectrumDisplay::animate()
{
    const unsigned now = userInterface().nowMs();
    // The unsigned millisecond clock's difference is read as signed 32-bit, so a wrapped clock
    // still gives a small step. The first tick gives 0.
    const float elapsed = ticked_ ? static_cast<float>(static_cast<int32_t>(now - lastTick_)) : 0.0f;
    lastTick_ = now;
    ticked_ = true;
    advance(elapsed);
}

void FrequencySpectrumDisplay::advance(float elapsedMs)
{
    // Each call comes before `|| changed`, so every part still advances once an earlier one has
    // reported a change.
    bool changed = fadeReadout(elapsedMs);
    changed = animateExtras(elapsedMs) || changed;
    for (auto& p : plotters_)
        if (p->visible.value())
            changed = p->update(elapsedMs, *this) || changed;
    // still_ is what resting() reports to the animator.
    still_ = !changed && !forceRepaint_;
    if (changed || forceRepaint_) {
        forceRepaint_ = false;
        invalidateAll();
    }
}

void FrequencySpectrumDisplay::wake()
{
    still_ = false;
    if (animator.value() != nullptr)
        animator.value()->wake();
}

int FrequencySpectrumDisplay::edgeAlpha(float distance, int full) const
{
    const float fade = edgeFade.value();
    if (!(fade > 0.0f) || distance >= fade)
        return full;
    // E.g. fade 40, distance 10, full 128: e = 64, and the result is (128 * 64 + 127) / 255 = 32.
    const int e = roundToInt(255.0f * std::max(distance, 0.0f) / fade);
    return (full * e + 127) / 255;
}

void FrequencySpectrumDisplay::paintGridLine(gui::Canvas& canvas, bool vertical, float position, int alpha)
{
    const float scale = std::max(userInterface().backingScale(), 1.0f);
    const float line = 1.0f / scale;
    const gui::Color base = gridColour.value();
    // Alpha grows with the square root of the backing scale, capped at 255; e.g. scale 2, base
    // alpha 100 and alpha 128 give 71.
    const int a = std::min(255, roundToInt(base.alpha * std::sqrt(scale) * alpha / 255.0f));
    if (a <= 0)
        return;
    const gui::Color c = base.withAlpha(static_cast<std::uint8_t>(a));
    // Vertical lines stop gridBottom above the bottom; horizontal ones stop rightInset short of
    // the right edge.
    const float length = vertical ? height() - gridBottom.value() : width() - rightInset.value();
    const float fade = std::min(edgeFade.value(), length * kLineFade);
    auto rect = [&](float from, float to) {
        return vertical ? gui::Rect { position, from, position + line, to }
                        : gui::Rect { from, position, to, position + line };
    };
    // A fade of one pixel or less is drawn as one solid rectangle.
    if (fade > 1.0f) {
        lineFade_.clearStops();
        lineFade_.addColor(c.withAlpha(0), 0.0f);
        lineFade_.addColor(c, 1.0f);
        canvas.fillGradient(lineFade_, rect(0.0f, fade), vertical ? gui::Down : gui::Right, 0.0f, 1.0f, 255);
        canvas.fillRect(rect(fade, length - fade), c);
        canvas.fillGradient(lineFade_, rect(length - fade, length), vertical ? gui::Up : gui::Left, 0.0f, 1.0f, 255);
    } else {
        canvas.fillRect(rect(0.0f, length), c);
    }
}

void FrequencySpectrumDisplay::paintVerticalGrid(gui::Canvas& canvas)
{
    for (double hz : gridFrequencies()) {
        const float x = xOfFrequency(static_cast<float>(std::log2(hz)));
        if (x < 0.0f || x >= width())
            continue;
        // Distance to the nearer of the left edge (x + 1) and the right inset, never below 0.
        const float d = std::max(std::min(width() - rightInset.value() - x, x + 1.0f), 0.0f);
        paintGridLine(canvas, true, x, edgeAlpha(d, gridAlpha.value()));
    }
}

void FrequencySpectrumDisplay::paintPlotters(gui::Canvas& canvas, std::uint8_t alpha)
{
    for (auto& p : plotters_)
        p->draw(canvas, *this, alpha);
}

void FrequencySpectrumDisplay::paintLabelBand(gui::Canvas& canvas)
{
    rebuildLabels();
    const float band = labelBandHeight();
    if (shadeHeight.value() > 0.0f) {
        // The shade covers at least the bottom reserve, the margin and half the shade; e.g. shade
        // 4, reserve 10 and margin 5 give floor(max(4, 17)) = 17.
        const float h = std::floor(
            std::max(shadeHeight.value(), bottomReserve.value() + margin.value() + shadeHeight.value() * 0.5f));
        canvas.fillGradient(bandShade_, { 0.0f, height() - h, width(), height() }, gui::Down, 0.0f, 1.0f, 255);
    }
    const int alpha = bandHovered_ ? 255 : bandIdleAlpha.value();
    // Labels sit at the band's top, lowered by half the band spacing less 2 px.
    const float top = height() - band + std::max(bandSpacing.value() * 0.5f - 2.0f, 0.0f);
    // The readout covers the labels it overlaps: they fade out as it fades in.
    const bool reading = readout_ && readoutFade_ > 0.0f && !readoutText_.empty();
    float readoutLeft = 0.0f, readoutRight = 0.0f;
    if (reading) {
        const float w = readout_->width();
        readoutLeft = std::round(readoutX_ - w * 0.5f);
        readoutRight = readoutLeft + w;
    }
    for (size_t i = 0; i < labels_.size(); ++i) {
        gui::Text* t = labels_[i].get();
        if (t == nullptr)
            continue;
        const float x = xOfFrequency(static_cast<float>(std::log2(labelFrequencies_[i])));
        const float left = std::round(x - labelWidths_[i] * 0.5f);
        int a = alpha;
        // Labels within 4 px of the readout dim as it fades in; e.g. fade 0.75 turns alpha 255
        // into 64.
        if (reading && left < readoutRight + kReadoutGap && left + labelWidths_[i] > readoutLeft - kReadoutGap)
            a = roundToInt(static_cast<float>(alpha) * (1.0f - readoutFade_));
        if (a > 0)
            t->draw(canvas, left, std::round(top), static_cast<std::uint8_t>(a));
    }
    if (reading)
        readout_->draw(
            canvas, readoutLeft, std::round(top), static_cast<std::uint8_t>(roundToInt(255.0f * readoutFade_)));
}

void FrequencySpectrumDisplay::updateReadout(const gui::Point& point)
{
    const float band = labelBandHeight();
    const bool over = hoverReadout.value() && point.y >= 0.0f && point.y < height() - band
        && point.x >= margin.value() + kReadoutEdge && point.x <= width() - margin.value() - kReadoutEdge;
    readoutWanted_ = over;
    if (!over)
        return;
    if (!readout_) {
        readout_ = newText();
        if (!readout_)
            return;
    }
    // A jump of more than kReadoutJump, or a readout that had vanished, starts the fade-in again
    // from 0.
    if (std::abs(point.x - readoutX_) > kReadoutJump || readoutText_.empty())
        readoutFade_ = 0.0f; // a new place: fade in again
    readoutX_ = point.x;
    // frequencyAtX gives log2 Hz, which exp2 turns back into Hz for the text.
    readoutText_ = ValueText::formatNumber("*3f", std::exp2(double(frequencyAtX(point.x)))) + " Hz";
    readout_->textColor = readoutColour.value();
    readout_->text = readoutText_;
    forceRepaint_ = true;
}

bool FrequencySpectrumDisplay::fadeReadout(float elapsedMs)
{
    if (readoutText_.empty())
        return false;
    // E.g. a 35 ms tick moves the fade by 0.1.
    const float step = std::max(elapsedMs, 0.0f) / kReadoutFadeMs;
    const float before = readoutFade_;
    readoutFade_ = std::clamp(readoutFade_ + (readoutWanted_ ? step : -step), 0.0f, 1.0f);
    // Once fully faded out and not wanted, the text is cleared, so later ticks report nothing. The
    // clearing tick returns true so the vanished readout is repainted.
    if (!readoutWanted_ && readoutFade_ <= 0.0f)
        readoutText_.clear();
    return readoutFade_ != before || readoutText_.empty();
}

void FrequencySpectrumDisplay::paintEdgeHints(gui::Canvas& canvas)
{
    if (!frequencyZoom.value())
        return;
    const int left = std::clamp(roundToInt(kEdgeHintPerOctave * (minimumFrequency.value() - lowestLimit_)), 0, 255);
    const int right = std::clamp(roundToInt(kEdgeHintPerOctave * (highestLimit_ - maximumFrequency.value())), 0, 255);
    const float w = std::min(kEdgeHintWidth, width() * 0.5f);
    if (left > 0)
        canvas.fillGradient(
            edgeHint_, { 0.0f, 0.0f, w, height() }, gui::Right, 0.0f, 1.0f, static_cast<std::uint8_t>(left));
    if (right > 0)
        canvas.fillGradient(edgeHint_, { width() - w, 0.0f, width(), height() }, gui::Left, 0.0f, 1.0f,
            static_cast<std::uint8_t>(right));
}

void FrequencySpectrumDisplay::paint(gui::Canvas& canvas)
{
    paintVerticalGrid(canvas);
    paintPlotters(canvas, 255);
    paintLabelBand(canvas);
    paintEdgeHints(canvas);
}

float FrequencySpectrumDisplay::snappedAnchor(const gui::Point& point) const
{
    // Without a label within kZoomSnapPixels, the anchor is the frequency under the pointer. On
    // ties the first label wins, since the test is strict. Callers rebuild the labels first
    // because this const method cannot.
    float anchor = frequencyAtX(point.x);
    float best = kZoomSnapPixels + 1.0f;
    for (double hz : labelFrequencies_) {
        const float f = static_cast<float>(std::log2(hz));
        const float d = std::abs(xOfFrequency(f) - point.x);
        if (d <= kZoomSnapPixels && d < best) {
            best = d;
            anchor = f;
        }
    }
    return anchor;
}

void FrequencySpectrumDisplay::zoomPress(const gui::Point& point, bool doubleClick)
{
    // A double click resets the view to the zoom limits and ends any drag.
    if (doubleClick) {
        dragMode_ = 0;
        maximumFrequency = highestLimit_;
        minimumFrequency = lowestLimit_;
        maximumFrequency = highestLimit_;
        return;
    }
    rebuildLabels();
    // A press starts in zoom mode (2); zoomMove may switch it to scroll (1).
    dragMode_ = 2;
    dragStart_ = dragLast_ = point;
    smoothX_ = smoothY_ = 0.0f;
    startSpan_ = maximumFrequency.value() - minimumFrequency.value();
    startMinimum_ = minimumFrequency.value();
    anchor_ = snappedAnchor(point);
    // The anchor's fraction of the span, kept fixed so the anchor stays under the same x while
    // zooming.
    anchorPosition_ = startSpan_ > 0.0f ? (anchor_ - minimumFrequency.value()) / startSpan_ : 0.0f;
}

void FrequencySpectrumDisplay::zoomMove(const gui::Point& point)
{
    if (dragMode_ == 0)
        return;
    // Exponential smoothing: each move adds 10% of its delta and keeps 90% of the history.
    smoothX_ = kSmoothing * (point.x - dragLast_.x) + (1.0f - kSmoothing) * smoothX_;
    smoothY_ = kSmoothing * (point.y - dragLast_.y) + (1.0f - kSmoothing) * smoothY_;
    dragLast_ = point;
    const int wanted = std::abs(smoothY_) > std::abs(smoothX_) ? 2 : 1;
    // Switching modes restarts the gesture from this point, so the new mode measures from here,
    // but it keeps the smoothed motion that chose it.
    if (wanted != dragMode_ && std::abs(smoothX_ - smoothY_) > kModeSwitch) {
        const float sx = smoothX_, sy = smoothY_;
        zoomPress(point, false);
        smoothX_ = sx;
        smoothY_ = sy;
        dragMode_ = wanted;
        return;
    }
    if (dragMode_ == 2) {
        // Dragging down widens and up narrows; e.g. a start span of 8 octaves dragged 50 px down
        // becomes 8 * 2^0.5, about 11.3.
        applyZoom(anchor_, anchorPosition_, startSpan_ * std::exp2(kZoomPerPixel * (point.y - dragStart_.y)));
    } else {
        const float wp = plotWidth();
        // Dragging right by the whole plot width moves the view one start span lower.
        const float shift = wp > 0.0f ? startSpan_ * (dragStart_.x - point.x) / wp : 0.0f;
        applyZoom(startMinimum_ + shift, 0.0f, startSpan_);
    }
}

void FrequencySpectrumDisplay::zoomRelease()
{
    dragMode_ = 0;
}

void FrequencySpectrumDisplay::zoomWheel(const gui::Point& point, float step)
{
    rebuildLabels();
    const float span = maximumFrequency.value() - minimumFrequency.value();
    const float anchor = snappedAnchor(point);
    const float position = span > 0.0f ? (anchor - minimumFrequency.value()) / span : 0.0f;
    // A positive step narrows the span by 5 octaves per unit, around the snapped anchor.
    applyZoom(anchor, position, span - kWheelOctaves * step);
}

void FrequencySpectrumDisplay::applyZoom(float anchor, float position, float span)
{
    if (!std::isfinite(anchor) || !std::isfinite(position) || !std::isfinite(span))
        return;
    // The span is held between 2 octaves and the limits' span; if the limits are closer than 2
    // octaves, their span wins. E.g. limits 3 to 15, anchor 14, position 0.5, span 4: lo = min(12,
    // 11) = 11, hi = 15.
    const float e = std::min(std::max(span, kMinimumSpanOctaves), highestLimit_ - lowestLimit_);
    float lo = std::min(anchor - position * e, highestLimit_ - e);
    lo = std::clamp(lo, lowestLimit_, highestLimit_);
    const float hi = std::clamp(lo + e, lowestLimit_, highestLimit_);
    // Order the writes so that the pair never crosses.
    if (lo < minimumFrequency.value()) {
        minimumFrequency = lo;
        maximumFrequency = hi;
    } else {
        maximumFrequency = hi;
        minimumFrequency = lo;
    }
}

void FrequencySpectrumDisplay::mouseDown(int button, const gui::Point& point, int flags)
{
    wake();
    // Left presses in the band go to zoom; any other press goes to the base display.
    if (button == gui::LeftButton && axisBandContains(point)) {
        zoomPress(point, (flags & gui::DoubleClickFlag) != 0);
        return;
    }
    FrequencyDisplay::mouseDown(button, point, flags);
}

void FrequencySpectrumDisplay::mouseMoved(const gui::Point& point, int flags)
{
    wake();
    if (zoomDragging()) {
        zoomMove(point);
        return;
    }
    // The band's hover state sets its label alpha, so a repaint is needed only when it flips.
    const bool over = frequencyZoom.value() && point.y >= height() - labelBandHeight() && point.y < height()
        && point.x >= 0.0f && point.x < width();
    if (over != bandHovered_) {
        bandHovered_ = over;
        invalidateAll();
    }
    updateReadout(point);
    FrequencyDisplay::mouseMoved(point, flags);
}

void FrequencySpectrumDisplay::mouseLeft()
{
    wake();
    // The readout then fades out over the following ticks rather than vanishing.
    readoutWanted_ = false;
    if (bandHovered_) {
        bandHovered_ = false;
        invalidateAll();
    }
    FrequencyDisplay::mouseLeft();
}

void FrequencySpectrumDisplay::mouseUp(int button, const gui::Point& point, int flags)
{
    wake();
    // A release that ends a zoom drag is not passed on.
    if (zoomDragging()) {
        zoomRelease();
        return;
    }
    FrequencyDisplay::mouseUp(button, point, flags);
}

bool FrequencySpectrumDisplay::wheelHandler(
    int phase, const gui::Point& point, int flags, const gui::Point& step, const gui::Point& scroll)
{
    wake();
    // Phase 0 asks whether the display takes the gesture: only over the label band with zoom on.
    if (phase == 0)
        return axisBandContains(point);
    return FrequencyDisplay::wheelHandler(phase, point, flags, step, scroll);
}

bool FrequencySpectrumDisplay::wheelStep(const gui::Point& point, int flags, float value, int axis)
{
    // Steps outside the band are reported as not handled.
    if (!axisBandContains(point))
        return false;
    zoomWheel(point, value);
    return true;
}

void FrequencySpectrumDisplay::axisChanged()
{
    // Any axis change alters label positions and thinning, so the labels rebuild on next use.
    labelsStale_ = true;
    forceRepaint_ = true;
}

void FrequencySpectrumDisplay::resized()
{
    labelsStale_ = true;
    forceRepaint_ = true;
    FrequencyDisplay::resized();
}

void FrequencySpectrumDisplay::propertyChanged(AbstractProperty* property)
{
    if (property == &frequencyZoom) {
        // Turning zoom on freezes the current range as the zoom limits; turning it off leaves them
        // as they were.
        if (frequencyZoom.value()) {
            lowestLimit_ = minimumFrequency.value();
            highestLimit_ = maximumFrequency.value();
        }
        invalidateAll();
        return;
    }
    // Switching the readout off clears it at once instead of fading it.
    if (property == &hoverReadout && !hoverReadout.value()) {
        readoutWanted_ = false;
        readoutFade_ = 0.0f;
        readoutText_.clear();
        invalidateAll();
        return;
    }
    // These change label texts, colours, the label cut-off or the band height, so the labels must
    // rebuild.
    if (property == &labelColour || property == &labelMaximum || property == &bandSpacing) {
        labelsStale_ = true;
        invalidateAll();
        return;
    }
    // These move or shade what is drawn without changing the labels, so a repaint is enough.
    if (property == &bottomReserve || property == &edgeFade || property == &gridAlpha || property == &rightInset
        || property == &shadeHeight || property == &bandIdleAlpha || property == &spectrumTop
        || property == &spectrumBottom || property == &spectrumBottomInset || property == &topInset
        || property == &sampleRate) {
        forceRepaint_ = true;
        invalidateAll();
        return;
    }
    FrequencyDisplay::propertyChanged(property);
}

} // namespace editor
