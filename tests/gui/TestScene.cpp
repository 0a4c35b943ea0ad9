/*
 * Assets builds the bitmaps, gradients and curves the scene needs for one backing, and paint and
 * paintEditor draw them in a fixed order through a gui::Canvas wrapped around any ICanvas target.
 * The graph curve holds one sample per device column at that backing's scale. paint exercises each
 * kind of canvas call, ending with a saved state, a translation, clip and opacity, and a restore.
 * paintEditor repeats a smaller set many times over an editor-sized area.
 */
#include "TestScene.h"

#include "gui/Canvas.h"

#include <cmath>

namespace scene {

using gui::Color;
using gui::Point;
using gui::Rect;

namespace {

// A value function for bands: a slow wave between 0 and 1.
class Wave : public gui::ICurve
{
public:
    // Returns values between 0 and 1 with a period of 2π / 0.09, about 70 units of x.
    float evaluate(float x) const override { return 0.5f + 0.5f * std::sin(x * 0.09f); }
    bool sampledPerDevicePixel() const override { return false; }
};

// One const instance serves every paint call; evaluate keeps no state.
const Wave gWave;

} // namespace

Assets::Assets(gui::DeviceBacking& backing)
    : sprite(&backing)
    , opaqueTile(&backing)
    , mask(&backing)
    , pill(&backing)
{
    threeStops.addColor(Color(40, 90, 200), 0.0f);
    threeStops.addColor(Color(240, 240, 255), 0.5f);
    threeStops.addColor(Color(200, 60, 40), 1.0f);
    // The same colour fading from opaque to clear, so the Up fill in paint blends with what lies
    // beneath it.
    transparentEnd.addColor(Color(20, 200, 120, 255), 0.0f);
    transparentEnd.addColor(Color(20, 200, 120, 0), 1.0f);
    // Black fading from alpha 200 to 40, used as the fill gradient of the graph layers.
    fillAlpha.addColor(Color(0, 0, 0, 200), 0.0f);
    fillAlpha.addColor(Color(0, 0, 0, 40), 1.0f);

    sprite.setLogicalSize(24, 16);
    sprite.clear();
    gui::Canvas c(&sprite);
    // Clipped to the logical bounds before drawing so nothing is written past the 24 x 16 sprite.
    c.setClip(sprite.logicalBounds());
    c.fillGradient(threeStops, { 0, 0, 24, 16 }, gui::Right, 0, 1, 255);
    c.fillRect({ 4, 4, 20, 12 }, Color(255, 255, 0, 100));
    sprite.fillRect({ 0, 0, 4, 16 }, Color(0, 0, 0, 0));
    // A transparent stripe: cleared pixels on the left.
    for (int y = 0; y < sprite.pixelHeight(); ++y)
        for (int x = 0; x < sprite.pixelWidth() / 6; ++x)
            sprite.at(x, y) = gui::kTransparentPixel;
    // Called after the last direct pixel write so the bitmap's transparency reflects its final
    // contents. The loop above works in device pixels, clearing the first sixth of the columns
    // whatever the scale.
    sprite.updateTransparency();

    opaqueTile.setLogicalSize(20, 12);
    opaqueTile.clear();
    // A purple tile with a 10 x 6 orange centre and no transparent pixels.
    opaqueTile.fillRect({ 0, 0, 20, 12 }, Color(90, 30, 120));
    opaqueTile.fillRect({ 5, 3, 15, 9 }, Color(250, 180, 60));
    opaqueTile.updateTransparency();

    mask.setLogicalSize(24, 16);
    mask.clear();
    for (int i = 0; i < 6; ++i)
        mask.fillRect({ float(i * 4), 0, float(i * 4 + 4), 16 }, Color(255, 255, 255, std::uint8_t(255 - i * 45)));
    mask.updateTransparency();

    pill.setLogicalSize(30, 10);
    pill.clear();
    // Opaque body over x 5..25, translucent end caps (alpha 180) on rows 2..8 and a white centre;
    // the sliced calls stretch it to other sizes.
    pill.fillRect({ 5, 0, 25, 10 }, Color(70, 160, 220));
    pill.fillRect({ 0, 2, 5, 8 }, Color(70, 160, 220, 180));
    pill.fillRect({ 25, 2, 30, 8 }, Color(70, 160, 220, 180));
    pill.fillRect({ 12, 3, 18, 7 }, Color(255, 255, 255));
    pill.updateTransparency();

    bandCurve = gui::Cubic(0.1, 0.02, -0.0001, 0.0);
    lineCurve = gui::Cubic::segment(-30, 2, 0, 20, 110, 4, 140, 20);
    // One sample per device column of the 110-wide graph plus 4 spare: 114 at scale 1, and
    // ceil(220) + 4 = 224 at scale 2.
    const int columns = int(std::ceil(110.0f * backing.backingScale())) + 4;
    graphCurve = std::make_unique<gui::ComplexGraph>(columns);
    // Dividing i by the scale turns it into logical x, so the wave has the same shape at any
    // scale; values stay within 12 ± 7, from 5 to 19.
    for (int i = 0; i < columns; ++i)
        (*graphCurve)[i] = 12.0f + 7.0f * std::sin(float(i) / backing.backingScale() * 0.12f);
}

void paint(gui::ICanvas& target, Assets& a)
{
    gui::Canvas c(&target);
    // Clipped to the 240 x 160 scene so nothing reaches the rest of the target.
    c.setClip({ 0, 0, kWidth, kHeight });

    c.fillRect({ 0, 0, kWidth, kHeight }, Color(30, 32, 40));
    // Gradients in every direction, one with a transparent end and a call alpha.
    c.fillGradient(a.threeStops, { 10, 10, 70, 60 }, gui::Down, 0, 1, 255);
    c.fillGradient(a.threeStops, { 80, 10, 150, 30 }, gui::Right, 0, 1, 255);
    // Covers only the 0.2 to 0.9 part of the gradient, drawn at alpha 200.
    c.fillGradient(a.threeStops, { 80, 35, 150, 55 }, gui::Left, 0.2f, 0.9f, 200);
    c.fillGradient(a.transparentEnd, { 160, 10, 230, 60 }, gui::Up, 0, 1, 255);
    // Translucent rectangle over them.
    c.fillRect({ 20, 40, 60, 80 }, Color(255, 200, 0, 128));
    // Fractional edges on every side exercise partial coverage.
    c.fillRect({ 55.3f, 12.6f, 75.8f, 20.2f }, Color(250, 250, 250));

    // Bitmaps: with transparency, with a call alpha, opaque from a source offset, masked.
    c.drawBitmap(a.sprite, { 10, 85, 34, 101 }, { 0, 0 }, 255);
    c.drawBitmap(a.sprite, { 38, 85, 62, 101 }, { 0, 0 }, 128);
    // The 14 x 10 destination reads the tile from source offset (4, 2), so it shows tile columns
    // 4..18 and rows 2..12.
    c.drawBitmap(a.opaqueTile, { 66, 85, 80, 95 }, { 4, 2 }, 255);
    // The mask's falling alpha stripes fade the sprite from left to right.
    c.drawMaskedBitmap(a.sprite, { 84, 85, 108, 101 }, { 0, 0 }, a.mask, { 0, 0 }, 255);

    // Lines: horizontal, shallow, steep, thick and translucent, and one of zero length.
    c.drawLine({ 0, 0, kWidth, kHeight }, { 10, 105 }, { 110, 105 }, Color(255, 255, 255), 1.0f);
    c.drawLine({ 0, 0, kWidth, kHeight }, { 10, 110 }, { 110, 128 }, Color(120, 255, 160), 1.5f);
    c.drawLine({ 0, 0, kWidth, kHeight }, { 120, 62 }, { 128, 150 }, Color(255, 120, 90), 2.0f);
    c.drawLine({ 0, 0, kWidth, kHeight }, { 12, 130 }, { 100, 112 }, Color(100, 160, 255, 180), 3.0f);
    c.drawLine({ 0, 0, kWidth, kHeight }, { 50, 50 }, { 50.005f, 50 }, Color(255, 0, 0), 4.0f);
    // A line leaving the target: clipped, never written outside.
    c.drawLine({ -100, -100, 1000, 1000 }, { 200, 100 }, { 400, 300 }, Color(255, 255, 255), 2.0f);

    // Bands: a fill band and a centred band.
    c.drawBand(gui::ICanvas::BandFill, a.bandCurve, { 135, 100, 235, 120 }, { 135, 100, 235, 120 }, { 0, 0 },
        Color(255, 220, 80), Color(255, 80, 40, 120), 0.0f);
    c.drawBand(gui::ICanvas::BandCenter, gWave, { 135, 124, 235, 146 }, { 135, 124, 235, 146 }, { 0, 0 },
        Color(120, 200, 255), Color(0, 0, 0, 0), 0.2f);

    // A layered graph: a sampled curve with a gradient fill and a line, and a linear graph line.
    gui::GraphLayer layers[2];
    layers[0].curve = a.graphCurve.get();
    layers[0].lineColor = Color(255, 255, 255);
    layers[0].fillColor = Color(80, 140, 255, 255);
    layers[0].widthFactor = 1.0f;
    layers[0].fillGradient = &a.fillAlpha;
    layers[1].curve = &a.lineCurve;
    layers[1].lineColor = Color(255, 170, 40, 220);
    layers[1].widthFactor = 1.5f;
    layers[1].squeeze = 0.25f;
    // The span {layers, 1} draws only the first layer; the second is drawn alone afterwards at
    // call alpha 200.
    c.drawGraph({ layers, 1 }, { 10, 133, 120, 158 }, { 10, 133, 120, 158 }, { 0, 0 }, 255, false);
    // The second layer as its own graph, at a call alpha.
    c.drawGraph({ layers + 1, 1 }, { 10, 133, 120, 158 }, { 10, 133, 120, 158 }, { 0, 0 }, 200, false);

    // Single pixels.
    for (int i = 0; i < 10; ++i)
        c.setPixel({ 150.0f + float(i) * 2.0f, 152.0f }, Color(255, 255, 255, std::uint8_t(255 - i * 20)));

    // Translation, clip and opacity of the canvas, and sliced drawing.
    gui::Canvas::State saved = c.state();
    c.setTranslation({ 165, 62 });
    c.setClip({ 165, 62, 232, 96 });
    c.setOpacity(160);
    // With the (165, 62) translation this rectangle lands at 155..195 by 52..74, and the clip
    // trims it to 165..195 by 62..74.
    c.fillRect({ -10, -10, 30, 12 }, Color(255, 255, 255));
    // Destinations are translated too: this one covers 167..229 by 76..86. The halves below span
    // 167..235 and are cut at x 232 by the clip.
    c.drawSliced(a.pill, { 0, 0, 30, 10 }, { 2, 14, 64, 24 }, 255, 0);
    c.drawSlicedHalves(a.pill, { 0, 0, 30, 10 }, { 2, 24, 70, 34 }, 255, 0);
    c.setState(saved);
    // After the restore, coordinates are untranslated again: this target is 10 x 26, narrower and
    // taller than the 30 x 10 pill.
    c.drawSliced(a.pill, { 0, 0, 30, 10 }, { 170, 66, 180, 92 }, 255, 0);
}

void paintEditor(gui::ICanvas& target, Assets& a)
{
    gui::Canvas c(&target);
    c.setClip({ 0, 0, kEditorWidth, kEditorHeight });
    // Uses only the 0.1 to 0.4 part of the gradient over the whole editor.
    c.fillGradient(a.threeStops, { 0, 0, kEditorWidth, kEditorHeight }, gui::Down, 0.1f, 0.4f, 255);
    c.fillRect({ 0, 0, kEditorWidth, 40 }, Color(20, 22, 28));
    // Panels with knob sprites.
    for (int p = 0; p < 4; ++p) {
        // Four 190-wide panels start at x 20, 225, 430 and 635; the last ends at 825, inside the
        // 850 width.
        const float x = 20.0f + float(p) * 205.0f;
        c.fillRect({ x, 60, x + 190, 300 }, Color(40, 44, 54, 230));
        for (int k = 0; k < 12; ++k) {
            // Twelve knobs per panel in a 4 x 3 grid, 45 apart across and 70 down.
            const float kx = x + 10.0f + float(k % 4) * 45.0f, ky = 80.0f + float(k / 4) * 70.0f;
            c.drawBitmap(a.sprite, { kx, ky, kx + 24, ky + 16 }, { 0, 0 }, 255);
            c.drawMaskedBitmap(a.opaqueTile, { kx, ky + 20, kx + 20, ky + 32 }, { 0, 0 }, a.mask, { 0, 0 }, 220);
            c.drawLine({ 0, 0, kEditorWidth, kEditorHeight }, { kx + 12, ky + 8 }, { kx + 20, ky - 2 },
                Color(255, 255, 255), 1.5f);
        }
    }
    // The display: a spectrum-like graph, bands and grid lines.
    c.fillRect({ 20, 320, 830, 580 }, Color(12, 14, 20));
    // Twenty faint vertical grid lines, one every 40 from x 20 to 780.
    for (int i = 0; i < 20; ++i)
        c.drawLine({ 20, 320, 830, 580 }, { 20.0f + float(i) * 40.0f, 320 }, { 20.0f + float(i) * 40.0f, 580 },
            Color(255, 255, 255, 30), 1.0f);
    gui::GraphLayer layer;
    layer.curve = a.graphCurve.get();
    layer.lineColor = Color(255, 255, 255);
    layer.fillColor = Color(80, 140, 255, 160);
    layer.widthFactor = 1.0f;
    layer.fillGradient = &a.fillAlpha;
    // Seven 110-wide graphs, one every 112 from x 30, the last at 702..812, each drawn with a (0,
    // -60) source offset.
    for (int g = 0; g < 7; ++g)
        c.drawGraph({ &layer, 1 }, { 30.0f + float(g) * 112.0f, 340, 140.0f + float(g) * 112.0f, 560 },
            { 30.0f + float(g) * 112.0f, 340, 140.0f + float(g) * 112.0f, 560 }, { 0, -60 }, 255, false);
    c.drawBand(gui::ICanvas::BandFill, a.bandCurve, { 20, 560, 830, 580 }, { 20, 560, 830, 580 }, { 0, 0 },
        Color(255, 220, 80), Color(255, 80, 40, 120), 0.0f);
    c.drawBand(gui::ICanvas::BandCenter, a.bandCurve, { 20, 300, 830, 318 }, { 20, 300, 830, 318 }, { 0, 0 },
        Color(120, 200, 255), Color(0, 0, 0, 0), 0.2f);
    // Eight 80 x 16 pills, one every 100 from x 40, the last ending at 820.
    for (int i = 0; i < 8; ++i)
        c.drawSliced(
            a.pill, { 0, 0, 30, 10 }, { 40.0f + float(i) * 100.0f, 12, 120.0f + float(i) * 100.0f, 28 }, 255, 0);
}

} // namespace scene
