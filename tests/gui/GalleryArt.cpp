/*
 * Draws the gallery's control art in code and loads the product art from named bitmaps. paint
 * rasterises a shape given as an inside test and a shade function, at the backing's current scale,
 * with 16 sub-samples per device pixel for smooth edges. knobBody, knobPointer, pill and dot are
 * built on paint, and mix blends colours between them. Art fills its knobs, button, light, icon
 * and strip from these shapes, and ProductArt fills the same kinds of styles from an image list,
 * looked up by file name.
 */
#include "GalleryArt.h"

#include "gui/UserInterface.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace gallery {

namespace {

using gui::Color;

// Fills a bitmap of logical size w x h: each device pixel gets the colour of `shade` at its centre,
// weighted by the share of 4 x 4 sub-samples for which `inside` holds (logical coordinates).
std::unique_ptr<gui::Bitmap> paint(gui::DeviceBacking& backing, float w, float h,
    const std::function<bool(float, float)>& inside, const std::function<Color(float, float)>& shade)
{
    auto b = std::make_unique<gui::Bitmap>(&backing);
    b->setLogicalSize(w, h);
    b->clear();
    // k turns device pixels back into the logical coordinates that inside and shade expect.
    const float k = backing.backingScale();
    for (int y = 0; y < b->pixelHeight(); ++y)
        for (int x = 0; x < b->pixelWidth(); ++x) {
            int hits = 0;
            // Sub-samples sit at (s + 0.5) / 4 of a device pixel. For example, at k = 2, pixel x =
            // 3 with sx = 0 is tested at 3.125 / 2 = 1.5625 logical.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside((float(x) + (float(sx) + 0.5f) / 4) / k, (float(y) + (float(sy) + 0.5f) / 4) / k)
                        ? 1
                        : 0;
            // A pixel the shape misses entirely stays cleared.
            if (hits == 0)
                continue;
            Color c = shade((float(x) + 0.5f) / k, (float(y) + 0.5f) / k);
            // Coverage scales the alpha: full alpha 255 with 8 of 16 hits gives 2040 / 16 = 127.
            c.alpha = std::uint8_t(c.alpha * hits / 16);
            b->at(x, y) = gui::premultiply(c);
        }
    b->updateTransparency();
    b->markAllDirty();
    return b;
}

Color mix(Color a, Color b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    // Each channel is rounded linear interpolation, so mixing 0 and 255 at 0.5 gives lround(127.5)
    // = 128. t is clamped first, so the result never leaves the range between a and b.
    auto m = [t](int p, int q) { return std::uint8_t(std::lround(float(p) + float(q - p) * t)); };
    return { m(a.red, b.red), m(a.green, b.green), m(a.blue, b.blue), m(a.alpha, b.alpha) };
}

std::unique_ptr<gui::Bitmap> knobBody(gui::DeviceBacking& backing, float size, Color top, Color bottom)
{
    // The radius leaves a 4-pixel margin: size 40 gives centre 20 and radius 16.
    const float c = size / 2, r = size / 2 - 4;
    return paint(
        backing, size, size, [=](float x, float y) { return (x - c) * (x - c) + (y - c) * (y - c) <= r * r; },
        [=](float x, float y) {
            const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c));
            // The gradient runs from top at the circle's top edge to bottom at its bottom edge.
            Color base = mix(top, bottom, (y - (c - r)) / (2 * r));
            // The outer 1.5 logical pixels are darkened 60% toward near-black to form a rim.
            return d > r - 1.5f ? mix(base, Color(20, 22, 26, 255), 0.6f) : base;
        });
}

// A pointer from near the centre to the rim, pointing up, with a ring arc when `ring` is set.
std::unique_ptr<gui::Bitmap> knobPointer(gui::DeviceBacking& backing, float size, Color color, bool ring)
{
    const float c = size / 2, r = size / 2 - 4;
    return paint(
        backing, size, size,
        [=](float x, float y) {
            // The pointer is a bar 2.5 wide. At size 40 it runs from y = 6 (2 inside the top) down
            // to y = 14.4 (0.35 of the radius above the centre).
            const bool pointer = std::abs(x - c) <= 1.25f && y >= c - r + 2 && y <= c - r * 0.35f;
            if (pointer)
                return true;
            if (!ring)
                return false;
            const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c));
            const float a = std::atan2(x - c, c - y); // 0 up, clockwise
            // The ring band lies just outside the body radius, from r + 1 to r + 3.5 (17 to 19.5
            // at size 40), within 0.5 radians either side of straight up.
            return d >= r + 1 && d <= r + 3.5f && std::abs(a) < 0.5f;
        },
        [=](float, float) { return color; });
}

