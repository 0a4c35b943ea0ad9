#pragma once
// Draws one spectrum of a FrequencySpectrumDisplay: owns the presenter that turns the analyzer's
// spectrum into levels per display column and the graph that fills below the curve. Before each
// update it brings the presenter in line with the display (range = the component's edges, one point
// per logical pixel, the display's sample rate, a floor just below the bottom edge).
//
// [UI thread] Every operation.

#include "editor/ISpectrumLevelSource.h"
#include "editor/SpectrumPresenter.h"
#include "gui/Color.h"
#include "gui/Component.h"
#include "gui/Curve.h"
#include "gui/Gradient.h"

namespace gui {
class Canvas;
}

namespace editor {

class FrequencySpectrumDisplay;

class SpectrumPlotter : public gui::Component, public ISpectrumLevelSource
{
public:
    enum class Representation : int
    {
        Graph = 0, // a filled curve
        Intensity = 1, // one value 0..1 (squared) per column, for colour maps
    };

    SpectrumPlotter(gui::UserInterface& ui, analysis::SpectrumSource* source);

    support::Property<gui::Color> fillColour { this, gui::Color(255, 255, 255, 90) };
    support::Property<gui::Color> lineColour { this, gui::Color(255, 255, 255, 20) };
    support::Property<gui::Color> thirdColour { this, gui::Color(0, 0, 0, 0) };
    support::Property<float> intensityTop { this, 0.0f }; // dB at intensity 1
    support::Property<float> intensityBottom { this, -60.0f }; // dB at intensity 0
    support::Property<Representation> representation { this, Representation::Graph };
    support::Property<float> lineWidth { this, 1.0f };
    support::Property<int> reserved { this, 2 };
    support::Property<bool> visible { this, true };

    SpectrumPresenter& presenter() { return presenter_; }

    // Brings the presenter in line with `display`, updates it and rebuilds the graph; true when the
    // drawing changed.
    bool update(float elapsedMs, FrequencySpectrumDisplay& display);
    void draw(gui::Canvas& canvas, FrequencySpectrumDisplay& display, std::uint8_t alpha);
    const gui::ComplexGraph& graph() const { return graph_; }

    int levelCount() const override { return presenter_.levelCount(); }
    float floorLevel() const override { return presenter_.floorLevel(); }
    int tapCount() const override { return presenter_.tapCount(); }
    const float* levels() const override { return presenter_.levels(); }

private:
    void rebuildGraph(FrequencySpectrumDisplay& display);

    SpectrumPresenter presenter_;
    gui::ComplexGraph graph_;
    gui::Gradient fade_; // the fill thins out towards the bottom of the plot
    std::vector<float> intensity_;
    bool showsSomething_ = false;
    // The display's size and scale the graph was built for.
    float builtWidth_ = -1.0f;
    float builtHeight_ = -1.0f;
    float builtScale_ = 0.0f;
};

} // namespace editor
