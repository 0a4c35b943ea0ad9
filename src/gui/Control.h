#pragma once
// A rectangle of the editor in its parent's coordinates: observable properties, child controls in
// painting order, notification events and the default handling of pointer and keyboard input.
//
// [UI thread] All tree operations. A plain control does not own its children.

#include "gui/BasicRect.h"
#include "gui/Color.h"
#include "gui/Component.h"
#include "gui/InputTypes.h"
#include "support/NotifyEvent.h"
#include "support/Property.h"
#include "support/UpdatedObject.h"

#include <string>
#include <vector>

namespace gui {

class Canvas;
class RootControl;

class Control : public Component, public support::UpdatedObject
{
public:
    enum Anchor : int
    {
        AnchorLeft = 1,
        AnchorTop = 2,
        AnchorRight = 4,
        AnchorBottom = 8,
    };
    enum Relation : int
    {
        ChildAdded = 0,
        ChildRemoved = 1,
        ParentChanged = 2,
        VisibilityChanged = 3,
        FrameChanged = 4,
        OpacityChanged = 5,
        OpaqueChanged = 6,
    };
    static constexpr float kTolerance = 0.001f;

    explicit Control(UserInterface& ui);
    ~Control() override;

    support::Property<int> anchors { this, AnchorLeft | AnchorTop };
    support::Property<bool> movable { this, false };
    support::Property<Color> backgroundColor { this, Color() };
    support::Property<Rect> frame { this, Rect() };
    support::Property<bool> enabled { this, true };
    support::Property<bool> doubleClickEnabled { this, true };
    support::Property<bool> delaySingleClick { this, false };
    support::Property<std::string> helpText { this, std::string() };
    support::Property<bool> opaque { this, false };
    support::Property<int> opacity { this, 255 };
    support::Property<int> hitThreshold { this, 240 };
    support::Property<Control*> parent { this, nullptr };
    support::Property<int> touchFlags { this, 0 };
    support::Property<bool> visible { this, true };

    // Events (the control is the sender).
    support::NotifyEvent onClicked, onDoubleClicked, onNotification, onMouseDown, onMouseEntered, onMouseLeft,
        onMouseMoved, onMouseUp, onSingleClicked, onResized, onRightClicked;

    // Derived geometry, read and written through `frame`.
    Point position() const { return frame.value().origin(); }
    Point size() const { return { frame.value().width(), frame.value().height() }; }
    float width() const { return frame.value().width(); }
    float height() const { return frame.value().height(); }
    void setPosition(const Point& p);
    void setSize(const Point& s);
    void setCenter(const Point& c);
    // A new frame replaces the stored one only when a coordinate moved by more than kTolerance.
    void setFrame(const Rect& r);
    Rect bounds() const { return bounds_; }

    const std::vector<Control*>& children() const { return children_; }
    void setInsertIndex(int index) { insertIndex_ = index; }
    Control* parentControl() const { return parent.value(); }
    RootControl* root();
    Control* focusChild() const { return focusChild_; }
    Control* hoveredChild() const { return hoveredChild_; }
    int captureState() const { return captureState_; }

    // Coordinates between this control and the root (sum of the frame origins).
    Point toRoot(const Point& local) const;
    Point fromRoot(const Point& rootPoint) const;

    // The deepest-first hit: the child (tried last to first) under a local point, or null.
    Control* hitChild(const Point& local);
    bool hits(const Point& local);

    void invalidate(const Rect& rect);
    void invalidateAll() { invalidate(bounds_); }
    Rect coveredRect() const { return covered_; }

    // Paints this control and its subtree with the canvas's clip, translation and opacity.
    void paintTree(Canvas& canvas);

    // Input dispatch from a control downward (the root entry points call these).
    void dispatchPress(int button, const Point& point, int flags);
    void dispatchMove(const Point& point, int flags);
    void dispatchRelease(int button, const Point& point, int flags);
    bool dispatchKey(int code, char32_t character);
    // Offers a wheel event to the control under the point (deepest first, then its ancestors).
    Control* dispatchWheel(int kind, int phase, const Point& point, int flags, const Point& step, const Point& scroll);
    void clearHover();

    // Overridable behaviour.
    void propertyChanged(support::AbstractProperty* property) override;
    void removeObserver(Component* observer) override;
    virtual void cancelMouse();
    virtual void clicked();
    virtual void notification(int code);
    virtual Rect hitBounds() { return bounds_; }
    virtual void singleClicked();
    virtual void captureLost() { captureState_ = 0; }
    virtual void draw(Canvas& canvas) { paint(canvas); }
    virtual void rightClicked(const Point& point, int flags);
    virtual void doubleClicked();
    virtual int hitAlpha(const Point& point) { return 255; }
    virtual bool keyPressed(int code, char32_t character) { return false; }
    virtual void mouseDown(int button, const Point& point, int flags);
    virtual void mouseEntered();
    virtual bool wheel(int kind, int phase, const Point& point, int flags, const Point& step, const Point& scroll);
    virtual void mouseLeft();
    virtual bool zoomHandler(int phase, const Point& point, int flags, const Point& step, const Point& scroll)
    {
        return false;
    }
    virtual void mouseMoved(const Point& point, int flags);
    virtual void mouseUp(int button, const Point& point, int flags);
    virtual bool wheelHandler(int phase, const Point& point, int flags, const Point& step, const Point& scroll);
    virtual bool wheelStep(const Point& point, int flags, float value, int axis) { return false; }
    virtual bool wheelScroll(const Point& point, int flags, float pixels, int axis) { return false; }
    virtual void scaleChanged();
    virtual void relationChanged(Control* control, int code);
    virtual void paint(Canvas& canvas);
    virtual void resized();
    virtual void setFocusChild(Control* child);
    virtual void invalidateInParent(const Rect& rect);

    void addObserverControl(Control* c) { observers_.push_back(c); }

protected:
    void recomputeOpaque();
    void setCaptureState(int s) { captureState_ = s; }
    void beginDestroyingSubtree(); // for containers that own their children
    bool destroying() const { return destroying_; }

private:
    friend class RootControl;
    void frameChanged();
    void parentChanged();
    void anchorChildren(float oldWidth, float oldHeight);
    void setHovered(Control* child);
    void tellRelation(int code);
    void reportInvalid(const Rect& rect);
    Rect computeCovered() const;

    Rect bounds_;
    Rect committedFrame_;
    Control* committedParent_ = nullptr;
    std::vector<Control*> children_;
    std::vector<Control*> paintOrder_; // paintTree's copy of children_, kept for its storage
    std::vector<Control*> observers_;
    int insertIndex_ = -1;
    Control* focusChild_ = nullptr;
    Control* hoveredChild_ = nullptr;
    int captureState_ = 0;
    int clickState_ = 0;
    int dragState_ = 0;
    int lastButton_ = 0;
    Point lastPoint_;
    int lastFlags_ = 0;
    Point pressPoint_;
    Rect invalid_;
    Rect covered_;
    Rect opaqueRect_;
    bool destroying_ = false;
    bool reporting_ = false;
    int deferDepth_ = 0;
};

// A control that owns its subtree and destroys it (last child first) before itself.
class Dialog : public Control
{
public:
    explicit Dialog(UserInterface& ui)
        : Control(ui)
    {
    }
    ~Dialog() override;
};

} // namespace gui
