/*
 * Manages the control tree: parenting, anchoring, invalidation, opaque areas and recursive
 * painting. Each property assignment arrives in propertyChanged, which hands frame and parent
 * changes to frameChanged and parentChanged. Those keep committedFrame_ and committedParent_ as
 * the values last acted on, and all geometry uses these. Changes go to the parent and observers
 * through tellRelation and relationChanged, which recompute the opaque rectangles up the tree. A
 * plain control only unlinks its children when destroyed, while Dialog deletes its subtree first
 * through beginDestroyingSubtree.
 */
#include "gui/Control.h"

#include "gui/AlphaMath.h"
#include "gui/Canvas.h"
#include "gui/RootControl.h"
#include "gui/UserInterface.h"

#include <algorithm>
#include <cmath>

using support::AbstractProperty;

namespace gui {

namespace {

// Edges are inclusive, so rectangles that only share an edge (a.right == b.left) count as
// touching.
bool touches(const Rect& a, const Rect& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

} // namespace

Control::Control(UserInterface& ui)
    : Component(ui)
{
}

Control::~Control()
{
    // Observers are dropped first so that no relation reaches them during teardown.
    observers_.clear();
    if (RootControl* r = root(); r != nullptr && r != this)
        r->forgetControl(this);
    // From here recomputeOpaque returns at once and the children's tellRelation skips this
    // control.
    destroying_ = true;
    for (Control* child : children_) {
        // Children are only unlinked, quietly, and not deleted: a plain control does not own them.
        child->parent.setQuietly(nullptr);
        child->committedParent_ = nullptr;
    }
    children_.clear();
    if (committedParent_ != nullptr)
        parent = nullptr; // leaves the parent's children, hover and focus
}

Dialog::~Dialog()
{
    // Deletes the subtree while this object is still a Control, so the base destructor finds
    // children_ empty.
    beginDestroyingSubtree();
}

void Control::beginDestroyingSubtree()
{
    RootControl* r = root();
    destroying_ = true;
    // Last child first. Each child's committedParent_ is nulled before its delete, so its
    // destructor does not go back through parentChanged.
    while (!children_.empty()) {
        Control* child = children_.back();
        children_.pop_back();
        child->beginDestroyingSubtree(); // descendants first, while still linked to the root
        if (r != nullptr)
            r->forgetControl(child);
        child->committedParent_ = nullptr;
        child->parent.setQuietly(nullptr);
        delete child;
    }
    focusChild_ = nullptr;
    hoveredChild_ = nullptr;
    // Cleared for a moment so that the repaint and the opaque recompute (covered_ now empty)
    // really run, then set again for the destructor.
    destroying_ = false;
    invalidateAll();
    recomputeOpaque();
    destroying_ = true;
}

RootControl* Control::root()
{
    Control* c = this;
    while (c->committedParent_ != nullptr)
        c = c->committedParent_;
    // Null when the topmost ancestor is not a RootControl.
    return dynamic_cast<RootControl*>(c);
}

void Control::setPosition(const Point& p)
{
    const Rect f = frame;
    setFrame(Rect::fromSize(p.x, p.y, f.width(), f.height()));
}

void Control::setSize(const Point& s)
{
    const Rect f = frame;
    setFrame(Rect::fromSize(f.left, f.top, s.x, s.y));
}

void Control::setCenter(const Point& c)
{
    const Rect f = frame;
    // Example: centre (100, 50) with size 40 x 20 gives a frame origin of (80, 40).
    setFrame(Rect::fromSize(c.x - f.width() / 2, c.y - f.height() / 2, f.width(), f.height()));
}

void Control::setFrame(const Rect& r)
{
    // Smaller moves are dropped and raise no property change.
    if (r.differsFrom(frame.value(), kTolerance))
        frame = r;
}

Point Control::toRoot(const Point& local) const
{
    Point p = local;
    // Adds the origin of this control and of every ancestor except the topmost. A child at (10, 5)
    // in a parent at (100, 0) under the root maps (1, 1) to (111, 6).
    for (const Control* c = this; c->committedParent_ != nullptr; c = c->committedParent_)
        p = p + c->committedFrame_.origin();
    return p;
}

Point Control::fromRoot(const Point& rootPoint) const
{
    const Point origin = toRoot({ 0, 0 });
    return rootPoint - origin;
}

bool Control::hits(const Point& local)
{
    if (!visible || !enabled || !hitBounds().contains(local))
        return false;
    // With the defaults (hitAlpha 255, threshold 240), opacity 255 gives 65025 > 61200, so the
    // control is hit. Opacity 200 gives 51000 and is not hit.
    return hitAlpha(local) * opacity.value() > hitThreshold.value() * 255;
}

Control* Control::hitChild(const Point& local)
{
    // Last children paint on top, so they are tried first.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        Control* c = *it;
        if (c->hits(local - c->committedFrame_.origin()))
            return c;
    }
    return nullptr;
}

// ---- properties ---------------------------------------------------------------------------------

void Control::propertyChanged(AbstractProperty* p)
{
    if (p == &frame)
        frameChanged();
    else if (p == &parent)
        parentChanged();
    else if (p == &opacity) {
        invalidateInParent(bounds_.offset(committedFrame_.origin()));
        recomputeOpaque();
        tellRelation(OpacityChanged);
    } else if (p == &visible) {
        // A fully transparent control had nothing on screen to repaint.
        if (opacity > 0)
            invalidateInParent(bounds_.offset(committedFrame_.origin()));
        recomputeOpaque();
        tellRelation(VisibilityChanged);
    } else if (p == &opaque)
        recomputeOpaque();
    else if (p == &backgroundColor)
        invalidateAll();
}

void Control::frameChanged()
{
    // The old area is reported to the parent before bounds_ changes. invalid_ is shifted into the
    // new local frame.
    ++deferDepth_;
    const Rect old = committedFrame_;
    const Rect now = frame;
    if (visible && opacity > 0)
        invalidateInParent(bounds_.offset(old.origin()));
    bounds_ = { 0, 0, now.width(), now.height() };
    invalid_ = invalid_.offset(old.left - now.left, old.top - now.top);
    committedFrame_ = now;
    if (visible && opacity > 0)
        invalidate(bounds_);
    const float ow = old.width(), oh = old.height(), nw = now.width(), nh = now.height();
    // Also fires when only the integer part changes: a width going from 99.995 to 100.004 differs
    // by less than 0.01 but goes from 99 to 100.
    if (std::abs(nw - ow) > 0.01f || std::abs(nh - oh) > 0.01f || int(nw) != int(ow) || int(nh) != int(oh)) {
        anchorChildren(ow, oh);
        resized();
        recomputeOpaque();
    }
    tellRelation(FrameChanged);
    --deferDepth_;
    update();
}

void Control::anchorChildren(float oldWidth, float oldHeight)
{
    const float dw = bounds_.width() - oldWidth, dh = bounds_.height() - oldHeight;
    // Copied because a child's setFrame may change children_.
    const std::vector<Control*> kids = children_;
    for (Control* child : kids) {
        const int a = child->anchors;
        if (a == (AnchorLeft | AnchorTop))
            continue;
        Rect f = child->frame;
        // Far anchor only: both edges move by d. Both anchors: the far edge moves, so the child
        // stretches. Neither anchor: both edges move by d/2, which keeps the child centred.
        // Example: for dw = 20, a right-anchored child moves 20, a left|right child widens by 20,
        // and an unanchored one moves 10.
        auto axis = [](float& lo, float& hi, bool near, bool far, float d) {
            if (far) {
                hi += d;
                if (!near)
                    lo += d;
            } else if (!near) {
                lo += d / 2;
                hi += d / 2;
            }
        };
        axis(f.left, f.right, a & AnchorLeft, a & AnchorRight, dw);
        axis(f.top, f.bottom, a & AnchorTop, a & AnchorBottom, dh);
        child->setFrame(f);
    }
}

void Control::parentChanged()
{
    Control* old = committedParent_;
    Control* now = parent;
    if (old == now)
        return;
    // Refuse cycles: the new parent may not be this control or one of its descendants.
    for (Control* c = now; c != nullptr; c = c->committedParent_)
        if (c == this) {
            // Restores the old value without a new notification, leaving the tree unchanged.
            parent.setQuietly(old);
            return;
        }
    if (old != nullptr) {
        // A destroying parent is emptying its own list, so it is not edited here.
        if (!old->destroying_)
            old->children_.erase(std::remove(old->children_.begin(), old->children_.end(), this), old->children_.end());
        if (old->hoveredChild_ == this) {
            clearHover();
            old->hoveredChild_ = nullptr;
        }
        if (old->focusChild_ == this)
            old->focusChild_ = nullptr;
        if (!old->destroying_) {
            old->invalidate(committedFrame_);
            old->relationChanged(this, ChildRemoved);
            old->recomputeOpaque();
        }
    }
    committedParent_ = now;
    if (now != nullptr) {
        const int at = now->insertIndex_;
        // Out of range, including the default -1, appends. insertIndex_ stays set on the parent
        // afterwards.
        if (at >= 0 && at <= int(now->children_.size()))
            now->children_.insert(now->children_.begin() + at, this);
        else
            now->children_.push_back(this);
        now->invalidate(committedFrame_);
        now->relationChanged(this, ChildAdded);
        now->recomputeOpaque();
    }
    relationChanged(this, ParentChanged);
}

void Control::tellRelation(int code)
{
    // A destroying parent no longer receives relations.
    if (committedParent_ != nullptr && !committedParent_->destroying_)
        committedParent_->relationChanged(this, code);
    for (Control* o : observers_)
        o->relationChanged(this, code);
}

void Control::relationChanged(Control* control, int code)
{
    // A child's opaque area, frame, visibility or opacity changes what it covers here.
    if (control != this
        && (code == OpaqueChanged || code == FrameChanged || code == VisibilityChanged || code == OpacityChanged))
        recomputeOpaque();
}

void Control::removeObserver(Component* observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

// ---- invalidation and opacity -------------------------------------------------------------------

void Control::invalidate(const Rect& rect)
{
    if (!visible || opacity <= 0)
        return;
    const Rect r = rect.intersect(bounds_);
    if (r.isEmpty())
        return;
    // Kept as one bounding rectangle, so two separate small areas become the box around both.
    invalid_ = invalid_.unite(r);
    reportInvalid(r);
}

void Control::reportInvalid(const Rect& rect)
{
    // Re-entry guard: if reporting upward leads back here, the area is still united into invalid_
    // but not reported again.
    if (reporting_)
        return;
    reporting_ = true;
    invalidateInParent(rect.offset(committedFrame_.origin()));
    reporting_ = false;
}

void Control::invalidateInParent(const Rect& rect)
{
    Control* p = committedParent_;
    // A hidden or fully transparent parent takes no invalidation.
    if (p == nullptr || !p->visible || p->opacity < 1)
        return;
    p->invalidate(rect.intersect(p->bounds_));
}

Rect Control::computeCovered() const
{
    std::vector<Rect> rects;
    for (const Control* c : children_) {
        const Rect r = c->opaqueRect_.offset(c->committedFrame_.origin());
        if (!r.isEmpty())
            rects.push_back(r);
    }
    // Sorted top to bottom, then left to right, and merged greedily into one rectangle. A
    // rectangle that does not touch the accumulated one resets it to empty.
    std::sort(rects.begin(), rects.end(),
        [](const Rect& a, const Rect& b) { return a.top < b.top || (a.top == b.top && a.left < b.left); });
    Rect acc;
    for (const Rect& r : rects) {
        if (acc.isEmpty()) {
            acc = r;
        } else if (!touches(acc, r)) {
            acc = Rect();
        } else {
            const Rect horizontal { std::min(acc.left, r.left), std::max(acc.top, r.top), std::max(acc.right, r.right),
                std::min(acc.bottom, r.bottom) };
            const Rect vertical { std::max(acc.left, r.left), std::min(acc.top, r.top), std::min(acc.right, r.right),
                std::max(acc.bottom, r.bottom) };
            // Keeps the larger of the band across both widths and the band across both heights.
            // Example: acc (0,0,100,50) with r (0,50,100,80) gives a horizontal band of area 0 and
            // a vertical band (0,0,100,80), so the vertical band is kept.
            acc = vertical.area() > horizontal.area() ? vertical : horizontal;
        }
    }
    const Rect out = acc.intersect(bounds_);
    return out.isEmpty() ? Rect() : out;
}

void Control::recomputeOpaque()
{
    if (destroying_)
        return;
    covered_ = computeCovered();
    Rect now;
    // The control counts as opaque only when visible at full opacity: its whole bounds if `opaque`
    // is set, otherwise what its children cover.
    if (visible && opacity == 255)
        now = opaque ? bounds_ : covered_;
    if (now.isEmpty())
        now = Rect();
    if (now.differsFrom(opaqueRect_, kTolerance)) {
        opaqueRect_ = now;
        // The parent then recomputes its own area, so changes travel up the tree.
        tellRelation(OpaqueChanged);
    }
}

// ---- painting -----------------------------------------------------------------------------------

void Control::paintTree(Canvas& canvas)
{
    const Canvas::State saved = canvas.state();
    const Rect clip = canvas.localClip().intersect(bounds_);
    if (clip.isEmpty()) {
        // Nothing in the clip, so the pending area is dropped without painting or visiting
        // children.
        invalid_ = Rect();
        return;
    }
    canvas.setOpacity(scaleAlpha(canvas.opacity(), unsigned(std::clamp(opacity.value(), 0, 255))));
    Rect content = clip;
    // Trimmed only at full opacity, since a translucent subtree would show this control's content
    // through. Example: clip (0,0,100,100) and covered (0,0,100,60) leave draw only
    // (0,60,100,100).
    if (canvas.opacity() == 255 && !covered_.isEmpty()) {
        const Rect& c = covered_;
        if (c.left <= content.left && c.right >= content.right) {
            if (c.top <= content.top && c.bottom > content.top)
                content.top = std::min(content.bottom, c.bottom);
            else if (c.bottom >= content.bottom && c.top < content.bottom)
                content.bottom = std::max(content.top, c.top);
        } else if (c.top <= content.top && c.bottom >= content.bottom) {
            if (c.left <= content.left && c.right > content.left)
                content.left = std::min(content.right, c.right);
            else if (c.right >= content.right && c.left < content.right)
                content.right = std::max(content.left, c.left);
        }
    }
    const Point t = canvas.translation();
    if (!content.isEmpty()) {
        // The canvas clip is in translated coordinates, while localClip and content are local.
        canvas.setClip(content.offset(t));
        draw(canvas);
    }
    // Children get the whole untrimmed clip.
    canvas.setClip(clip.offset(t));
    // The children as painting began (a child's paint may change the list), in storage kept between
    // paints so that painting allocates nothing once warm (taken out while in use: a nested paint of
    // this control gets storage of its own).
    std::vector<Control*> kids = std::move(paintOrder_);
    kids.assign(children_.begin(), children_.end());
    for (Control* child : kids) {
        if (!child->visible || child->opacity <= 0)
            continue;
        const Canvas::State before = canvas.state();
        canvas.setTranslation(t + child->committedFrame_.origin());
        child->paintTree(canvas);
        // Each child starts from this control's state, not from its previous sibling's.
        canvas.setState(before);
    }
    paintOrder_ = std::move(kids);
    invalid_ = Rect();
    canvas.setState(saved);
}

void Control::paint(Canvas& canvas)
{
    // Fully transparent backgrounds skip the fill.
    if (backgroundColor.value().alpha != 0)
        canvas.fillRect(bounds_, backgroundColor);
}

} // namespace gui
