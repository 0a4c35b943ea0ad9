#pragma once
// A gallery of every control in its states (normal, hover, pressed, disabled, mixed, on and off, the
// rollover in mid-fade), 320 x 200, for golden images through the software canvas and OpenGL, and for
// the paint benchmark.

#include "ControlsFixture.h"

#include "gui/ICanvas.h"
#include "gui/Label.h"
#include "gui/SelectButton.h"

#include <memory>
#include <vector>

namespace gallery {

inline constexpr float kWidth = 320.0f;
inline constexpr float kHeight = 200.0f;

class Gallery
{
public:
    // Builds the gallery at the backing scale of `f.ui`.
    explicit Gallery(testui::ControlsFixture& f);
    // Builds the gallery in any user interface's root (a real window's), with art drawn for its scale.
    Gallery(gui::UserInterface& ui, gui::RootControl& root, Art& art);
    ~Gallery();

    // Paints the whole gallery onto a target at logical (0, 0).
    void paint(gui::ICanvas& target);

    gui::Knob& firstKnob() const { return *knob_; }
    gui::SelectButton& sizeSelect() const { return *select_; }
    gui::Label& framedLabel() const { return *framed_; }

private:
    gui::RootControl& root_;
    std::vector<std::unique_ptr<gui::Control>> controls_;
    gui::Knob* knob_ = nullptr;
    gui::SelectButton* select_ = nullptr;
    gui::Label* framed_ = nullptr;
};

} // namespace gallery
