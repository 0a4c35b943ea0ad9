/*
 * Runs the bar's deferred layout. Property, relation and resize notices go through markPending,
 * which defers pendingEvent_ so that layoutNow runs once per round of changes. layoutNow measures
 * the kept children, grows flexible ones by weight in whole device pixels, widens the gaps up to
 * maxSpacing, then places and snaps each frame and, when sizing to content, resizes the bar. While
 * layingOut_ is set, the frame and size changes that the layout makes cannot schedule another
 * pass.
 */
#include "gui/ControlBar.h"

#include "gui/FlexibleControl.h"
#include "gui/UserInterface.h"

#include <algorithm>
#include <cmath>
#include <vector>

using support::AbstractProperty;
using support::NotifyEvent;

namespace gui {

namespace {

// Tolerance for float tests: a plain child shorter than this along the bar counts as empty, and
// weight or free space below it ends the sharing.
constexpr float kSmall = 0.01f;

} // namespace

ControlBar::ControlBar(UserInterface& ui, Animator* animator)
    : AnimatedControl(ui, animator)
{
    // The deferred event calls layoutNow on this bar.
    pendingEvent_.setHandler(NotifyEvent::function([this] { layoutNow(); }));
}

void ControlBar::markPending()
{
    // Without this, the child frames and bar size set by layoutNow would reschedule the layout
    // that set them.
    if (layingOut_)
        return;
    // The layout runs once at the end of the current round of changes.
    defer(pendingEvent_, this);
    update();
}

void ControlBar::propertyChanged(AbstractProperty* property)
{
    AnimatedControl::propertyChanged(property);
    if (property == &alignment || property == &sizeToContent || property == &layout || property == &margin
        || property == &maxSpacing || property == &verticalLength || property == &horizontalLength
        || property == &orientation || property == &spacing) {
        // Flexible children keep their own orientation, so a change of axis is pushed to each one
        // before the relayout.
        if (property == &orientation)
            for (Control* c : children())
                if (auto* f = dynamic_cast<FlexibleControl*>(c))
                    f->setVertical(orientation == Orientation::Vertical);
        markPending();
    }
}

void ControlBar::relationChanged(Control* control, int code)
{
    AnimatedControl::relationChanged(control, code);
    // Notices about the bar itself are ignored; only a child's addition, removal, visibility or
    // frame change alters the layout.
    if (control != this
        && (code == ChildAdded || code == ChildRemoved || code == VisibilityChanged || code == FrameChanged))
        markPending();
}

void ControlBar::resized()
{
    AnimatedControl::resized();
    // A bar that sizes to its content sets its own size in layoutNow, so for that bar a resize is
    // a result of the layout, not a cause.
    if (!sizeToContent)
        markPending();
}

void ControlBar::layoutNow()
{
    if (layingOut_)
        return;
    layingOut_ = true;
    const bool horizontal = orientation == Orientation::Horizontal;
    const IDeviceBacking& grid = userInterface().backing();
    const float k = grid.backingScale();
    auto along = [&](const Control* c) { return horizontal ? c->width() : c->height(); };
    auto across = [&](const Control* c) { return horizontal ? c->height() : c->width(); };

    // With sizeToContent the configured length is only a minimum, raised to the content below;
    // otherwise the bar's current extent along its axis is the room to fill.
    float length = sizeToContent ? (horizontal ? horizontalLength.value() : verticalLength.value())
                                 : (horizontal ? width() : height());
    struct Item
    {
        Control* control;
        FlexibleInfo* flexible;
        float length;
        float grown;
        bool sharing;
    };
    std::vector<Item> items;
    // Running total along the axis: both margins, one spacing per gap between kept children, and
    // each child's starting length.
    float content = 2 * margin;
    float weights = 0;
    float crossMax = 0;
    int gaps = 0;
    for (Control* c : children()) {
        auto* f = dynamic_cast<FlexibleInfo*>(c);
        // Hidden and collapsed children are skipped and take no gap, as is a plain child under
        // kSmall along the axis; a flexible child with a zero minimum still counts.
        if (!c->visible || (f != nullptr && f->collapsed) || (f == nullptr && along(c) < kSmall))
            continue;
        if (!items.empty()) {
            content += spacing;
            ++gaps;
        }
        // Flexible children are laid out afresh from their minimum each time, so that they shrink as well
        // as grow when the bar or the other children change.
        const float len = f != nullptr ? f->minSize.value() : along(c);
        content += len;
        if (f != nullptr)
            weights += f->weight;
        crossMax = std::max(crossMax, across(c));
        items.push_back({ c, f, len, 0.0f, f != nullptr && f->weight > 0 });
    }

    // Share the free space among flexible children by weight, in whole device pixels.
    float free = length - content;
    // Each round hands every sharing child its weight's part of what is still free, clamped to its
    // minimum and maximum. Rounding leftovers and space refused by clamped children pass to later
    // rounds, for at most 16 rounds.
    for (int round = 0; round < 16 && weights > kSmall && free > kSmall; ++round) {
        float remaining = weights;
        bool changed = false;
        for (Item& it : items) {
            if (!it.sharing || it.flexible == nullptr || remaining <= kSmall)
                continue;
            const float w = it.flexible->weight;
            // Example at scale 1 with 7 pixels free and two weights of 1: the first child gets
            // floor(7*1/2)=3, leaving 4 free and weight 1, so the second gets floor(4*1/1)=4.
            const float share = std::floor(free * w / remaining * k) / k;
            float next = it.length + it.grown + share;
            next = std::max(next, it.flexible->minSize.value());
            if (it.flexible->maxSize > 0)
                next = std::min(next, it.flexible->maxSize.value());
            const float growth = next - (it.length + it.grown);
            remaining -= w;
            // A child that can no longer grow (its share floors to zero or it is held at maxSize)
            // leaves the sharing, and its weight is withdrawn so that later rounds split the space
            // among the others.
            if (std::abs(growth) <= kSmall) {
                it.sharing = false;
                weights -= w;
                continue;
            }
            it.grown += growth;
            free -= growth;
            content += growth;
            changed = true;
        }
        if (!changed)
            break;
    }
    if (sizeToContent)
        length = std::max(length, content);
    float gap = spacing;
    if (maxSpacing > spacing && gaps > 0) {
        // Leftover room widens every gap evenly, capped at maxSpacing and never below spacing.
        // Example: length 100, content 80, 4 gaps, spacing 2, maxSpacing 6 gives min(6, 20/4+2)=6,
        // and content grows by 16.
        gap = std::min(maxSpacing.value(), (length - content) / float(gaps) + spacing);
        gap = std::max(gap, spacing.value());
        content += (gap - spacing) * float(gaps);
    }
    const float cross = sizeToContent ? crossMax : (horizontal ? height() : width());
    // Alignment places horizontally and Layout vertically, so which one applies along the bar
    // depends on orientation; 0, 1 and 2 mean start, center and end.
    const int mainPlace = horizontal ? int(alignment.value()) : int(layout.value());
    const int crossPlace = horizontal ? int(layout.value()) : int(alignment.value());
    float pos = mainPlace == 0 ? margin.value()
        : mainPlace == 1       ? (length - content) / 2 + margin
                               : length - content + margin;
    for (Item& it : items) {
        Control* c = it.control;
        const float len = it.length + it.grown;
        const float cs = across(c);
        const float crossPos = crossPlace == 0 ? 0.0f : crossPlace == 1 ? (cross - cs) / 2 : cross - cs;
        const Rect r = horizontal ? Rect::fromSize(pos, crossPos, len, cs) : Rect::fromSize(crossPos, pos, cs, len);
        // Only the frame is snapped; pos keeps the unsnapped running position, so rounding does
        // not build up along the bar.
        c->setFrame(grid.snap(r));
        pos += len + gap;
    }
    if (sizeToContent)
        setSize(horizontal ? Point(length, crossMax) : Point(crossMax, length));
    layingOut_ = false;
    // laidOut fires after layingOut_ is cleared, so its handlers can change the bar and have that
    // change scheduled.
    laidOut.fire(this);
}

} // namespace gui
