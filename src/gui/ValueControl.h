#pragma once
// A control that edits one integer value inside minimum..maximum with pointer and wheel gestures and
// reports every change, with the begin and end of each gesture, to its listener and events.
//
// Every edit goes through changeValue(phase, delta): phase 0 begins a gesture, 1 changes the value by
// `delta` steps, 2 ends it. Deltas accumulate in a target that may run past the range; the value is
// the target clamped to the range, and deltas beyond what this control (or a linked member, or another
// control bound to the same parameter) can still move are trimmed first, so that dragging far past an
// end and back responds at once. With Alt held, the members of the control's ValueControlGroup move too.
//
// Range rules: setting `maximum` to a value not above `minimum` makes `minimum` = maximum - 1; setting
// `minimum` not below `maximum` makes `maximum` = minimum + 1; the value is then clamped into the range.
// A position mapping that returns NaN or infinity counts as position 0.
//
// [UI thread] Every operation. A control destroyed during its gesture fires none of its events again;
// its listener hears phase 2 from the destructor.

#include "gui/Animation.h"
#include "support/NotifyEvent.h"
#include "support/Property.h"

#include <functional>
#include <memory>

namespace gui {

class ValueControlGroup;
class ValueControlListener;

class ValueControl : public AnimatedControl
{
public:
    enum Phase : int
    {
        Begin = 0,
        Change = 1,
        End = 2,
    };
    enum ApplyFlags : int
    {
        FromValue = 1, // add the delta to the current value instead of the accumulated target
        DryRun = 2, // only report how far the value would move
    };
    enum TransformBehavior : int
    {
        LinearPosition = 0, // position = (value - minimum) / (maximum - minimum)
        MappedPosition = 1, // position through valueToPosition / positionToFraction
    };

    explicit ValueControl(UserInterface& ui, Animator* animator = nullptr);
    ~ValueControl() override;

    support::Property<int> defaultValue { this, 0 };
    support::Property<bool> mixed { this, false };
    support::Property<int> maximum { this, 4096 };
    support::Property<int> minimum { this, 0 };
    support::Property<int> value { this, 0 };
    support::Property<int> parameterIndex { this, -1 };
    support::Property<TransformBehavior> transformBehavior { this, LinearPosition };

    support::NotifyEvent valueChanged, gestureBegan, gestureEnded;

    // Supplied by the editor: (minimum, value - minimum) to a position 0..1, and a position to the fraction
    // of the range. Used with transformBehavior MappedPosition; either may be empty (linear then).
    std::function<float(int minimum, int offset)> valueToPosition;
    std::function<float(float position)> positionToFraction;

    void setListener(ValueControlListener* listener) { listener_ = listener; }
    ValueControlListener* listener() const { return listener_; }

    int range() const { return maximum - minimum; }
    // Position 0..1 of a value (through the mapping when asked for), and the value nearest to a position.
    float positionOf(int v) const;
    int valueAtPosition(float position) const;

    // Entry point of every edit (see above).
    virtual void changeValue(int phase, int delta);
    // Applies one delta to this control alone; returns how far the value moved (or would move).
    virtual int applyChange(int phase, int delta, int flags);
    // The link flag follows the modifiers (Alt: link group).
    virtual void updateModifiers(int flags);
    virtual void notifyValueChanged() { valueChanged.fire(this); }

    // Sets the value as one complete edit (begin, change, end; only the change inside a running
    // gesture). A mixed control reports the set even when the value does not move.
    void setValueDirect(int v);

    bool gestureActive() const { return gestureActive_; }
    int reference() const { return reference_; }
    int target() const { return target_; }

    // Linking (see ValueControlGroup): joins `other` to this control's group.
    void linkWith(ValueControl& other, int mode = 0);
    void unlink();
    ValueControlGroup* group() const { return group_.get(); }

    void propertyChanged(support::AbstractProperty* property) override;

protected:
    // Called after the range or value changed (the knob recomputes its angle here).
    virtual void valueStateChanged() { }
    // True while this control is still alive (after calling out).
    bool alive(const std::shared_ptr<bool>& token) const { return *token; }
    std::shared_ptr<bool> lifeToken() const { return life_; }

private:
    friend class ValueControlGroup;
    void clampValue();

    ValueControlListener* listener_ = nullptr;
    std::shared_ptr<ValueControlGroup> group_;
    std::shared_ptr<bool> life_;
    int reference_ = 0;
    int target_ = 0;
    int lastResult_ = 0; // the value the running gesture produced last
    bool gestureActive_ = false;
    bool linkFlag_ = false;
    bool linkActive_ = false;
    bool settingFromGesture_ = false;
    bool forceReport_ = false;
};

} // namespace gui
