/*
 * Keeps a spectrum presenter in step with a FrequencySpectrumDisplay and turns its per-pixel
 * levels into what gets painted. update sets the presenter's range, point count, sample rate and
 * floor from the display and lets it advance. The graph is rebuilt only when levels moved or the
 * display's size or backing scale changed. draw then paints that graph as one filled layer. In
 * Intensity mode the rebuild fills a 0..1 value per level instead, leaving the graph as it was,
 * and draw paints nothing.
 */
#include "editor/SpectrumPlotter.h"

#include "editor/FrequencySpectrumDisplay.h"
#include "gui/Canvas.h"
#include "gui/UserInterface.h"

#include <algorithm>
#include <cmath>

using analysis::SpectrumSource;

namespace editor {

SpectrumPlotter::SpectrumPlotter(gui::UserInterface& ui, SpectrumSource* source)
    : gui::Component(ui)
{
    presenter_.setSource(source);
    // The fill gradient keeps full alpha at its start, 200 halfway and 60 at its end.
    fade_.addColor(gui::Color(255, 255, 255, 255), 0.0f);
    fade_.addColor(gui::Color(255, 255, 255, 200), 0.5f);
    fade_.addColor(gui::Color(255, 255, 255, 60), 1.0f);
}

bool SpectrumPlotter::update(float elapsedMs, FrequencySpectrumDisplay& display)
{
    const float w = std::max(display.width(), 0.0f);
    presenter_.minimumFrequency = display.frequencyAtX(0.0f);
    // There is one point per whole logical pixel: for a width of 300.6 the range spans columns 0
    // to 299 and pointCount is 300.
    presenter_.maximumFrequency = display.frequencyAtX(std::floor(w) - 1.0f);
    presenter_.pointCount = static_cast<int>(w);
    presenter_.sampleRate = display.sampleRate.value();
    // The floor lies at the row two pixels below the bottom edge, less the display's allowance, so
    // a silent spectrum lands below the visible plot.
    presenter_.floor = display.levelAtY(std::floor(display.height() + 2.0f)) - display.floorAllowance();
    const bool changed = presenter_.update(elapsedMs);
    // A new size or scale moves every column even when the levels stay (a silent spectrum sits at
    // the new bottom edge, not at the old one).
    const float scale = userInterface().backingScale();
    const bool moved = display.width() != builtWidth_ || display.height() != builtHeight_ || scale != builtScale_;
    // An empty graph is built even when nothing changed, so the first draw has columns.
    if (changed || moved || graph_.count() == 0)
        rebuildGraph(display);
    return changed || moved;
}

void SpectrumPlotter::rebuildGraph(FrequencySpectrumDisplay& display)
{
    builtWidth_ = display.width();
    builtHeight_ = display.height();
    builtScale_ = userInterface().backingScale();
    const float scale = std::max(builtScale_, 1.0f);
    // There are two spare device columns on each side: width 100 at scale 2 gives 204 columns,
    // column 0 at logical x -1 and column 203 at 100.5.
    const int columns = static_cast<int>(std::ceil(std::max(display.width(), 0.0f) * scale)) + 4;
    if (graph_.count() != columns)
        graph_.resize(columns);
    const int n = presenter_.levelCount();
    const float* levels = presenter_.levels();
    const float bottom = display.height();
    showsSomething_ = false;
    if (representation.value() == Representation::Intensity) {
        intensity_.resize(static_cast<size_t>(n));
        const float span = intensityTop.value() - intensityBottom.value();
        bool any = false;
        for (int i = 0; i < n; ++i) {
            // With bottom -60 and top 0, a level of -30 dB gives 0.5 and is stored as 0.25; a zero
            // span yields 0 everywhere.
            const float v = span != 0.0f ? std::clamp((levels[i] - intensityBottom.value()) / span, 0.0f, 1.0f) : 0.0f;
            intensity_[static_cast<size_t>(i)] = v * v;
            any = any || v > 0.01f;
        }
        showsSomething_ = any;
        // This returns before the column loop, so the graph keeps the y values it last held.
        return;
    }
    for (int c = 0; c < columns; ++c) {
        // Column c covers logical x = (c - 2) / scale; levels are per logical pixel.
        const float x = (static_cast<float>(c) - 2.0f) / scale;
        float level = presenter_.floorLevel();
        if (n > 0) {
            const float fi = std::clamp(x, 0.0f, static_cast<float>(n - 1));
            const int i = static_cast<int>(fi);
            const float f = fi - static_cast<float>(i);
            // Levels are interpolated linearly between logical pixels, and x outside them repeats
            // the edge level; at scale 2, column 5 lies at x 1.5 and takes the mean of levels 1
            // and 2.
            level = (1.0f - f) * levels[i] + f * levels[std::min(i + 1, n - 1)];
        }
        float y = display.levelY(level);
        if (!std::isfinite(y))
            y = bottom;
        // A non-finite y counts as silence, and y is kept within one pixel beyond each edge.
        y = std::clamp(y, -1.0f, bottom + 1.0f);
        showsSomething_ = showsSomething_ || y < bottom;
        graph_[c] = y;
    }
}

void SpectrumPlotter::draw(gui::Canvas& canvas, FrequencySpectrumDisplay& display, std::uint8_t alpha)
{
    if (!visible.value() || graph_.count() == 0 || representation.value() != Representation::Graph)
        return;
    gui::GraphLayer layer;
    layer.curve = &graph_;
    layer.fillColor = fillColour.value();
    layer.lineColor = lineColour.value();
    layer.widthFactor = lineWidth.value();
    layer.fillGradient = &fade_;
    const gui::Rect r { 0.0f, 0.0f, display.width(), display.height() };
    canvas.drawGraph({ &layer, 1 }, r, r, { 0.0f, 0.0f }, alpha, false);
}

} // namespace editor
