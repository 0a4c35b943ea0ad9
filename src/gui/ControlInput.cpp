// Pointer, wheel and key input of gui::Control: dispatch down the tree and the default handlers
// (clicks, double clicks, drags of movable controls, hover, wheel steps, focus).

#include "gui/Control.h"

#include "gui/RootControl.h"
#include "gui/UserInterface.h"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

// A press on a movable control becomes a drag only once the pointer moves more than this many
// points from the press along either axis.
constexpr float kDragThreshold = 4.0f;
constexpr float kNoValue = 1.1920929e-7f; // 2^-23: smaller wheel values count as zero

} // namespace

// ---- input --------------------------------------------------------------------------------------

void Control::dispatchPress(int button, const Point& point, int flags)
{
    RootControl* r = root();
    // Capture states 2 and 3 give up the root's capture on any new press.
    if ((captureState_ == 2 || captureState_ == 3) && r != nullptr)
        r->setCapture(nullptr);
    // Without capture, the press goes to the child found by hitChild, with the point moved into
    // that child's frame.
    if (captureState_ == 0)
        if (Control* child = hitChild(point)) {
            child->dispatchPress(button, point - child->committedFrame_.origin(), flags);
            return;
        }
    // A left press clears the focus below this control and, unless it is already capturing, takes
    // capture in state 1. Later moves and the release then stop here instead of going down to
    // children.
    if (button == LeftButton) {
        setFocusChild(nullptr);
        if (captureState_ == 0 && r != nullptr) {
            r->setCapture(this);
            captureState_ = 1;
        }
    }
    // Any press hides the help text shown on hover.
    userInterface().showHelpText("");
    mouseDown(button, point, flags);
}

void Control::dispatchMove(const Point& point, int flags)
{
    if (captureState_ == 0) {
        if (Control* child = hitChild(point)) {
            setHovered(child);
            child->dispatchMove(point - child->committedFrame_.origin(), flags);
            return;
        }
        // No child lies under the point, so this control becomes the hovered one, which clears any
        // child's hover.
        setHovered(this);
    }
    mouseMoved(point, flags);
}

void Control::dispatchRelease(int button, const Point& point, int flags)
{
    if (captureState_ == 0)
        if (Control* child = hitChild(point)) {
            child->dispatchRelease(button, point - child->committedFrame_.origin(), flags);
            return;
        }
    // Only state 1, the capture taken by a left press, is released here.
    if (button == LeftButton && captureState_ == 1)
        if (RootControl* r = root())
            r->setCapture(nullptr);
    mouseUp(button, point, flags);
}

bool Control::dispatchKey(int code, char32_t character)
{
    // Keys go down the focus chain first; keyPressed on this control runs only when the focused
    // descendant does not handle the key.
    if (focusChild_ != nullptr && focusChild_->dispatchKey(code, character))
        return true;
    return keyPressed(code, character);
}

Control* Control::dispatchWheel(
    int kind, int phase, const Point& point, int flags, const Point& step, const Point& scroll)
{
    // Returns the deepest control whose wheel accepts the event, falling back to its ancestors in
    // turn, or nullptr when none accepts it.
    if (Control* child = hitChild(point))
        if (Control* handled
            = child->dispatchWheel(kind, phase, point - child->committedFrame_.origin(), flags, step, scroll))
            return handled;
    return wheel(kind, phase, point, flags, step, scroll) ? this : nullptr;
}

void Control::setHovered(Control* child)
{
    if (hoveredChild_ == child)
        return;
    Control* previous = hoveredChild_;
    if (previous != nullptr && previous != this)
        previous->clearHover();
    hoveredChild_ = child;
    // mouseEntered fires only when hover goes from none to some; moving between children, or onto
    // this control itself, only clears the previous child's hover.
    if (previous == nullptr) {
        if (!helpText.value().empty())
            userInterface().showHelpText(helpText);
        mouseEntered();
    }
}

void Control::clearHover()
{
    if (hoveredChild_ == nullptr)
        return;
    Control* h = hoveredChild_;
    // The field is cleared before recursing, so each control's mouseLeft fires once, deepest
    // first.
    hoveredChild_ = nullptr;
    if (h != this)
        h->clearHover();
    if (!helpText.value().empty())
        userInterface().showHelpText("");
    mouseLeft();
}

void Control::cancelMouse()
{
    RootControl* r = root();
    if (r == nullptr)
        return;
    r->setCapture(nullptr);
    // After dropping the capture, sends a synthetic left release at x = −32 through the tree, so
    // the mouseUp handlers reset their press and drag state.
    r->dispatchRelease(LeftButton, { -32, 0 }, 0);
}