std::unique_ptr<gui::Bitmap> pill(gui::DeviceBacking& backing, float w, float h, Color top, Color bottom, Color edge)
{
    const float r = h / 2 - 1;
    auto in = [=](float x, float y, float inset) {
        // The pill is a stadium shape: a point is inside when it lies within r - inset of the
        // nearest point on the horizontal centre segment. For h 20 and w 60, r is 9 and the
        // segment runs from x = 10 to 50.
        const float cx = std::clamp(x, r + 1, w - r - 1);
        const float cy = h / 2;
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= (r - inset) * (r - inset);
    };
    return paint(
        backing, w, h, [=](float x, float y) { return in(x, y, 0); },
        [=](float x, float y) { return in(x, y, 1.2f) ? mix(top, bottom, y / h) : edge; });
}

std::unique_ptr<gui::Bitmap> dot(gui::DeviceBacking& backing, float size, Color color)
{
    const float c = size / 2, r = size / 2 - 1;
    return paint(
        backing, size, size, [=](float x, float y) { return (x - c) * (x - c) + (y - c) * (y - c) <= r * r; },
        [=](float x, float y) { return mix(color, Color(255, 255, 255, 255), std::max(0.0f, (c - y) / r) * 0.35f); });
}

} // namespace

Art::Art(gui::UserInterface& ui)
    : knob(ui)
    , ringKnob(ui)
    , button(ui)
    , light(ui)
{
    gui::DeviceBacking& b = ui.backing();
    const float size = 40;
    knob.setImage(gui::Knob::Style::Body, knobBody(b, size, Color(92, 98, 110, 255), Color(48, 52, 60, 255)));
    knob.setImage(gui::Knob::Style::BodyRollover, knobBody(b, size, Color(122, 130, 146, 255), Color(62, 68, 78, 255)));
    knob.setImage(gui::Knob::Style::Overlay, knobPointer(b, size, Color(235, 235, 240, 255), false));
    knob.setImage(gui::Knob::Style::OverlayHovered, knobPointer(b, size, Color(255, 214, 120, 255), false));
    knob.setImage(gui::Knob::Style::OverlayRing, knobPointer(b, size, Color(255, 214, 120, 255), true));
    knob.setImage(gui::Knob::Style::OverlayRingDrag, knobPointer(b, size, Color(255, 170, 60, 255), true));
    knob.ringOuterRadius = 20;
    knob.deadZone = 4;

    ringKnob.setImage(gui::Knob::Style::Overlay, knobPointer(b, size, Color(120, 200, 255, 255), true));
    ringKnob.ringOuterRadius = 20;
    ringKnob.deadZone = 4;

    owned.push_back(pill(b, 60, 20, Color(84, 90, 102, 255), Color(56, 60, 70, 255), Color(28, 30, 36, 255)));
    owned.push_back(pill(b, 60, 20, Color(110, 118, 134, 255), Color(70, 76, 88, 255), Color(28, 30, 36, 255)));
    owned.push_back(pill(b, 60, 20, Color(44, 48, 56, 255), Color(66, 72, 84, 255), Color(20, 22, 26, 255)));
    owned.push_back(dot(b, 8, Color(70, 60, 50, 255)));
    owned.push_back(dot(b, 8, Color(255, 150, 40, 255)));
    // The first kImageCount owned bitmaps fill the button slots in push order, so the pills and
    // dots must be pushed in slot order. owned keeps them alive behind the button's raw pointers.
    for (int i = 0; i < gui::Button::Style::kImageCount; ++i)
        button.images[std::size_t(i)] = owned[std::size_t(i)].get();
    button.width = 60;
    button.height = 20;
    button.capSize = 9;
    button.labelColor = Color(230, 232, 236, 255);
    button.overlayMargin = 6;

    light.off.copyFrom(*dot(b, 10, Color(60, 40, 40, 255)));
    light.on.copyFrom(*dot(b, 10, Color(255, 60, 50, 255)));

    // The icon is a diamond, the set where |x - 6| + |y - 6| <= 5.
    icon = paint(
        b, 12, 12, [](float x, float y) { return std::abs(x - 6) + std::abs(y - 6) <= 5; },
        [](float, float) { return Color(140, 210, 255, 255); });

    const Color itemColors[4]
        = { Color(230, 90, 80, 255), Color(240, 190, 70, 255), Color(90, 200, 120, 255), Color(90, 150, 240, 255) };
    strip = paint(
        b, 64, 16,
        [](float x, float y) {
            // The strip has four circles of radius 6 (36 = 6²) centred at x = 8, 24, 40 and 56,
            // each coloured by its 16-pixel cell. The clamp keeps x = 64 on the fourth colour.
            const float cx = std::floor(x / 16) * 16 + 8;
            return (x - cx) * (x - cx) + (y - 8) * (y - 8) <= 36;
        },
        [itemColors](float x, float) { return itemColors[std::clamp(int(x / 16), 0, 3)]; });
}

