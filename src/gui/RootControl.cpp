/*
 * Sits at the top of the control tree and routes window pointer, wheel and key input through
 * eventTarget, which is the captured control or else the root itself. Presses and releases send a
 * move first and then read eventTarget again, because that move can change the capture. A wheel
 * gesture fixes its target and point at its first event and lasts until its timer expires, a
 * release arrives or the capture changes. A pending single click is delivered by its timer, by a
 * move beyond the double-click distance, or by any press that is not a double click. lockDepth_
 * lets a modal loop give up every level of the lock and later take back the same number.
 */
#include "gui/RootControl.h"

#include "gui/Timer.h"
#include "gui/UserInterface.h"

#include <algorithm>
#include <cmath>

using support::NotifyEvent;

namespace gui {

RootControl::RootControl(UserInterface& ui)
    : Control(ui)
{
    wheelTimer_ = ui.createTimer();
    wheelTimer_->interval = kWheelGestureMs;
    wheelTimer_->fired.setHandler(NotifyEvent::handler(this, &RootControl::endWheelGesture));
    singleClickTimer_ = ui.createTimer();
    singleClickTimer_->fired.setHandler(NotifyEvent::handler(this, &RootControl::onSingleClickTimer));
    // Only the first root becomes the interface's root; the destructor unregisters only if the
    // root is still registered.
    if (ui.rootControl() == nullptr)
        ui.setRootControl(this);
}

RootControl::~RootControl()
{
    if (userInterface().rootControl() == this)
        userInterface().setRootControl(nullptr);
    captured_ = nullptr;
    wheelTarget_ = nullptr;
    singleClickTarget_ = nullptr;
}

void RootControl::forgetControl(Control* control)
{
    // Every reference to the departing control is cleared, and the matching timer is stopped so
    // that it cannot fire at that control.
    if (captured_ == control)
        setCapture(nullptr);
    if (wheelTarget_ == control) {
        wheelTarget_ = nullptr;
        wheelTimer_->stop();
    }
    if (singleClickTarget_ == control) {
        singleClickTarget_ = nullptr;
        singleClickTimer_->stop();
    }
}

void RootControl::setCapture(Control* control)
{
    // Any wheel gesture ends before the capture moves, so its closing dispatch reaches the old
    // target.
    endWheelGesture();
    Control* previous = captured_;
    captured_ = control;
    // captureLost goes only to a control that really loses the capture, yet onCaptureChanged fires
    // even when the same control is set again.
    if (previous != nullptr && previous != control)
        previous->captureLost();
    onCaptureChanged.fire(this);
}

void RootControl::setPendingSingleClick(Control* target)
{
    singleClickTarget_ = target;
    singleClickTimer_->stop();
    // The interval is read from the platform on each call and kept at 1 ms or more.
    singleClickTimer_->interval = std::max(1, userInterface().platform().doubleClickTimeMs());
    singleClickTimer_->start();
}

void RootControl::resolvePendingSingleClick(bool deliver)
{
    Control* target = singleClickTarget_;
    // The target is cleared and the timer stopped before delivery, so singleClicked can set up a
    // new pending click without it being undone.
    singleClickTarget_ = nullptr;
    singleClickTimer_->stop();
    if (deliver && target != nullptr)
        target->singleClicked();
}

void RootControl::onSingleClickTimer()
{
    resolvePendingSingleClick(true);
}

void RootControl::press(int button, const Point& point, int flags)
{
    UserInterface& ui = userInterface();
    // A press rejected by pressFilter is dropped with no other effect.
    if (ui.pressFilter && !ui.pressFilter(button, point, flags))
        return;
    if (singleClickTarget_ != nullptr)
        resolvePendingSingleClick((flags & DoubleClickFlag) == 0);
    ui.endQuietPeriod();
    // A left press with exactly the SecondaryControlKey modifier becomes a right press, and
    // converted_ makes the matching release a right release too.
    if (button == LeftButton && (flags & KeyModifierMask) == SecondaryControlKey) {
        button = RightButton;
        flags &= ~SecondaryControlKey;
        converted_ = true;
    } else if (button == LeftButton) {
        leftDown_ = true;
    }
    // A press away from a wheeled control reaches the control under the pointer even when no move
    // came first.
    releaseWheelCaptureAwayFrom(point);
    Control* target = eventTarget();
    const Point p = target->fromRoot(point);
    lastPointer_ = point;
    lastRootFlags_ = flags;
    // Hover is brought up to date before the press, and the target is read again because that move
    // may change the capture.
    target->dispatchMove(p, flags | MoveBeforeButton);
    target = eventTarget();
    target->dispatchPress(button, target->fromRoot(point), flags);
    // lastPress_ is the point that move measures against the double-click distance.
    lastPress_ = point;
    ui.endOfPointerEvent();
}

void RootControl::move(const Point& point, int flags)
{
    if (singleClickTarget_ != nullptr) {
        const float d = float(userInterface().platform().doubleClickDistance());
        // For example, with a distance of 4, a press at (10, 10) and a move to (15, 10) differ by
        // 5 > 4, so the single click is delivered.
        if (std::abs(point.x - lastPress_.x) > d || std::abs(point.y - lastPress_.y) > d)
            resolvePendingSingleClick(true);
    }
    // quietPointerMoved is called only on a real change of position, not on a repeat with new
    // flags.
    if (point.x != lastPointer_.x || point.y != lastPointer_.y)
        userInterface().quietPointerMoved();
    lastPointer_ = point;
    lastRootFlags_ = flags;
    releaseWheelCaptureAwayFrom(point);
    Control* target = eventTarget();
    target->dispatchMove(target->fromRoot(point), flags);
    // The root also receives the move when the target gave up the capture during its own move.
    if (target != this && captured_ != target)
        dispatchMove(point, flags);
    userInterface().endOfPointerEvent();
}

void RootControl::releaseWheelCaptureAwayFrom(const Point& point)
{
    Control* target = eventTarget();
    if (target != this && (target->captureState() == 2 || target->captureState() == 3)
        && (std::abs(point.x - wheelPoint_.x) > 4.0f || std::abs(point.y - wheelPoint_.y) > 4.0f)) {
        // The capture is cleared directly instead of through setCapture, which would end the wheel
        // gesture.
        captured_ = nullptr;
        target->captureLost();
        onCaptureChanged.fire(this);
    }
}

void RootControl::release(int button, const Point& point, int flags)
{
    // A converted press is mirrored here, so its release also arrives as a right release.
    if (converted_) {
        button = RightButton;
        flags &= ~SecondaryControlKey;
        converted_ = false;
    }
    endWheelGesture();
    if (button == LeftButton)
        leftDown_ = false;
    Control* target = eventTarget();
    lastPointer_ = point;
    target->dispatchMove(target->fromRoot(point), flags | MoveBeforeButton);
    target = eventTarget();
    target->dispatchRelease(button, target->fromRoot(point), flags);
    userInterface().endOfPointerEvent();
}

void RootControl::wheelInput(const Point& point, int flags, const Point& stepIn, const Point& scroll)
{
    // An event with no scroll neither starts nor extends a gesture.
    if (scroll.x == 0.0f && scroll.y == 0.0f)
        return;
    // Each step axis is clamped to the range -1 to 1.
    const Point step { std::clamp(stepIn.x, -1.0f, 1.0f), std::clamp(stepIn.y, -1.0f, 1.0f) };
    if (wheelTarget_ == nullptr) {
        // A first probe with zero step and scroll finds the accepting control. If none accepts
        // while a control holds the capture in state 3, that capture is dropped and the probe runs
        // again.
        Control* accepted = dispatchWheel(0, 0, point, flags, { 0, 0 }, { 0, 0 });
        if (accepted == nullptr && captured_ != nullptr && captured_->captureState() == 3) {
            setCapture(nullptr);
            accepted = dispatchWheel(0, 0, point, flags, { 0, 0 }, { 0, 0 });
        }
        if (accepted != nullptr && accepted != this) {
            setCapture(accepted);
            // The capture state set here is one of the two that releaseWheelCaptureAwayFrom
            // checks.
            accepted->setCaptureState(2);
        }
        wheelTarget_ = accepted != nullptr ? accepted : eventTarget();
        wheelPoint_ = point;
        wheelDelivered_ = false;
    } else {
        wheelTimer_->stop();
    }
    Control* target = wheelTarget_;
    // Every event of the gesture is delivered at the first event's point.
    const Point local = target->fromRoot(wheelPoint_);
    // A taken event restarts the timer. If the first event is not taken, the gesture is dropped so
    // the next event probes again; after an earlier delivery, the gesture continues.
    if (target->dispatchWheel(0, 1, local, flags, step, scroll) != nullptr) {
        wheelDelivered_ = true;
        wheelTimer_->start();
    } else if (!wheelDelivered_) {
        wheelTarget_ = nullptr;
    } else {
        wheelTimer_->start();
    }
}

void RootControl::endWheelGesture()
{
    Control* target = wheelTarget_;
    if (target == nullptr)
        return;
    wheelTarget_ = nullptr;
    wheelTimer_->stop();
    // The closing dispatch is sent only if at least one event was taken.
    if (wheelDelivered_)
        target->dispatchWheel(0, 2, target->fromRoot(wheelPoint_), 0, { 0, 0 }, { 0, 0 });
    wheelDelivered_ = false;
}

bool RootControl::key(int code, char32_t character)
{
    return dispatchKey(code, character);
}

int RootControl::releaseEditorLock()
{
    int count = 0;
    // Unlocks once per recorded level and returns that count, which reacquireEditorLock uses to
    // lock the same number of times.
    while (lockDepth_ > 0) {
        --lockDepth_;
        unlock();
        ++count;
    }
    return count;
}

void RootControl::reacquireEditorLock(int count)
{
    for (int i = 0; i < count; ++i) {
        lock();
        ++lockDepth_;
    }
}

void RootControl::releaseLockIfHeld()
{
    // Gives up at most one level of the lock.
    if (lockDepth_ > 0) {
        --lockDepth_;
        unlock();
    }
}

} // namespace gui
