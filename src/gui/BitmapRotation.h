#pragma once
// Software rotation of a bitmap about its centre, for the rotating parts of controls (knob overlays).

namespace gui {

class Bitmap;

// Makes `destination` the size of `source` (pixels) and fills it with `source` turned clockwise by
// `turns` (1 = a full turn) about the centre, sampled bilinearly in premultiplied colour; pixels that
// come from outside the source are transparent.
void rotateBitmap(const Bitmap& source, Bitmap& destination, float turns);

} // namespace gui
