/*
 * Derives the knob's angle from value, sweep and rotation, and maps pointer angles back to values.
 * A shared Style holds the images and the ring geometry, and it tells every knob in its users_
 * list about changes. A left press starts either a ring drag, which follows the pointer around the
 * centre, or a linear drag, which the tracker turns into steps. Only a bodyless knob is set by a
 * plain click. Painting draws the body blended by the rollover state, then a rotated overlay
 * cached in overlay_ that is rendered again only when the angle, the overlay choice or its source
 * changes.
 */
#include "gui/Knob.h"

#include "gui/BitmapRotation.h"
#include "gui/Canvas.h"
#include "gui/ModifierActions.h"
#include "gui/UserInterface.h"

#include <algorithm>
#include <cmath>

using support::AbstractProperty;

namespace gui {

namespace {

// Converts atan2 radians into turns.
constexpr float kTwoPi = 6.28318530717958647692f;

// Maps any finite value into [0, 1), and NaN or infinity to 0. For example, -0.25 becomes 0.75.
// The final test catches a tiny negative t whose t - floor(t) rounds up to exactly 1.0f.
float wrapTurns(float t)
{
    if (!std::isfinite(t))
        return 0;
    t -= std::floor(t);
    return t >= 1.0f ? 0.0f : t;
}

// The shorter distance between two angles in turns (0..0.5).
float turnDistance(float a, float b)
{
    // Example: a = 0.95 and b = 0.05 give d = 0.9, and the result is min(0.9, 0.1) = 0.1.
    const float d = wrapTurns(a - b);
    return std::min(d, 1.0f - d);
}

} // namespace

// ---- style --------------------------------------------------------------------------------------

Knob::Style::Style(UserInterface& ui)
    : Component(ui)
{
}

// Clears each user's pointer so no knob keeps a dangling style; such a knob then paints nothing.
Knob::Style::~Style()
{
    for (Knob* k : users_)
        k->style_ = nullptr;
}

// Treats an out-of-range index, a missing bitmap and a zero-width bitmap alike as null.
Bitmap* Knob::Style::image(int index) const
{
    if (index < 0 || index >= kImageCount || !images_[std::size_t(index)]
        || images_[std::size_t(index)]->pixelWidth() <= 0)
        return nullptr;
    return images_[std::size_t(index)].get();
}

void Knob::Style::setImage(int index, std::unique_ptr<Bitmap> bitmap)
{
    if (index < 0 || index >= kImageCount)
        return;
    images_[std::size_t(index)] = std::move(bitmap);
    // Iterates over a copy, so a change to users_ during a knob's update cannot disturb the loop.
    for (Knob* k : std::vector<Knob*>(users_))
        k->styleChanged();
}

bool Knob::Style::hasBody() const
{
    return image(Body) != nullptr;
}

// Any style property (ring angle, radii, dead zone, hit insets) refreshes every knob using the
// style.
void Knob::Style::propertyChanged(AbstractProperty*)
{
    for (Knob* k : std::vector<Knob*>(users_))
        k->styleChanged();
}

// ---- knob ---------------------------------------------------------------------------------------

Knob::Knob(UserInterface& ui, Style* style, Animator* animator)
    : RolloverValueControl(ui, animator)
    , overlay_(&ui.backing())
{
    setStyle(style);
    recomputeAngle();
}

// Deregisters so the style's destructor and notifications never reach a destroyed knob.
Knob::~Knob()
{
    if (style_ != nullptr) {
        auto& u = style_->users_;
        u.erase(std::remove(u.begin(), u.end(), this), u.end());
    }
}

void Knob::setStyle(Style* style)
{
    // The early return keeps the same knob from being added to users_ twice.
    if (style_ == style)
        return;
    if (style_ != nullptr) {
        auto& u = style_->users_;
        u.erase(std::remove(u.begin(), u.end(), this), u.end());
    }
    style_ = style;
    if (style_ != nullptr)
        style_->users_.push_back(this);
    styleChanged();
}

void Knob::styleChanged()
{
    // The knob takes the Overlay image's logical size; without that image its size is left
    // unchanged.
    if (style_ != nullptr)
        if (Bitmap* o = style_->image(Style::Overlay))
            setSize({ o->logicalWidth(), o->logicalHeight() });
    // -10 lies outside the [0, 1) range of angle_, so the next renderOverlay cannot match it and
    // renders again.
    renderedAngle_ = -10;
    invalidateAll();
}

bool Knob::ringDragAllowed(int flags) const
{
    // Ring drag is refused only while fine-adjust is held on a knob with a body; a bodyless knob
    // always allows it.
    return !(ModifierActions::has(flags, ModifierActions::FineAdjust) && style_ != nullptr && style_->hasBody());
}

float Knob::startAngle() const
{
    // Example: sweep 300 and rotation 90 give 1 - 0.4167 + 0.25 = 0.8333 turns.
    return wrapTurns(1.0f - sweep / 720.0f + rotation / 360.0f);
}

void Knob::recomputeAngle()
{
    // A disabled knob with showDefaultWhenDisabled shows the default, clamped into
    // minimum..maximum.
    const int shown = !enabled && showDefaultWhenDisabled
        ? std::clamp(defaultValue.value(), minimum.value(), maximum.value())
        : value.value();
    const float p = std::clamp(positionOf(shown), 0.0f, 1.0f);
    // Example with the defaults: p = 0.5 gives 0.5833 + 0.8333 * 0.5 = 1.0833, which wraps to
    // 0.0833.
    const float a = wrapTurns(startAngle() + sweep / 360.0f * p);
    if (a != angle_) {
        angle_ = a;
        invalidateAll();
    }
    // At least 1, so the tracker never works with a zero range.
    tracker_.range = std::max(1, range());
}

void Knob::valueStateChanged()
{
    recomputeAngle();
}

void Knob::propertyChanged(AbstractProperty* property)
{
    // A sweep below 1 or NaN becomes 1, and one above 360 becomes 360; only an in-range value
    // recomputes the angle here. Rotation is handled the same way, with a non-finite value
    // becoming 0.
    if (property == &sweep) {
        if (!(sweep >= 1.0f))
            sweep = 1.0f; // also catches NaN
        else if (sweep > 360.0f)
            sweep = 360.0f;
        else
            recomputeAngle();
    } else if (property == &rotation) {
        if (!std::isfinite(rotation.value()))
            rotation = 0.0f;
        else if (rotation < -359.0f || rotation > 359.0f)
            rotation = std::clamp(rotation.value(), -359.0f, 359.0f);
        else
            recomputeAngle();
    } else if (property == &enabled || property == &showDefaultWhenDisabled || property == &defaultValue) {
        recomputeAngle();
    } else if (property == &acceleration) {
        tracker_.acceleration = acceleration;
    } else if (property == &fineFactor) {
        // A non-finite fine factor falls back to 0.1; any other is clamped to 0..1.
        tracker_.fineFactor = std::isfinite(fineFactor.value()) ? std::clamp(fineFactor.value(), 0.0f, 1.0f) : 0.1f;
    }
    RolloverValueControl::propertyChanged(property);
}

float Knob::pointerAngle(const Point& p) const
{
    const Point c = centre();
    // Screen y grows downward, so atan2 increases clockwise from +x; adding 0.25 puts up at 0. A
    // point straight above the centre gives -0.25 + 0.25 = 0, and one to the right gives 0.25.
    return wrapTurns(std::atan2(p.y - c.y, p.x - c.x) / kTwoPi + 0.25f);
}

int Knob::valueAtAngle(float a) const
{
    const float s = sweep / 360.0f;
    // b is measured from the bottom with rotation removed, so the start of the scale falls at (1 -
    // s) / 2 and yields p = 0. Example with the defaults: a = 0 gives b = 0.5 and p = (0.5 -
    // 0.0833) / 0.8333 = 0.5.
    const float b = wrapTurns(a - rotation / 360.0f - 0.5f);
    float p = (b - (1.0f - s) * 0.5f) / s;
    if (transformBehavior == MappedPosition && positionToFraction)
        p = positionToFraction(p);
    if (!std::isfinite(p))
        p = 0;
    const int r = range();
    // Adding half a step before truncating rounds to the nearest step: with range 100, p = 0.504
    // gives 50.9, so 50 steps. Angles in the gap clamp to either end.
    const float steps = std::clamp((p + 0.5f / float(std::max(r, 1))) * float(r), 0.0f, float(r));
    return minimum + std::clamp(int(steps), 0, r);
}

bool Knob::onRing(const Point& p) const
{
    if (style_ == nullptr)
        return false;
    // A ring hit needs the pointer within ringAngle degrees of the current angle and within the
    // band between deadZone and ringOuterRadius. With the default outer radius of 0, no point
    // qualifies.
    if (turnDistance(pointerAngle(p), angle_) >= style_->ringAngle / 360.0f)
        return false;
    const Point c = centre();
    const float dx = p.x - c.x, dy = p.y - c.y;
    const long long d2 = (long long)(dx * dx + dy * dy);
    const float dead = style_->deadZone, outer = style_->ringOuterRadius;
    return float(d2) >= dead * dead && float(d2) <= outer * outer;
}

void Knob::setHover(int hover)
{
    // Repaints only on a real change, since the overlay chosen depends on the hover state.
    if (hover_ != hover) {
        hover_ = hover;
        invalidateAll();
    }
}

void Knob::mouseEntered()
{
    setHover(OnKnob);
    RolloverValueControl::mouseEntered();
}

void Knob::mouseLeft()
{
    setHover(Outside);
    RolloverValueControl::mouseLeft();
}

void Knob::mouseDown(int button, const Point& point, int flags)
{
    // The token lets each step return at once if the knob did not survive the base call or
    // changeValue.
    const std::shared_ptr<bool> life = lifeToken();
    RolloverValueControl::mouseDown(button, point, flags);
    if (!*life || button != LeftButton)
        return;
    changeValue(Begin, 0);
    if (!*life)
        return;
    // A double click with doubleClickEnabled stops after Begin, so no drag and no reset follows.
    if ((flags & DoubleClickFlag) && doubleClickEnabled)
        return;
    updateModifiers(flags);
    if (ModifierActions::has(flags, ModifierActions::ResetToDefault)) {
        setValueDirect(defaultValue);
        return;
    }
    if (hover_ == OnRing && ringDragAllowed(flags)) {
        dragMode_ = RingDrag;
        grabAngle_ = pointerAngle(point);
        grabKnobAngle_ = angle_;
        ringPaused_ = false;
        resumed_ = false;
        invalidateAll();
    } else if (style_ != nullptr && style_->hasBody()) {
        dragMode_ = LinearDrag;
        lastCoordinate_ = orientation == Orientation::Vertical ? point.y : point.x;
        tracker_.press(point, userInterface().nowMs());
    }
}

void Knob::mouseMoved(const Point& point, int flags)
{
    const std::shared_ptr<bool> life = lifeToken();
    RolloverValueControl::mouseMoved(point, flags);
    if (!*life)
        return;
    if (dragMode_ == NoDrag) {
        // Hover is updated only when already hovering or when inside hitBounds.
        if (hover_ != Outside || hitBounds().contains(point))
            setHover(onRing(point) && ringDragAllowed(flags) ? OnRing : OnKnob);
        return;
    }
    updateModifiers(flags);
    if (dragMode_ == LinearDrag) {
        const bool vertical = orientation == Orientation::Vertical;
        const float coordinate = vertical ? point.y : point.x;
        // Up (or right) increases the value.
        const float m = vertical ? lastCoordinate_ - coordinate : coordinate - lastCoordinate_;
        lastCoordinate_ = coordinate;
        // The double-click time is passed to the tracker only when double clicks are enabled.
        const unsigned hold
            = doubleClickEnabled ? unsigned(std::max(0, userInterface().platform().doubleClickTimeMs())) : 0u;
        const int steps = tracker_.drag(m, point, flags, userInterface().nowMs(), hold);
        changeValue(Change, steps);
        return;
    }
    // Ring drag.
    const Point c = centre();
    const float dead = style_ != nullptr ? style_->deadZone.value() : 2.0f;
    // Inside the dead-zone square the drag pauses. Leaving it sets resumed_, which limits the next
    // jump to kResumeJump of the range.
    if (std::max(std::abs(point.x - c.x), std::abs(point.y - c.y)) < dead) {
        ringPaused_ = true;
        return;
    }
    if (ringPaused_) {
        ringPaused_ = false;
        resumed_ = true;
    }
    // Offsetting by the grab difference keeps the knob from snapping to the pointer.
    const int targetValue = valueAtAngle(pointerAngle(point) + grabKnobAngle_ - grabAngle_);
    const float allowed = resumed_ ? kResumeJump : (limitRingJump ? kRingJump : 1.0f);
    // Example with range 100 and value 20: a target of 80 (a jump of 60) is ignored under the 0.5
    // limit. Right after a resume, any jump above 10 is ignored.
    if (float(std::abs(targetValue - value)) > allowed * float(range()))
        return;
    // Measured from target() rather than value, so pending changes are not applied twice.
    const int delta = targetValue - target();
    if (delta != 0) {
        resumed_ = false;
        changeValue(Change, delta);
    }
}

void Knob::mouseUp(int button, const Point& point, int flags)
{
    const std::shared_ptr<bool> life = lifeToken();
    if (button == LeftButton) {
        if (gestureActive())
            changeValue(End, 0);
        if (!*life)
            return;
        if (dragMode_ != NoDrag) {
            dragMode_ = NoDrag;
            invalidateAll();
        } else if ((style_ == nullptr || !style_->hasBody()) && hitAlpha(point) >= 1 && !(flags & DoubleClickFlag)) {
            setValueDirect(valueAtAngle(pointerAngle(point)));
            if (!*life)
                return;
        }
    }
    RolloverValueControl::mouseUp(button, point, flags);
}

bool Knob::wheel(int kind, int phase, const Point& point, int flags, const Point& step, const Point& scroll)
{
    if (kind != 0)
        return RolloverValueControl::wheel(kind, phase, point, flags, step, scroll);
    if (dragMode_ != NoDrag)
        return true;
    float s = step.y, sc = scroll.y;
    // Large ranges honour modifiers such as fine adjust. For smaller ranges, when rotation exceeds
    // half the sweep (for example rotation 200 with sweep 300), the wheel direction is reversed.
    if (range() > 99)
        updateModifiers(flags);
    else if (rotation - sweep / 2.0f > 0) {
        s = -s;
        sc = -sc;
    }
    const int steps = tracker_.wheel(phase, s, sc, flags);
    // Steps count only at Begin or inside an active gesture.
    if (phase == Begin || gestureActive())
        changeValue(phase, steps);
    return true;
}

int Knob::hitAlpha(const Point& point)
{
    const Point c = centre();
    const float dx = point.x - c.x, dy = point.y - c.y;
    const float r2 = dx * dx + dy * dy;
    // Without a body, the knob is hit in a band between the dead zone and the outer radius (the
    // ring radius, else half the width). The pointer must also lie within half the sweep plus
    // ringAngle of the rotation, which is the scale's centre; the defaults give 150 + 30 = 180
    // degrees, the whole circle.
    if (style_ == nullptr || !style_->hasBody()) {
        const float dead = style_ != nullptr ? style_->deadZone.value() : 2.0f;
        const float outer
            = style_ != nullptr && style_->ringOuterRadius > 0 ? style_->ringOuterRadius.value() : width() * 0.5f;
        const float ring = style_ != nullptr ? style_->ringAngle.value() : 30.0f;
        if (r2 < dead * dead || r2 > outer * outer)
            return 0;
        return turnDistance(pointerAngle(point), rotation / 360.0f) <= (sweep / 2.0f + ring) / 360.0f ? 255 : 0;
    }
    if (roundHitArea) {
        const float r = width() * 0.5f;
        return r2 <= r * r ? 255 : 0;
    }
    const Bitmap* body = style_->image(Style::Body);
    const float left = (width() - body->logicalWidth()) * 0.5f;
    const float top = (height() - body->logicalHeight()) * 0.5f;
    // Converts a logical point into pixels of the centred body image and uses that pixel's alpha.
    const int x = int(std::floor((point.x - left) * body->scale()));
    const int y = int(std::floor((point.y - top) * body->scale()));
    if (x < 0 || y < 0 || x >= body->pixelWidth() || y >= body->pixelHeight())
        return 0;
    return pixelAlpha(body->at(x, y));
}

Rect Knob::hitBounds()
{
    Rect r = bounds();
    // The hit inset shrinks every side, and an empty result means no hit area at all. The knob's
    // margins are then added to each edge coordinate as given, and the style's margins move each
    // edge inward.
    const float inset = style_ != nullptr ? style_->hitInset.value() : 0.0f;
    r = { r.left + inset, r.top + inset, r.right - inset, r.bottom - inset };
    if (r.isEmpty())
        return Rect();
    const Rect m = hitMargins;
    r = { r.left + m.left, r.top + m.top, r.right + m.right, r.bottom + m.bottom };
    if (style_ != nullptr) {
        const Rect s = style_->hitMargins;
        r = { r.left + s.left, r.top + s.top, r.right - s.right, r.bottom - s.bottom };
    }
    return r;
}

int Knob::overlayIndex() const
{
    // The ring overlay is used while on the ring (its drag variant during a ring drag); hover or
    // any drag picks the hovered overlay. A missing image falls back to Overlay.
    int index = Style::Overlay;
    if (hover_ == OnRing)
        index = dragMode_ == RingDrag ? Style::OverlayRingDrag : Style::OverlayRing;
    else if (hover_ == OnKnob || dragMode_ != NoDrag)
        index = Style::OverlayHovered;
    if (style_ != nullptr && style_->image(index) == nullptr)
        index = Style::Overlay;
    return index;
}

void Knob::renderOverlay()
{
    const int index = overlayIndex();
    const Bitmap* source = style_ != nullptr ? style_->image(index) : nullptr;
    // The cache key is angle, overlay index and source bitmap; renderCount_ counts only real
    // renderings.
    if (angle_ == renderedAngle_ && index == renderedIndex_ && source == renderedSource_)
        return;
    renderedAngle_ = angle_;
    renderedIndex_ = index;
    renderedSource_ = source;
    ++renderCount_;
    if (source == nullptr) {
        // An empty overlay makes paint skip the overlay pass.
        overlay_.resize(0, 0);
        return;
    }
    rotateBitmap(*source, overlay_, angle_);
}

void Knob::paint(Canvas& canvas)
{
    if (style_ == nullptr)
        return;
    renderOverlay();
    // The body and its rollover image are blended by the rollover state and drawn centred, with an
    // alpha derived from idleAlpha.
    if (Bitmap* body = rollover().blend(style_->image(Style::Body), style_->image(Style::BodyRollover))) {
        const float left = (width() - body->logicalWidth()) * 0.5f;
        const float top = (height() - body->logicalHeight()) * 0.5f;
        canvas.drawBitmap(*body, Rect(left, top, left + body->logicalWidth(), top + body->logicalHeight()), Point(),
            rollover().alpha(idleAlpha));
    }
    if (overlay_.pixelWidth() > 0) {
        const float left = (width() - overlay_.logicalWidth()) * 0.5f;
        const float top = (height() - overlay_.logicalHeight()) * 0.5f;
        canvas.drawBitmap(
            overlay_, Rect(left, top, left + overlay_.logicalWidth(), top + overlay_.logicalHeight()), Point(), 255);
    }
}

void Knob::scaleChanged()
{
    // The rotated pixels depend on the scale, so the overlay must be rendered again.
    renderedAngle_ = -10;
    RolloverValueControl::scaleChanged();
}

} // namespace gui
