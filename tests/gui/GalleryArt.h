#pragma once
// Art for the controls: `Art` is drawn in code at the backing's scale, with plain sizes that the
// control tests' arithmetic relies on (knob bodies and pointers, button backgrounds, LEDs, icons, lights
// and an image strip); `ProductArt` is the editor's own art (resources/art), loaded by name from the
// resources embedded in the program, for the control gallery.

#include "gui/Bitmap.h"
#include "gui/BitmapResourceList.h"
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

struct ProductArt
{
    // Throws when the program does not carry the editor's art.
    explicit ProductArt(gui::UserInterface& ui);

    gui::BitmapResourceList images;
    gui::Knob::Style knob; // the output panel's level knob, 47 x 47
    gui::Knob::Style ringKnob; // the output panel's pan ring, 73 x 73, turned by its ring
    gui::Button::Style button; // the dark buttons, stretched to 60 x 20, lit overlay when selected
    gui::Button::Style sync; // the Predelay Sync button, 30 x 22
    gui::Light::Style light;
    gui::Bitmap* icon = nullptr; // 16 x 16
    gui::Bitmap* strip = nullptr; // five 22 x 22 predelay sync images side by side
    gui::Bitmap* menuBackground = nullptr; // the sync grid's background
};

} // namespace gallery
