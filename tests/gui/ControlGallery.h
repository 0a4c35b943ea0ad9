#pragma once
// A gallery of every control in its states (normal, hover, pressed, disabled, mixed, on and off, the
// rollover in mid-fade), 372 x 234, on the editor's own art, for golden images through the software
// canvas and OpenGL, for the paint benchmark and for the gallery in a real window.

#include "ControlsFixture.h"

#include "gui/ICanvas.h"
#include "gui/Label.h"
#include "gui/SelectButton.h"

#include <memory>
#include <vector>

namespace gallery {

inline constexpr float kWidth = 372.0f;
inline constexpr float kHeight = 234.0f;

class Gallery
{
public:
    // Builds the gallery in the fixture's root at the backing scale of `f.ui`, with art of its own.
    explicit Gallery(testui::ControlsFixture& f);
    // Builds the gallery in any user interface's root (a real window's).
    Gallery(gui::UserInterface& ui, gui::RootControl& root, ProductArt& art);
    ~Gallery();

    // Paints the whole gallery onto a target at logical (0, 0).
    void paint(gui::ICanvas& target);

    gui::Knob& firstKnob() const { return *knob_; }
    gui::SelectButton& sizeSelect() const { return *select_; }
    gui::Label& framedLabel() const { return *framed_; }

private:
    void build(gui::UserInterface& ui, ProductArt& art);

    gui::RootControl& root_;
    std::unique_ptr<ProductArt> ownArt_;
    std::vector<std::unique_ptr<gui::Control>> controls_;
    gui::Knob* knob_ = nullptr;
    gui::SelectButton* select_ = nullptr;
    gui::Label* framed_ = nullptr;
};

} // namespace gallery
