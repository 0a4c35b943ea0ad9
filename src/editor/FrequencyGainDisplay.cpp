/*
 * Adds a gain axis on top of the spectrum display: it maps dB to y around a 0 dB centre, draws the
 * horizontal gain lines and their label column, and adds spectrum scale labels and lines. The
 * shown range comes from a stepped plug-in parameter that indexes rangeTable_. fitRange moves that
 * parameter up when a gain nears the edge and back down along rangeHistory_, and stepPending_
 * blocks further steps until displayRange changes. shownRange_ glides toward displayRange in
 * animateExtras, and the labels are rebuilt from shownRange_ only when they are stale or the range
 * or height has changed.
 */
#include "editor/FrequencyGainDisplay.h"

#include "gui/Canvas.h"
#include "gui/UserInterface.h"
#include "params/AbstractPluginParameter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using gui::fade;
using params::AbstractPluginParameter;
using support::AbstractProperty;

namespace editor {

namespace {

// Tolerance for comparing float ranges.
constexpr float kRangeTolerance = 1.1920929e-7f;
constexpr float kTallPlot = 140.0f; // from this gain height the lines stand closer
constexpr float kLabelInset = 4.0f;
// Width of the scale label column when it is left-aligned, and when it is right-aligned.
constexpr float kScaleColumnLeft = 56.0f;
constexpr float kScaleColumnRight = 30.0f;
constexpr float kFitPixels = 30.0f; // a gain may exceed the range by this many pixels' worth of dB
constexpr float kFitMost = 1.1f; // but by at most 10 %

// Positive values get a "+" and zero and negative values do not: 6 gives "+6", 0 gives "0" and -6
// gives "-6".
std::string signedText(int v)
{
    char text[16];
    std::snprintf(text, sizeof text, v > 0 ? "+%d" : "%d", v);
    return text;
}

} // namespace

FrequencyGainDisplay::FrequencyGainDisplay(gui::UserInterface& ui, gui::Animator* animator)
    : FrequencySpectrumDisplay(ui, animator)
{
    rightInset = 10.0f;
}

FrequencyGainDisplay::~FrequencyGainDisplay() = default;

float FrequencyGainDisplay::gainHeight() const
{
    return height() - 2.0f * margin.value() - gainBottomInset.value() - topInset.value() - bottomReserve.value();
}

float FrequencyGainDisplay::gainY(float db) const
{
    const float r = shownRange_ > 0.0f ? shownRange_ : 1.0f;
    // half is a whole number of units from +range to 0 dB, so db = r lands at the top, 0 at half
    // and -r at twice half. For example, gainHeight 201 and r 12 give half 100, and 6 dB lands 50
    // below the top.
    const float half = std::floor(std::max((gainHeight() - 1.0f) * 0.5f, 0.0f));
    return margin.value() + topInset.value() + half / r * (r - db);
}

float FrequencyGainDisplay::gainAtY(float y) const
{
    const float r = shownRange_ > 0.0f ? shownRange_ : 1.0f;
    const float half = std::floor(std::max((gainHeight() - 1.0f) * 0.5f, 0.0f));
    // This is the inverse of gainY; when half is zero it returns 0 dB instead of dividing.
    if (!(half > 0.0f))
        return 0.0f;
    return r - (y - margin.value() - topInset.value()) * r / half;
}

int FrequencyGainDisplay::gainLineStep() const
{
    const int r = std::max(static_cast<int>(std::lround(shownRange_)), 1);
    // Tall plots pick a step by range, so range 12 gives lines every 3 dB. Short plots use the
    // range itself when it is odd (lines at +r, 0 and -r) and half of it when it is even, so 12
    // gives +12, +6, 0, -6 and -12.
    if (gainHeight() >= kTallPlot)
        return r < 7 ? 1 : r < 13 ? 3 : r < 20 ? 6 : 10;
    return r % 2 == 1 ? r : std::max(r / 2, 1);
}

void FrequencyGainDisplay::bindDisplayRange(AbstractPluginParameter* parameter, std::vector<float> table)
{
    rangeParameter_ = parameter;
    // The parameter's value, after rounding, is the index into this table.
    rangeTable_ = std::move(table);
    refreshDisplayRange();
}

void FrequencyGainDisplay::refreshDisplayRange()
{
    // Clearing stepPending_ here lets fitRange step again once the new range has been read.
    stepPending_ = false;
    if (rangeParameter_ == nullptr || rangeTable_.empty())
        return;
    const float v = rangeParameter_->value();
    // A non-finite value maps to index 0; otherwise the value is rounded and clamped, so 2.4 with
    // a table of three gives index 2.
    const int k = std::clamp(
        std::isfinite(v) ? static_cast<int>(std::lround(v)) : 0, 0, static_cast<int>(rangeTable_.size()) - 1);
    displayRange = rangeTable_[static_cast<size_t>(k)];
}

void FrequencyGainDisplay::fitRange(float db)
{
    // Fitting runs only while automatic, once shownRange_ has finished gliding to displayRange,
    // with no step pending and a finite gain.
    if (!automaticRange.value() || rangeParameter_ == nullptr || stepPending_ || rangeTable_.empty()
        || std::abs(shownRange_ - displayRange.value()) > kRangeTolerance || !std::isfinite(db))
        return;
    const float r = displayRange.value();
    const float half = std::floor(std::max((gainHeight() - 1.0f) * 0.5f, 1.0f));
    // The limit is the range plus 30 pixels' worth of dB, capped at 110 %. For example, r 12 and
    // half 100 give min(15.6, 13.2) = 13.2.
    const float limit = std::min(r + kFitPixels * r / half, kFitMost * r);
    const int item = std::clamp(
        static_cast<int>(std::lround(rangeParameter_->value())), 0, static_cast<int>(rangeTable_.size()) - 1);
    // Stepping up saves the old range in rangeHistory_. Stepping down happens only when the gain
    // drops below the last saved range, which is then removed: with history [12] at range 24, a
    // gain of 10 steps back down.
    if (item + 1 < static_cast<int>(rangeTable_.size()) && db >= limit) {
        rangeHistory_.push_back(r);
        stepPending_ = true;
        rangeParameter_->setValue(static_cast<float>(item + 1), 0);
    } else if (!rangeHistory_.empty() && db < rangeHistory_.back() && item > 0) {
        rangeHistory_.pop_back();
        stepPending_ = true;
        rangeParameter_->setValue(static_cast<float>(item - 1), 0);
    }
}

bool FrequencyGainDisplay::animateExtras(float elapsedMs)
{
    const float target = displayRange.value();
    // Returns whether shownRange_ changed. Without an animator it jumps to the target; otherwise
    // it moves linearly from glideFrom_ over kRangeGlideMs.
    if (shownRange_ == target)
        return false;
    if (animator.value() == nullptr) {
        shownRange_ = target;
        return true;
    }
    glideMs_ += std::max(elapsedMs, 0.0f);
    const float t = std::min(glideMs_ / kRangeGlideMs, 1.0f);
    shownRange_ = t >= 1.0f ? target : glideFrom_ + (target - glideFrom_) * t;
    labelsStale_ = true;
    return true;
}

FrequencyGainDisplay::Label& FrequencyGainDisplay::labelAt(size_t index)
{
    // labels_ grows on demand and its entries and texts are reused. labelCount_ marks how many are
    // in use, so spare entries stay allocated but are not drawn.
    if (index >= labels_.size())
        labels_.resize(index + 1);
    Label& l = labels_[index];
    if (!l.text)
        l.text = newText();
    return l;
}

const std::vector<std::string>& FrequencyGainDisplay::gainLabelTexts()
{
    rebuildLabels();
    return gainTexts_;
}

void FrequencyGainDisplay::rebuildLabels()
{
    // Nothing changed since the last rebuild, so the labels are kept.
    if (!labelsStale_ && std::abs(labelsRange_ - shownRange_) <= kRangeTolerance && labelsHeight_ == height())
        return;
    labelsStale_ = false;
    labelsRange_ = shownRange_;
    labelsHeight_ = height();
    gainTexts_.clear();
    size_t used = 0;
    const int r = std::max(static_cast<int>(std::lround(shownRange_)), 1);
    const int b = gainLineStep();
    const int step = spectrumLabelStep.value();
    // Gain lines run from +r down to -r, and the top line gets no gain label. With no spectrum
    // step, each gain line also gets a scale label: the top one reads "Spectrum" and the others
    // give the spectrum level at that y.
    for (int g = r; g >= -r; g -= b) {
        const float y = gainY(static_cast<float>(g));
        if (g != r) {
            Label& l = labelAt(used++);
            l.scale = false;
            l.y = y;
            gainTexts_.push_back(signedText(g));
            if (l.text) {
                l.text->textColor = gainLabelColour.value();
                l.text->text = gainTexts_.back();
            }
        }
        if (step <= 0) {
            Label& s = labelAt(used++);
            s.scale = true;
            s.y = y;
            const std::string text
                = g == r ? std::string("Spectrum") : signedText(static_cast<int>(std::lround(levelAtY(y))));
            if (s.text) {
                s.text->textColor = labelColour.value();
                s.text->text = text;
            }
        }
    }
    if (step > 0) {
        // The start is spectrumTop rounded down to a multiple of step; for example, top -5 with
        // step 10 starts at -10.
        for (int level = static_cast<int>(std::floor(spectrumTop.value() / step)) * step;
             level >= spectrumBottom.value(); level -= step) {
            Label& s = labelAt(used++);
            s.scale = true;
            s.y = levelY(static_cast<float>(level));
            if (s.text) {
                s.text->textColor = labelColour.value();
                s.text->text = signedText(level);
            }
        }
    }
    labelCount_ = used;
}

void FrequencyGainDisplay::paintGainGrid(gui::Canvas& canvas)
{
    const int r = std::max(static_cast<int>(std::lround(shownRange_)), 1);
    const int b = gainLineStep();
    const float fade = edgeFade.value();
    // e is the distance to the nearer edge. Inside the fade band, alpha is 255 * e / fade /
    // divisor + offset, so a gain line halfway through the band gets 128 / 4 + 64 = 96; outside
    // the band it is away.
    auto alphaNearEdge = [&](float y, int away, int divisor, int offset) {
        const float e = std::max(std::min(height() - y, y + 1.0f), 0.0f);
        if (!(fade > 0.0f) || e >= fade)
            return away;
        return static_cast<int>(std::lround(255.0f * e / fade)) / divisor + offset;
    };
    float lowest = gainY(static_cast<float>(r));
    for (int g = r; g >= -r; g -= b) {
        const float y = gainY(static_cast<float>(g));
        lowest = y;
        // The 0 dB line is always drawn at full alpha.
        paintGridLine(canvas, false, y, g == 0 ? 255 : alphaNearEdge(y, 127, 4, 64));
    }
    const int step = spectrumLabelStep.value();
    if (step > 0) {
        // lowest ends at the -r line, so spectrum lines are drawn only at levels below it.
        const float below = levelAtY(lowest);
        for (int level = static_cast<int>(std::floor(below / step)) * step; level >= spectrumBottom.value();
             level -= step) {
            if (static_cast<float>(level) >= below)
                continue;
            const float y = levelY(static_cast<float>(level));
            paintGridLine(canvas, false, y, alphaNearEdge(y, 47, 8, 16));
        }
    }
}

void FrequencyGainDisplay::paintLabelColumns(gui::Canvas& canvas, int gainAlpha, int scaleAlpha)
{
    if (!showLabels.value())
        return;
    rebuildLabels();
    // c is the right edge of the gain label column.
    const float c = std::floor(width() - rightExtra.value());
    const bool showScale = scaleAlpha > 0 && (!scaleLabelsOnlyWithSpectrum.value() || anyPlotterVisible());
    const bool left = scaleLabelAlignment.value() == gui::Alignment::Left;
    const float scaleWidth = left ? kScaleColumnLeft : kScaleColumnRight;
    // A right-aligned scale column sits just left of the gain column.
    const float scaleX = left ? 0.0f : c - kGainColumnWidth - scaleWidth;
    for (size_t i = 0; i < labelCount_; ++i) {
        Label& l = labels_[i];
        if (!l.text)
            continue;
        const float w = l.text->width();
        // Each label is centred vertically on its line.
        const float y = std::round(l.y - l.text->height() * 0.5f);
        if (l.scale) {
            if (!showScale)
                continue;
            const float x = left ? scaleX + kLabelInset : scaleX + scaleWidth - kLabelInset - w;
            l.text->draw(canvas, std::round(x), y, static_cast<std::uint8_t>(std::clamp(scaleAlpha, 0, 255)));
        } else {
            const float x = c - kLabelInset - w;
            l.text->draw(canvas, std::round(x), y, static_cast<std::uint8_t>(std::clamp(gainAlpha, 0, 255)));
        }
    }
}

void FrequencyGainDisplay::paint(gui::Canvas& canvas)
{
    FrequencySpectrumDisplay::paint(canvas);
    paintGainGrid(canvas);
    paintLabelColumns(canvas, 255, 255);
}

void FrequencyGainDisplay::resized()
{
    labelsStale_ = true;
    FrequencySpectrumDisplay::resized();
}

void FrequencyGainDisplay::propertyChanged(AbstractProperty* property)
{
    if (property == &displayRange) {
        // A new displayRange restarts the glide from the value now shown and allows fitRange to
        // step again.
        stepPending_ = false;
        glideFrom_ = shownRange_;
        glideMs_ = 0.0f;
        if (animator.value() == nullptr)
            shownRange_ = displayRange.value();
        labelsStale_ = true;
        forceRepaint();
        invalidateAll();
        return;
    }
    if (property == &gainLabelColour || property == &spectrumLabelStep || property == &gainBottomInset
        || property == &scaleLabelAlignment || property == &showLabels || property == &scaleLabelsOnlyWithSpectrum) {
        labelsStale_ = true;
        invalidateAll();
        return;
    }
    // These properties change the labels, but the base class also handles them, so the call falls
    // through instead of returning.
    if (property == &labelColour || property == &spectrumTop || property == &spectrumBottom || property == &topInset
        || property == &bottomReserve || property == &margin)
        labelsStale_ = true;
    FrequencySpectrumDisplay::propertyChanged(property);
}

} // namespace editor
