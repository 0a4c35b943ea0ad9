/*
 * Keeps targets, their kinds and ghosts in parallel vectors, plus order_, which holds one entry
 * per target or ghost. order_ sets the drawing order (first to last) and the hit order (last to
 * first). Target entries always stay ahead of ghost entries. Each target and the overlay observe
 * each other, so a destroyed target is nulled in removeObserver instead of erased, and indices
 * stay stable. close defers deletion to a posted event that componentNotification handles.
 */
#include "gui/Overlay.h"

#include "gui/Canvas.h"
#include "gui/RootControl.h"
#include "gui/UserInterface.h"

#include <algorithm>

namespace gui {

Overlay::Overlay(UserInterface& ui, Animator* animator)
    : AnimatedControl(ui, animator)
{
}

Overlay::~Overlay()
{
    for (Control* t : targets_)
        if (t != nullptr) {
            t->stopObserving(this);
            stopObserving(t);
        }
}

void Overlay::addTarget(Control& control, int kind)
{
    targets_.push_back(&control);
    kinds_.push_back(kind);
    // Inserting at controlEntries_ keeps every target entry before the ghosts. For example, adding
    // target A, ghost G, then target B gives A, B, G, so ghosts paint over targets and are hit
    // first.
    order_.insert(order_.begin() + controlEntries_, { int(targets_.size()) - 1, false });
    ++controlEntries_;
    control.observe(this); // tells us when it goes
    observe(&control);
    invalidateAll();
}

void Overlay::addGhost(std::unique_ptr<VirtualGhostControl> ghost)
{
    ghosts_.push_back(std::move(ghost));
    order_.push_back({ int(ghosts_.size()) - 1, true });
    invalidateAll();
}

Control* Overlay::target(int index) const
{
    return index >= 0 && index < int(targets_.size()) ? targets_[std::size_t(index)] : nullptr;
}

Overlay::VirtualGhostControl* Overlay::ghost(int index) const
{
    return index >= 0 && index < int(ghosts_.size()) ? ghosts_[std::size_t(index)].get() : nullptr;
}

void Overlay::removeObserver(Component* observer)
{
    for (Control*& t : targets_)
        if (t == observer) {
            // The slot stays, so later target indices and ghost numbers (targets_.size() + ghost
            // index) do not shift.
            t = nullptr;
            invalidateAll();
        }
    stopObserving(observer);
    AnimatedControl::removeObserver(observer);
}

bool Overlay::visibleInTree(const Control* c) const
{
    // A control counts as visible only when it and every ancestor are visible.
    for (const Control* p = c; p != nullptr; p = p->parentControl())
        if (!p->visible)
            return false;
    return true;
}

Point Overlay::originInOverlay(const Control* c)
{
    // Both top-left corners are taken in root coordinates and subtracted, which gives the
    // control's origin in overlay coordinates.
    return c->toRoot({ 0, 0 }) - toRoot({ 0, 0 });
}

int Overlay::hitTest(const Point& point)
{
    // Walks from the last entry painted to the first, so whatever is drawn on top wins.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        if (it->ghost) {
            VirtualGhostControl* g = ghosts_[std::size_t(it->index)].get();
            if (g->isVisible() && g->contains(point))
                return int(targets_.size()) + it->index;
            continue;
        }
        Control* c = targets_[std::size_t(it->index)];
        if (c == nullptr || !visibleInTree(c))
            continue;
        const Point local = point - originInOverlay(c);
        const int kind = kinds_[std::size_t(it->index)];
        bool hit;
        // Anywhere ignores enabled, hit bounds and alpha. Regular needs all of them; with opacity
        // 1 and threshold 0.5, a hitAlpha of 200 hits because 200 > 127.5.
        if (kind == Anywhere)
            hit = c->bounds().contains(local);
        else
            hit = c->enabled && c->bounds().contains(local) && c->hitBounds().contains(local)
                && c->hitAlpha(local) * c->opacity.value() > c->hitThreshold.value() * 255;
        if (!hit)
            continue;
        // A Blocking target ends the search with -1, so nothing beneath it can be hit.
        return kind == Blocking ? -1 : it->index;
    }
    return -1;
}

Point Overlay::targetCentre(int index)
{
    const int n = int(targets_.size());
    // Indices at or past the target count address ghosts, matching hitTest's numbering.
    if (index >= n) {
        VirtualGhostControl* g = ghost(index - n);
        if (g == nullptr)
            return {};
        const Rect b = g->bounds();
        return { (b.left + b.right) / 2, (b.top + b.bottom) / 2 };
    }
    Control* c = target(index);
    if (c == nullptr)
        return {};
    const Point o = originInOverlay(c);
    Point centre { o.x + c->width() / 2, o.y + c->height() / 2 };
    // A visible sibling inside this control among the next two targets: move the centre up so that a
    // label placed there does not cover the inner target.
    for (int j = index + 1; j <= index + 2 && j < n; ++j) {
        Control* s = targets_[std::size_t(j)];
        if (s == nullptr || s->parentControl() != c->parentControl() || !visibleInTree(s))
            continue;
        const Rect f = c->frame, sf = s->frame;
        if (sf.left >= f.left && sf.top >= f.top && sf.right <= f.right && sf.bottom <= f.bottom) {
            // For example, hit heights 40 and 20 give o.y + 14 instead of the middle of the
            // control.
            centre.y = o.y + (c->hitBounds().height() + s->hitBounds().height()) / 4 - 1;
            break;
        }
    }
    return centre;
}

void Overlay::show()
{
    RootControl* r = userInterface().rootControl();
    if (r == nullptr)
        return;
    parent = r;
    setFrame(r->bounds());
    // Anchored on all four sides, so the overlay follows the root's size.
    anchors = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom;
    if (animator.value() != nullptr) {
        opacity = 1;
        fade(animator, *this, 255, kFadeMs);
    }
}

void Overlay::close()
{
    // closing_ turns a second close into a no-op, so closed fires once and only one deletion is
    // posted.
    if (closing_)
        return;
    closing_ = true;
    closed.fire(this);
    // Deletion is posted instead of done here, so the caller and closed's handlers can still use
    // the overlay on return.
    userInterface().postEvent(this, 0);
}

void Overlay::componentNotification(int code)
{
    // Only the posted code 0 after close deletes; other codes, or code 0 before close, do nothing.
    if (code == 0 && closing_)
        delete this;
}

void Overlay::paint(Canvas& canvas)
{
    canvas.fillRect(bounds(), color);
    for (const Entry& e : order_) {
        if (e.ghost) {
            VirtualGhostControl* g = ghosts_[std::size_t(e.index)].get();
            if (g->isVisible())
                g->paint(canvas);
            continue;
        }
        Control* c = targets_[std::size_t(e.index)];
        // The overlay is skipped if it was added as its own target.
        if (c == nullptr || !visibleInTree(c) || c == this)
            continue;
        // Each target is drawn translated to its place in the overlay and clipped to its bounds;
        // the saved state is restored before the next entry.
        const Canvas::State saved = canvas.state();
        const Point o = originInOverlay(c);
        canvas.setTranslation(saved.translation + o);
        canvas.setClip(saved.clip.intersect(c->bounds().offset(saved.translation + o)));
        (void)targetHook(e.index);
        c->paintTree(canvas);
        canvas.setState(saved);
    }
}

} // namespace gui
