#pragma once
// The top of a control tree, owned by the platform window: it turns the window's pointer, wheel and
// key input into dispatches down the tree, holds the one pointer capture, detects delayed single clicks
// and wheel gestures, and collects the window's dirty rectangle. Its lock is held while the tree is used.

#include "gui/Control.h"
#include "support/LockedObject.h"

#include <memory>

namespace gui {

class Timer;

class RootControl : public Control, public support::LockedObject
{
public:
    static constexpr int kWheelGestureMs = 500;

    explicit RootControl(UserInterface& ui);
    ~RootControl() override;

    // Root entry points, in root coordinates.
    void press(int button, const Point& point, int flags);
    void move(const Point& point, int flags);
    void release(int button, const Point& point, int flags);
    void wheelInput(const Point& point, int flags, const Point& step, const Point& scroll);
    bool key(int code, char32_t character);
    void cancel() { cancelMouse(); }

    // Lock hand-over around native modal loops.
    virtual int releaseEditorLock();
    virtual void setCapture(Control* control);
    virtual void reacquireEditorLock(int count);
    virtual void releaseLockIfHeld();
    virtual void fullScreenEntered() { }
    virtual void fullScreenLeft() { }

    Control* capturedControl() const { return captured_; }
    Control* eventTarget() { return captured_ != nullptr ? captured_ : this; }
    support::NotifyEvent onCaptureChanged;

    // The window's area to repaint; the platform paints it and empties it.
    Rect dirtyRect() const { return dirty_; }
    void clearDirty() { dirty_ = Rect(); }
    void invalidateInParent(const Rect& rect) override { dirty_ = dirty_.unite(rect); }

    // Called by the idle tick when only the modifiers changed, and when the pointer left the window.
    Point lastPointer() const { return lastPointer_; }
    int lastFlags() const { return lastRootFlags_; }

    // Used by controls: the pending single click and its timer.
    void setPendingSingleClick(Control* target);
    void forgetControl(Control* control);
    void endWheelGesture();

private:
    // Ends a wheel capture once the pointer is more than 4 pixels from where the wheel began (the
    // wheel gesture itself goes on: wheel events within 500 ms still reach its control).
    void releaseWheelCaptureAwayFrom(const Point& point);
    void onSingleClickTimer();
    void resolvePendingSingleClick(bool deliver);

    Control* captured_ = nullptr;
    bool leftDown_ = false;
    bool converted_ = false;
    Point lastPress_;
    Point lastPointer_;
    int lastRootFlags_ = 0;
    Control* wheelTarget_ = nullptr;
    Point wheelPoint_;
    bool wheelDelivered_ = false;
    std::unique_ptr<Timer> wheelTimer_;
    Control* singleClickTarget_ = nullptr;
    std::unique_ptr<Timer> singleClickTimer_;
    Rect dirty_;
    int lockDepth_ = 0;
};

} // namespace gui
