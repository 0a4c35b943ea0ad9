#pragma once
// Art for the control tests and the gallery, drawn in code at the backing's scale (until the editor's
// own art exists): knob bodies and pointers, button backgrounds, LEDs, icons, lights and an image strip.

#include "gui/Bitmap.h"
#include "gui/Button.h"
#include "gui/Knob.h"
#include "gui/Light.h"

#include <memory>
#include <vector>

namespace gallery {

struct Art
{
    explicit Art(gui::UserInterface& ui);

    gui::Knob::Style knob; // body, rollover body, pointer overlays for each hover state; ring radius set
    gui::Knob::Style ringKnob; // no body: hit and clicked on its ring
    gui::Button::Style button; // 60 x 20 pill with rollover and pressed images, LED overlay off and on
    gui::Light::Style light;
    std::unique_ptr<gui::Bitmap> icon; // 12 x 12
    std::unique_ptr<gui::Bitmap> strip; // four 16 x 16 item images side by side
    std::vector<std::unique_ptr<gui::Bitmap>> owned;
};

} // namespace gallery
