#pragma once
// A scene that uses every canvas operation, painted through gui::Canvas onto any target (the software
// bitmap or the OpenGL renderer). Shared by the golden-image tests and the drawing benchmark.

#include "gui/Bitmap.h"
#include "gui/Curve.h"
#include "gui/DeviceBacking.h"
#include "gui/Gradient.h"
#include "gui/ICanvas.h"

#include <memory>

namespace scene {

inline constexpr float kWidth = 240.0f;
inline constexpr float kHeight = 160.0f;
inline constexpr float kEditorWidth = 850.0f;
inline constexpr float kEditorHeight = 600.0f;

// The bitmaps and curves the scene draws, made for one backing.
struct Assets
{
    explicit Assets(gui::DeviceBacking& backing);

    gui::Bitmap sprite; // 24 x 16 with transparent parts
    gui::Bitmap opaqueTile; // 20 x 12, fully opaque
    gui::Bitmap mask; // 24 x 16 alpha stripes
    gui::Bitmap pill; // 30 x 10 for sliced drawing
    gui::Gradient threeStops, transparentEnd, fillAlpha;
    gui::Cubic bandCurve;
    gui::Cubic lineCurve;
    std::unique_ptr<gui::ComplexGraph> graphCurve;
};

// Paints the 240 x 160 scene at logical (0, 0) of the target.
void paint(gui::ICanvas& target, Assets& assets);

// Paints an 850 x 600 editor-sized scene: panels, gradients, knob sprites, lines, graphs and bands.
void paintEditor(gui::ICanvas& target, Assets& assets);

} // namespace scene
