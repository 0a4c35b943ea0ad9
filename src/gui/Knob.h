#pragma once
// The rotary control: a body image with a rendered overlay rotated to the value, dragged vertically
// (linear drag) or around its ring (ring drag), reset with Ctrl-click, turned with the wheel.
//
// Angles are in turns (0..1), 0 pointing up and increasing clockwise. The scale starts at
// 1 - sweep / 720 + rotation / 360 and covers sweep / 360; with the defaults it runs from seven
// o'clock through twelve to five o'clock. The rotated overlay is rendered into an off-screen bitmap
// only when the angle, the hover state or the drag state changed (or the scale), not on every paint.
//
// [UI thread] Every operation. The style is shared and not owned; a destroyed style leaves its knobs
// without one (they then draw nothing and are hit on their ring zone).

#include "gui/Bitmap.h"
#include "gui/Component.h"
#include "gui/Direction.h"
#include "gui/RolloverValueControl.h"
#include "gui/ValueDragTracker.h"

#include <array>
#include <memory>
#include <vector>

namespace gui {

class Knob : public RolloverValueControl
{
public:
    class Style : public Component
    {
    public:
        enum ImageIndex : int
        {
            Body = 0,
            BodyRollover = 1,
            Overlay = 2, // its size is the knob's size
            OverlayHovered = 3,
            OverlayRing = 4,
            OverlayRingDrag = 5,
            kImageCount = 6,
        };

        explicit Style(UserInterface& ui);
        ~Style() override;

        support::Property<float> ringAngle { this, 30.0f }; // degrees either side of the pointer
        support::Property<float> ringOuterRadius { this, 0.0f };
        support::Property<float> deadZone { this, 2.0f };
        support::Property<float> hitInset { this, 0.0f };
        support::Property<Rect> hitMargins { this, Rect() };

        // Null or empty when missing.
        Bitmap* image(int index) const;
        void setImage(int index, std::unique_ptr<Bitmap> bitmap);
        bool hasBody() const;

        void propertyChanged(support::AbstractProperty*) override;

    private:
        friend class Knob;
        std::array<std::unique_ptr<Bitmap>, kImageCount> images_;
        std::vector<Knob*> users_;
    };

    enum DragMode : int
    {
        NoDrag = 0,
        LinearDrag = 1,
        RingDrag = 2,
    };
    enum HoverState : int
    {
        Outside = 0,
        OnKnob = 1,
        OnRing = 2,
    };
    static constexpr float kRingJump = 0.5f;
    static constexpr float kResumeJump = 0.1f;

    Knob(UserInterface& ui, Style* style = nullptr, Animator* animator = nullptr);
    ~Knob() override;

    support::Property<bool> acceleration { this, true };
    support::Property<Orientation> orientation { this, Orientation::Vertical };
    support::Property<bool> roundHitArea { this, false };
    support::Property<bool> limitRingJump { this, true };
    support::Property<float> sweep { this, 300.0f }; // kept within 1..360
    support::Property<float> rotation { this, 0.0f }; // kept within -359..359
    support::Property<bool> showDefaultWhenDisabled { this, false };
    support::Property<float> fineFactor { this, 0.1f };
    support::Property<Rect> hitMargins { this, Rect() };

    virtual void setStyle(Style* style);
    virtual bool ringDragAllowed(int flags) const;

    Style* style() const { return style_; }
    float angle() const { return angle_; }
    float startAngle() const;
    int hoverState() const { return hover_; }
    int dragMode() const { return dragMode_; }
    ValueDragTracker& tracker() { return tracker_; }
    // Times the rotated overlay was rendered (once per change of angle, hover or drag state).
    int overlayRenderCount() const { return renderCount_; }

    // Geometry in local coordinates.
    float pointerAngle(const Point& p) const;
    int valueAtAngle(float turns) const;
    bool onRing(const Point& p) const;

    void mouseDown(int button, const Point& point, int flags) override;
    void mouseMoved(const Point& point, int flags) override;
    void mouseUp(int button, const Point& point, int flags) override;
    bool wheel(int kind, int phase, const Point& point, int flags, const Point& step, const Point& scroll) override;
    void mouseEntered() override;
    void mouseLeft() override;
    int hitAlpha(const Point& point) override;
    Rect hitBounds() override;
    void paint(Canvas& canvas) override;
    void scaleChanged() override;
    void propertyChanged(support::AbstractProperty* property) override;

protected:
    void valueStateChanged() override;
    void setHover(int hover);

private:
    void styleChanged();
    void recomputeAngle();
    int overlayIndex() const;
    void renderOverlay();
    Point centre() const { return { width() * 0.5f, height() * 0.5f }; }

    Style* style_ = nullptr;
    ValueDragTracker tracker_;
    float angle_ = 0;
    int dragMode_ = NoDrag;
    float lastCoordinate_ = 0;
    float grabAngle_ = 0;
    float grabKnobAngle_ = 0;
    bool ringPaused_ = false;
    bool resumed_ = false;
    int hover_ = Outside;
    Bitmap overlay_;
    float renderedAngle_ = -10; // -10 forces a new rendering
    int renderedIndex_ = -1;
    const Bitmap* renderedSource_ = nullptr;
    int renderCount_ = 0;
};

} // namespace gui