void Control::clicked()
{
    onClicked.fire(this);
}
void Control::notification(int code)
{
    // Only code 2 reaches onNotification; other codes are ignored here.
    if (code == 2)
        onNotification.fire(this);
}
void Control::singleClicked()
{
    onSingleClicked.fire(this);
}
void Control::rightClicked(const Point&, int)
{
    onRightClicked.fire(this);
}
void Control::doubleClicked()
{
    onDoubleClicked.fire(this);
}
void Control::mouseEntered()
{
    onMouseEntered.fire(this);
}
void Control::mouseLeft()
{
    onMouseLeft.fire(this);
}
void Control::resized()
{
    onResized.fire(this);
}

void Control::mouseDown(int button, const Point& point, int flags)
{
    lastButton_ = button;
    lastPoint_ = point;
    lastFlags_ = flags;
    if (button == LeftButton && movable) {
        // dragState_ 1 means a drag is armed at pressPoint_; mouseMoved turns it into 2 once the
        // pointer passes kDragThreshold.
        dragState_ = 1;
        pressPoint_ = point;
    }
    // clickState_ records what the release may complete: 1 a left click, 2 a right click (any
    // other button), 0 nothing after a handled double click.
    if (button == LeftButton && (flags & DoubleClickFlag) && doubleClickEnabled) {
        doubleClicked();
        clickState_ = 0;
    } else if (button == LeftButton) {
        clickState_ = 1;
    } else {
        clickState_ = 2;
    }
    onMouseDown.fire(this);
}

void Control::mouseMoved(const Point& point, int flags)
{
    // Example: a press at (10,10) and a move to (13,15) give dy 5 > 4, so the drag starts and the
    // pending click is dropped.
    if (dragState_ == 1
        && (std::abs(point.x - pressPoint_.x) > kDragThreshold || std::abs(point.y - pressPoint_.y) > kDragThreshold)) {
        dragState_ = 2;
        clickState_ = 0;
    }
    if (dragState_ == 2 && committedParent_ != nullptr) {
        const Rect pb = committedParent_->bounds_;
        // The control follows the pointer's offset from the press point and stays inside the
        // parent's bounds; one larger than its parent is held at 0.
        Point origin = committedFrame_.origin() + (point - pressPoint_);
        origin.x = std::clamp(origin.x, 0.0f, std::max(0.0f, pb.width() - width()));
        origin.y = std::clamp(origin.y, 0.0f, std::max(0.0f, pb.height() - height()));
        setPosition(origin);
    }
    lastPoint_ = point;
    lastFlags_ = flags;
    onMouseMoved.fire(this);
}

void Control::mouseUp(int button, const Point& point, int flags)
{
    lastButton_ = button;
    lastPoint_ = point;
    lastFlags_ = flags;
    dragState_ = 0;
    onMouseUp.fire(this);
    // The click state is read and cleared before the checks, so a release outside, or on a hidden
    // or disabled control, ends the click without firing it.
    const int click = clickState_;
    clickState_ = 0;
    if (!visible || !enabled || !hitBounds().contains(point))
        return;
    if (click == 1) {
        clicked();
        if (delaySingleClick)
            if (RootControl* r = root())
                r->setPendingSingleClick(this);
    } else if (click == 2) {
        rightClicked(point, flags);
    }
}

bool Control::wheel(int kind, int phase, const Point& point, int flags, const Point& step, const Point& scroll)
{
    // Kind 1 goes only to zoom. Other kinds try stepping and scrolling first, then zoom when the
    // modifier bits equal CtrlKey alone.
    if (kind == 1)
        return zoomHandler(phase, point, flags, step, scroll);
    if (wheelHandler(phase, point, flags, step, scroll))
        return true;
    if ((flags & KeyModifierMask) == CtrlKey)
        return zoomHandler(phase, point, flags, step, scroll);
    return false;
}

bool Control::wheelHandler(int phase, const Point& point, int flags, const Point& step, const Point& scroll)
{
    // Only phase 1 is handled. Horizontal step, vertical step, horizontal scroll and vertical
    // scroll are tried in that order, and the first one accepted ends the event.
    if (phase != 1)
        return false;
    if (std::abs(step.x) > kNoValue && wheelStep(point, flags, step.x, 0))
        return true;
    if (std::abs(step.y) > kNoValue && wheelStep(point, flags, step.y, 1))
        return true;
    if (std::abs(scroll.x) > kNoValue && wheelScroll(point, flags, scroll.x, 0))
        return true;
    if (std::abs(scroll.y) > kNoValue && wheelScroll(point, flags, scroll.y, 1))
        return true;
    return false;
}

void Control::scaleChanged()
{
    for (Control* c : children_)
        c->scaleChanged();
}

void Control::setFocusChild(Control* child)
{
    // Walks up the tree, each parent recording the child on the path, so the focus chain from the
    // top leads to this control.
    focusChild_ = child;
    if (committedParent_ != nullptr)
        committedParent_->setFocusChild(this);
}

} // namespace gui
