/*
 * Keeps an integer value inside minimum..maximum and runs each edit as a begin, change and end
 * gesture. changeValue decides linking and trims the delta, applyChange moves this control alone
 * and tells the listener and events, and ValueControlGroup moves the linked members.
 * propertyChanged keeps the range ordered, clamps the value and, during a gesture, puts back any
 * value the gesture did not write. Listeners and events may destroy the control, so methods copy
 * the shared life flag first and stop once the destructor has cleared it.
 */
#include "gui/ValueControl.h"

#include "gui/ModifierActions.h"
#include "gui/ValueControlGroup.h"
#include "gui/ValueControlListener.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using support::AbstractProperty;

namespace gui {

// The flag is shared so that methods holding a copy can still read it after the control is gone.
ValueControl::ValueControl(UserInterface& ui, Animator* animator)
    : AnimatedControl(ui, animator)
    , life_(std::make_shared<bool>(true))
{
}

ValueControl::~ValueControl()
{
    *life_ = false;
    // Only the listener hears the end here; the life flag is already false, so no event fires.
    if (gestureActive_ && listener_ != nullptr)
        listener_->changed(*this, End, 0);
    if (group_)
        ValueControlGroup::leave(*this);
}

float ValueControl::positionOf(int v) const
{
    float p;
    // The mapping gets (minimum, offset). Linear example: range 0..4096 with v 1024 gives 0.25,
    // and an empty range gives 0.
    if (transformBehavior == MappedPosition && valueToPosition)
        p = valueToPosition(minimum, v - minimum);
    else
        p = range() > 0 ? float(v - minimum) / float(range()) : 0.0f;
    return std::isfinite(p) ? p : 0.0f;
}

int ValueControl::valueAtPosition(float position) const
{
    float f = position;
    if (transformBehavior == MappedPosition && positionToFraction)
        f = positionToFraction(position);
    if (!std::isfinite(f))
        f = 0;
    f = std::clamp(f, 0.0f, 1.0f);
    // Example: range 10..20 and fraction 0.26 give 10 + lround(2.6) = 13.
    return minimum + int(std::lround(f * float(range())));
}

void ValueControl::clampValue()
{
    if (value < minimum)
        value = minimum.value();
    else if (value > maximum)
        value = maximum.value();
}

void ValueControl::propertyChanged(AbstractProperty* property)
{
    if (property == &maximum) {
        // Example: minimum 10 with maximum set to 5 makes minimum 4. That assignment re-enters for
        // minimum, which then needs no change.
        if (maximum <= minimum)
            minimum = maximum - 1;
        clampValue();
        valueStateChanged();
    } else if (property == &minimum) {
        if (minimum >= maximum)
            maximum = minimum + 1;
        clampValue();
        valueStateChanged();
    } else if (property == &value) {
        if (value < minimum || value > maximum) {
            clampValue();
            return; // the clamped assignment comes back here
        }
        // The restoring assignment re-enters with value equal to lastResult_ and passes this
        // check.
        if (gestureActive_ && !settingFromGesture_ && value != lastResult_) {
            value = lastResult_; // the gesture wins over a value set from outside
            return;
        }
        // Outside a gesture the target follows the value, so the next gesture accumulates from it.
        if (!gestureActive_)
            target_ = value;
        valueStateChanged();
    } else if (property == &mixed) {
        invalidateAll();
    }
    AnimatedControl::propertyChanged(property);
}

void ValueControl::updateModifiers(int flags)
{
    linkFlag_ = ModifierActions::has(flags, ModifierActions::LinkGroup);
}

void ValueControl::changeValue(int phase, int delta)
{
    const std::shared_ptr<bool> life = life_;
    if (phase == Begin) {
        linkActive_ = false;
        applyChange(Begin, 0, 0);
        if (!*life)
            return;
    }
    // Evaluated on every call, so pressing or releasing Alt mid-gesture begins or ends the group's
    // gestures. reference_ records the value where linking began, for the offset and ratio modes.
    const bool wantLink = linkFlag_ && group_ != nullptr;
    std::shared_ptr<ValueControlGroup> group = group_; // kept alive while members change
    if (wantLink && !linkActive_ && gestureActive_) {
        linkActive_ = true;
        reference_ = value;
        group->begin(*this);
    } else if (!wantLink && linkActive_) {
        linkActive_ = false;
        if (group)
            group->end(*this);
    }
    if (!*life)
        return;

    if (phase == Change) {
        const bool linked = linkActive_ && group && group->size() > 1;
        if (delta != 0) {
            // Room is the farthest any party could move. Example: value and target 4090, maximum
            // 4096 and delta 20 give room 6 and delta 6, unless a member or the listener reports
            // more.
            int room = applyChange(Change, delta, DryRun);
            if (linked)
                room = std::max(room, group->apply(*this, delta, true));
            if (room < std::abs(delta))
                delta = delta < 0 ? -room : room;
        }
        // forceReport_ lets setValueDirect report a zero move of a mixed control.
        if (delta == 0 && !forceReport_)
            return;
        if (linked && listener_ != nullptr)
            listener_->beginBatch();
        ValueControlListener* batchListener = linked ? listener_ : nullptr;
        applyChange(Change, delta, 0);
        if (*life && linked)
            group->apply(*this, delta, false);
        if (batchListener != nullptr && (*life))
            batchListener->endBatch();
    } else if (phase == End) {
        if (linkActive_) {
            linkActive_ = false;
            if (group)
                group->end(*this);
            if (!*life)
                return;
        }
        applyChange(End, 0, 0);
    }
}

int ValueControl::applyChange(int phase, int delta, int flags)
{
    const bool dry = (flags & DryRun) != 0;
    const std::shared_ptr<bool> life = life_;
    switch (phase) {
    case Begin:
        if (dry)
            return 0;
        reference_ = target_ = lastResult_ = value;
        gestureActive_ = true;
        if (listener_ != nullptr)
            listener_->changed(*this, Begin, 0);
        if (*life)
            gestureBegan.fire(this);
        return 0;
    case Change: {
        const long long base = (flags & FromValue) ? value.value() : target_;
        // The sum is limited to ±2^30 so repeated deltas cannot overflow. The value is then
        // clamped to the range, while target_ keeps the unclamped sum.
        const long long t = std::clamp(base + delta, -(1LL << 30), 1LL << 30);
        const int newValue = int(std::clamp<long long>(t, minimum.value(), maximum.value()));
        int result = std::abs(newValue - value);
        if (listener_ != nullptr)
            result = std::max(result, listener_->extraRoom(*this, delta));
        if (dry || !*life)
            return result;
        target_ = int(t);
        if (result > 0 || forceReport_) {
            // settingFromGesture_ and lastResult_ make propertyChanged accept this write instead
            // of reverting it.
            settingFromGesture_ = true;
            lastResult_ = newValue;
            value = newValue;
            settingFromGesture_ = false;
            if (listener_ != nullptr)
                listener_->changed(*this, Change, delta);
            if (*life)
                notifyValueChanged();
        }
        return result;
    }
    case End:
        if (dry)
            return 0;
        gestureActive_ = false;
        target_ = value;
        if (listener_ != nullptr)
            listener_->changed(*this, End, 0);
        if (*life)
            gestureEnded.fire(this);
        return 0;
    default:
        return 0;
    }
}

void ValueControl::setValueDirect(int v)
{
    const std::shared_ptr<bool> life = life_;
    // Inside a running gesture only the change is applied; otherwise a whole gesture is wrapped
    // around it.
    const bool own = !gestureActive_;
    if (own) {
        changeValue(Begin, 0);
        if (!*life)
            return;
    }
    forceReport_ = mixed;
    // The delta is measured from target_, not value. Example: target 5000 past maximum 4096 and v
    // 4000 give delta -1000, which brings the value to 4000 at once.
    const long long delta = std::clamp<long long>(
        (long long)std::clamp(v, minimum.value(), maximum.value()) - target_, -(1LL << 30), 1LL << 30);
    changeValue(Change, int(delta));
    if (!*life)
        return;
    forceReport_ = false;
    if (own)
        changeValue(End, 0);
}

void ValueControl::linkWith(ValueControl& other, int mode)
{
    ValueControlGroup::link(*this, other, mode);
}

void ValueControl::unlink()
{
    ValueControlGroup::leave(*this);
}

} // namespace gui
