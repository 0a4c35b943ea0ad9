#pragma once
// The hover highlight of a control: a level 0..255 that animates to 255 over 100 ms when the rollover
// turns on and back to 0 over 300 ms when it turns off (at once without an animator), and the blend of
// a normal and a rollover image at that level.
//
// [UI thread] Owned by its control; the level is one of the control's properties, so every step of the
// animation tells (and repaints) the control.

#include "gui/Bitmap.h"
#include "support/Property.h"

#include <memory>

namespace gui {

class Animator;
class Control;

class RolloverManager
{
public:
    static constexpr int kOnMs = 100;
    static constexpr int kOffMs = 300;

    RolloverManager(Control& owner);

    support::Property<int> level;

    void setTarget(bool on, Animator* animator);
    // Ends a running animation at its end value.
    void jumpToTarget(Animator* animator);

    // The image to draw for the level: `normal` at 0, `rollover` at 255 (or when `normal` is missing),
    // else their per-pixel blend (kept in a scratch bitmap until the level or the images change).
    Bitmap* blend(Bitmap* normal, Bitmap* rollover);
    // idleAlpha + (255 - idleAlpha) x level / 255.
    std::uint8_t alpha(int idleAlpha) const;

private:
    Control& owner_;
    bool on_ = false;
    std::unique_ptr<Bitmap> scratch_;
    int scratchLevel_ = -1;
    const Bitmap* scratchNormal_ = nullptr;
    const Bitmap* scratchRollover_ = nullptr;
};

} // namespace gui