namespace {

void loadKnob(gui::BitmapResourceList& images, gui::Knob::Style& style, const std::string& body,
    const std::string& overlay, float ring, float dead)
{
    const char* names[] = { "BackNormal.png", "BackActive.png", "OverlayNormal.png", "OverlayActive.png",
        "OverlayRotate.png", "OverlayDown.png" };
    for (int i = 0; i < gui::Knob::Style::kImageCount; ++i) {
        auto bitmap = std::make_unique<gui::Bitmap>(&images.backing());
        // The first two images come from the body prefix and the rest from the overlay prefix, for
        // example "KnobInner" + "BackNormal.png".
        bitmap->copyFrom(images.bitmap((i < 2 ? body : overlay) + names[i]));
        style.setImage(i, std::move(bitmap));
    }
    style.ringAngle = 50;
    style.ringOuterRadius = ring;
    style.deadZone = dead;
}

} // namespace

ProductArt::ProductArt(gui::UserInterface& ui)
    : images(&ui.backing())
    , knob(ui)
    , ringKnob(ui)
    , button(ui)
    , sync(ui)
    , light(ui)
{
    const Color text(214, 220, 228, 255);
    // The last two arguments set the ring's outer radius and the dead zone for each knob.
    loadKnob(images, knob, "KnobInner", "KnobSmall", 19, 7);
    loadKnob(images, ringKnob, "KnobOuter", "KnobOuter", 27, 7);
    // Button images point into the image list this object owns. The sync button sets only the
    // three background slots.
    button.images[gui::Button::Style::Background] = &images.bitmap("ButtonDarkNormal.png");
    button.images[gui::Button::Style::BackgroundRollover] = &images.bitmap("ButtonDarkActive.png");
    button.images[gui::Button::Style::BackgroundPressed] = &images.bitmap("ButtonDarkDown.png");
    button.images[gui::Button::Style::OverlayOn] = &images.bitmap("ButtonDarkOn.png");
    button.overlayStyle = gui::Button::FillFrame;
    button.labelColor = text;
    button.width = 60;
    button.height = 20;
    sync.images[gui::Button::Style::Background] = &images.bitmap("ButtonPredelaySyncNormal.png");
    sync.images[gui::Button::Style::BackgroundRollover] = &images.bitmap("ButtonPredelaySyncActive.png");
    sync.images[gui::Button::Style::BackgroundPressed] = &images.bitmap("ButtonPredelaySyncDown.png");
    sync.labelColor = text;
    sync.width = 30;
    sync.height = 22;
    light.on.copyFrom(images.bitmap("LightOn.png"));
    light.off.copyFrom(images.bitmap("LightOff.png"));
    icon = &images.bitmap("IconLockMixOn.png");
    strip = &images.bitmap("PredelayIconsOff.png");
    menuBackground = &images.bitmap("PredelayMenu.png");
}

} // namespace gallery
