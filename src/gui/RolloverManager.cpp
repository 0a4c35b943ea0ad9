/*
 * Holds a control's hover level as a property owned by that control and moves it to 255 or 0,
 * either at once or through an animator. It also turns the level into an alpha or a blended image.
 * setTarget records the end value in on_, so jumpToTarget can later cancel a running animation and
 * land on that same value. blend keeps its per-pixel mix in scratch_, keyed on the level and the
 * two image pointers, so repeated paints at one level reuse it.
 */
#include "gui/RolloverManager.h"

#include "gui/Animation.h"
#include "gui/Control.h"
#include "gui/UserInterface.h"

#include <algorithm>

namespace gui {

// The level belongs to the owner as a property and starts at 0, the off state.
RolloverManager::RolloverManager(Control& owner)
    : level(&owner, 0)
    , owner_(owner)
{
}

void RolloverManager::setTarget(bool on, Animator* animator)
{
    // on_ is stored before either path so that jumpToTarget knows the end value even while an
    // animation is still running.
    on_ = on;
    const int target = on ? 255 : 0;
    if (animator == nullptr) {
        level = target;
        owner_.invalidateAll();
        return;
    }
    // The duration is 100 ms when turning on and 300 ms when turning off, taken from the header
    // constants.
    animateIntProperty(animator, level, target, &owner_, on ? kOnMs : kOffMs, true);
}

void RolloverManager::jumpToTarget(Animator* animator)
{
    // The animation on level is cancelled first; otherwise it would keep writing values after the
    // jump.
    if (animator != nullptr)
        animator->cancel(&level);
    level = on_ ? 255 : 0;
}

std::uint8_t RolloverManager::alpha(int idleAlpha) const
{
    const int a = std::clamp(idleAlpha, 0, 255);
    const int l = std::clamp(level.value(), 0, 255);
    // Both inputs are clamped, so the result fits a byte. For example, idleAlpha 64 at level 128
    // gives 64 + 191 * 128 / 255 = 64 + 95 = 159.
    return std::uint8_t(a + (255 - a) * l / 255);
}

Bitmap* RolloverManager::blend(Bitmap* normal, Bitmap* rollover)
{
    const int l = std::clamp(level.value(), 0, 255);
    const bool hasRollover = rollover != nullptr && rollover->pixelWidth() > 0;
    // A missing or zero-width rollover image, or level 0, returns the normal image untouched.
    if (!hasRollover || l == 0)
        return normal;
    if (normal == nullptr || normal->pixelWidth() <= 0 || l == 255)
        return rollover;
    // Images of different sizes are never mixed per pixel; the result switches at level 128.
    if (normal->pixelWidth() != rollover->pixelWidth() || normal->pixelHeight() != rollover->pixelHeight())
        return l >= 128 ? rollover : normal;
    // Reuse applies only when the level, both image pointers and the scratch width all match.
    if (scratch_ && scratchLevel_ == l && scratchNormal_ == normal && scratchRollover_ == rollover
        && scratch_->pixelWidth() == normal->pixelWidth())
        return scratch_.get();
    if (!scratch_)
        scratch_ = std::make_unique<Bitmap>(normal->backing());
    scratch_->resize(normal->pixelWidth(), normal->pixelHeight());
    const unsigned k = unsigned(l);
    for (int y = 0; y < normal->pixelHeight(); ++y)
        for (int x = 0; x < normal->pixelWidth(); ++x) {
            const Pixel a = static_cast<const Bitmap*>(normal)->at(x, y);
            const Pixel b = static_cast<const Bitmap*>(rollover)->at(x, y);
            // The mix rounds to nearest. With k = 128, p = 0 and q = 255 it gives (32640 + 127) /
            // 255 = 128. The inverse alpha channel is mixed like the colour channels.
            auto mix = [k](unsigned p, unsigned q) { return (p * (255u - k) + q * k + 127u) / 255u; };
            scratch_->at(x, y) = makePixel(mix(pixelBlue(a), pixelBlue(b)), mix(pixelGreen(a), pixelGreen(b)),
                mix(pixelRed(a), pixelRed(b)), mix(pixelInverseAlpha(a), pixelInverseAlpha(b)));
        }
    scratch_->markAllDirty();
    // The cache keys are recorded only after every pixel has been rewritten.
    scratchLevel_ = l;
    scratchNormal_ = normal;
    scratchRollover_ = rollover;
    return scratch_.get();
}

} // namespace gui
