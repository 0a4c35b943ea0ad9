#include "editor/FrequencyDisplay.h"

#include "gui/Canvas.h"
#include "gui/UserInterface.h"

#include <cmath>

namespace {
constexpr float kNarrowWidth = 300.0f; // below this only a few lines per decade
}

FrequencyDisplay::FrequencyDisplay(gui::UserInterface& ui, gui::Animator* animator)
    : gui::AnimatedControl(ui, animator)
{
}

float FrequencyDisplay::plotWidth() const
{
    return width() - 2.0f * margin.value() - rightExtra.value() - 1.0f;
}

float FrequencyDisplay::xOfFrequency(float octaves) const
{
    const float span = maximumFrequency.value() - minimumFrequency.value();
    if (!(span > 0.0f))
        return margin.value();
    return margin.value() + (octaves - minimumFrequency.value()) * plotWidth() / span;
}

float FrequencyDisplay::frequencyAtX(float x) const
{
    const float w = plotWidth();
    if (!(w > 0.0f))
        return minimumFrequency.value();
    return minimumFrequency.value() + (x - margin.value()) * (maximumFrequency.value() - minimumFrequency.value()) / w;
}

std::vector<double> FrequencyDisplay::gridFrequencies() const
{
    std::vector<double> out;
    const bool narrow = width() < kNarrowWidth;
    static const double kAll[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    static const double kFew[] = { 1, 3, 5, 7, 8.5 };
    double decade = 10.0;
    for (int j = 0; j <= 3; ++j, decade *= 10.0) {
        if (narrow)
            for (double k : kFew)
                out.push_back(decade * k);
        else
            for (double k : kAll)
                out.push_back(decade * k);
    }
    return out;
}

void FrequencyDisplay::paint(gui::Canvas& canvas)
{
    const float scale = userInterface().backingScale();
    const float line = 1.0f / (scale > 0.0f ? scale : 1.0f);
    for (double hz : gridFrequencies()) {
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

void FrequencyDisplay::axisChanged()
{
}
