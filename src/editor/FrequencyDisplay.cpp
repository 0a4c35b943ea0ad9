/*
 * Implements a logarithmic frequency axis: it maps octaves above 1 Hz to x and back across the
 * plot width and draws the vertical grid lines. Any change to the margin, right extra or frequency
 * range calls axisChanged, then invalidates every attached control and this one.
 */
#include "editor/FrequencyDisplay.h"

#include "gui/Canvas.h"
#include "gui/UserInterface.h"

#include <cmath>

using support::AbstractProperty;

namespace editor {

namespace {
constexpr float kNarrowWidth = 300.0f; // below this only a few lines per decade
}

FrequencyDisplay::FrequencyDisplay(gui::UserInterface& ui, gui::Animator* animator)
    : gui::AnimatedControl(ui, animator)
{
}

float FrequencyDisplay::plotWidth() const
{
    // For example, a width of 500 with margin 10 and rightExtra 20 gives 500 - 20 - 20 - 1 = 459.
    return width() - 2.0f * margin.value() - rightExtra.value() - 1.0f;
}

float FrequencyDisplay::xOfFrequency(float octaves) const
{
    const float span = maximumFrequency.value() - minimumFrequency.value();
    // An empty, inverted or NaN span puts every frequency at the left margin and avoids a division
    // by zero; the negated comparison also catches NaN.
    if (!(span > 0.0f))
        return margin.value();
    return margin.value() + (octaves - minimumFrequency.value()) * plotWidth() / span;
}

float FrequencyDisplay::frequencyAtX(float x) const
{
    const float w = plotWidth();
    // With no usable plot width, every x maps to the minimum frequency.
    if (!(w > 0.0f))
        return minimumFrequency.value();
    return minimumFrequency.value() + (x - margin.value()) * (maximumFrequency.value() - minimumFrequency.value()) / w;
}

std::span<const double> FrequencyDisplay::gridFrequencies() const
{
    // Every whole multiple of each decade from 10 Hz to 90 kHz; a narrow display only 1, 3, 5, 7 and 8.5.
    static constexpr double kAll[]
        = { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 2000, 3000, 4000,
              5000, 6000, 7000, 8000, 9000, 10000, 20000, 30000, 40000, 50000, 60000, 70000, 80000, 90000 };
    static constexpr double kFew[] = { 10, 30, 50, 70, 85, 100, 300, 500, 700, 850, 1000, 3000, 5000, 7000, 8500, 10000,
        30000, 50000, 70000, 85000 };
    // Displays narrower than kNarrowWidth use the sparser list.
    if (width() < kNarrowWidth)
        return kFew;
    return kAll;
}

void FrequencyDisplay::paint(gui::Canvas& canvas)
{
    const float scale = userInterface().backingScale();
    // Each line is one device pixel wide; at backing scale 2 that is 0.5 logical units.
    const float line = 1.0f / (scale > 0.0f ? scale : 1.0f);
    for (double hz : gridFrequencies()) {
        // Grid hertz are turned into octaves with log2 before mapping, and lines outside the
        // control are skipped.
        const float x = xOfFrequency(static_cast<float>(std::log2(hz)));
        if (x < 0.0f || x >= width())
            continue;
        canvas.fillRect({ x, 0.0f, x + line, height() - gridBottom.value() }, gridColour.value());
    }
}

void FrequencyDisplay::propertyChanged(AbstractProperty* property)
{
    if (property == &margin || property == &rightExtra || property == &maximumFrequency
        || property == &minimumFrequency) {
        axisChanged();
        for (gui::Control* c : attached_)
            c->invalidateAll();
        invalidateAll();
        return;
    }
    if (property == &gridColour || property == &gridBottom) {
        invalidateAll();
        return;
    }
    gui::AnimatedControl::propertyChanged(property);
}

// Does nothing by default; subclasses override it to react to axis changes.
void FrequencyDisplay::axisChanged()
{
}

} // namespace editor
