#pragma once
// A layer over the whole window that darkens it and redraws chosen controls (targets) on top, with
// stand-ins (ghosts) for learnable areas that are not controls of their own; used by MIDI learn.
// Target kinds: 0 hit where the control itself is hit (visible, enabled, opaque enough, inside its hit
// bounds), 1 hit anywhere inside its bounds, 2 drawn but blocking (a point over it selects nothing).
// Hit results number the control targets first, then the ghosts.
//
// [UI thread] Every operation. Targets are not owned (a destroyed target leaves an empty slot); ghosts
// are. `close` fires `closed` and deletes the overlay from a posted event: create it with new.

#include "gui/Animation.h"

#include <memory>
#include <vector>

namespace gui {

class Overlay : public AnimatedControl
{
public:
    enum TargetKind : int
    {
        Regular = 0,
        Anywhere = 1,
        Blocking = 2,
    };
    static constexpr int kFadeMs = 150;

    class VirtualGhostControl
    {
    public:
        virtual ~VirtualGhostControl() = default;
        virtual void paint(Canvas& canvas) = 0;
        // In overlay coordinates.
        virtual Rect bounds() const = 0;
        // Appends its parameter index (when it has one).
        virtual void collect(std::vector<int>& list) const
        {
            if (parameterIndex() >= 0)
                list.push_back(parameterIndex());
        }
        virtual int parameterIndex() const { return -1; }
        virtual bool contains(const Point& p) const { return bounds().contains(p); }
        virtual bool isVisible() const { return true; }
        virtual void hook() { }
    };

    explicit Overlay(UserInterface& ui, Animator* animator = nullptr);
    ~Overlay() override;

    support::Property<Color> color { this, Color(0, 0, 0, 128) };
    support::NotifyEvent closed;

    void addTarget(Control& control, int kind = Regular);
    void addGhost(std::unique_ptr<VirtualGhostControl> ghost);
    int ghostCount() const { return int(ghosts_.size()); }
    // Null for a destroyed target or an index out of range.
    Control* target(int index) const;
    VirtualGhostControl* ghost(int index) const;

    // The target under a point (overlay coordinates): a target index, or -1.
    int hitTest(const Point& point);
    Point targetCentre(int index);
    // Becomes a child of the root covering it (fading in with an animator).
    void show();
    void close();

    // The value handed to a target's drawing (0 by default).
    virtual int targetHook(int index) { return 0; }

    void paint(Canvas& canvas) override;
    void removeObserver(Component* observer) override;
    void componentNotification(int code) override;

private:
    struct Entry
    {
        int index;
        bool ghost;
    };
    bool visibleInTree(const Control* c) const;
    Point originInOverlay(const Control* c);

    std::vector<Control*> targets_;
    std::vector<int> kinds_;
    std::vector<std::unique_ptr<VirtualGhostControl>> ghosts_;
    std::vector<Entry> order_;
    int controlEntries_ = 0;
    bool closing_ = false;
};

} // namespace gui
