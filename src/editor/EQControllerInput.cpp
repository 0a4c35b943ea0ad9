/*
 * Turns pointer and wheel input into band selection and parameter edits. A press records where and
 * when it happened, and sets `state_` from what it hit and the modifier keys held. `mouseMoved`
 * waits until the pointer leaves the drag threshold, then starts a drag, a rubber band, or band
 * creation on a result curve. `mouseUp` finishes clicks that never moved and commits. Drags and
 * wheel steps write through `setChannel`, which opens gestures, and `commit` closes them, so each
 * press-to-release or wheel gesture becomes one undo step.
 */
#include "editor/EQController.h"

#include "gui/Canvas.h"
#include "gui/UserInterface.h"
#include "params/AbstractPluginParameter.h"

#include <algorithm>
#include <cmath>

using gui::Curve;
using params::AbstractPluginParameter;
using params::ItemEnableState;
using support::AbstractProperty;

namespace editor {

namespace {

// Example: dragging a band without gain 50 px upward gives dy = -50, which raises its Q channel by
// 0.2 from its start value.
constexpr float kQPerPixel = 0.004f; // vertical drags of bands without gain move the Q (0..1 per 250 px)
// With a step of 1 the Q channel rises by 0.02, and by 0.002 with Shift.
constexpr float kWheelQ = 0.02f; // a wheel notch moves the Q by step x 2 % of its range

} // namespace

// ---- Pointer input

void EQController::startDrag(const gui::Point& origin)
{
    // Start values are stored so that `drag` applies the total offset from the origin to them on
    // each move, instead of adding up per-move deltas.
    dragOrigin_ = origin;
    for (auto& b : bands_) {
        if (!b->selected || !b->inUse())
            continue;
        b->dragFrequency = b->frequency();
        b->dragValue = b->handleValue();
        b->dragQ = b->value(Curve::QChannel);
        b->dragHalfBandwidth = halfBandwidth(b->filterQ(b->dragQ));
    }
    // State 8 is the drag state: `mouseMoved` routes it to `drag`, and `mouseUp` always commits
    // it.
    state_ = 8;
}

void EQController::drag(const gui::Point& point, int flags)
{
    float dx = point.x - dragOrigin_.x;
    float dy = point.y - dragOrigin_.y;
    // Shift scales the whole offset: 40 px of pointer travel moves the bands by 4 px.
    if (flags & gui::ShiftKey) {
        dx *= kFineFactor;
        dy *= kFineFactor;
    }
    // Alt keeps only the axis the pointer has moved further along since the press, measured from
    // `pressPoint_` rather than from the drag origin.
    if (flags & gui::AltKey) {
        if (std::abs(point.x - pressPoint_.x) >= std::abs(point.y - pressPoint_.y))
            dy = 0.0f;
        else
            dx = 0.0f;
    }
    if (qDrag_) {
        // A Q handle follows the pointer sideways: the bandwidth's edge moves by as many octaves as
        // the pointer; the bands stay where they are.
        const float octaves = frequencyAtX(dragOrigin_.x + dx) - frequencyAtX(dragOrigin_.x);
        // Only bands that show a Q handle take part. Example: a start half bandwidth of 0.5 octave
        // and a move of 0.25 octave to the right give 0.75; a move of 0.6 octave to the left is
        // held at the minimum.
        for (auto& b : bands_)
            if (b->selected && b->inUse() && b->showsQHandle()) {
                const float half = std::max(b->dragHalfBandwidth + octaves, kMinimumHalfBandwidth);
                setChannel(*b, Curve::QChannel, b->qValue(qForHalfBandwidth(half)));
            }
        valueDisplay_->refresh();
        return;
    }
    for (auto& b : bands_) {
        if (!b->selected || !b->inUse())
            continue;
        // Each band moves by the same horizontal pixel offset from where its own drag started.
        const float x = xOfFrequency(b->dragFrequency) + dx;
        setChannel(*b, Curve::FrequencyChannel, frequencyAtX(x));
        if (b->hasGain()) {
            const float y = valueY(b->group, b->dragValue) + dy;
            setChannel(*b, Curve::GainChannel, b->gainFromValue(valueAtY(b->group, y)));
        } else if (b->bound(Curve::QChannel)) {
            setChannel(*b, Curve::QChannel, b->dragQ - dy * kQPerPixel);
        }
    }
    fitGainRange();
    valueDisplay_->refresh();
}

void EQController::fitGainRange()
{
    float largest = 0.0f;
    bool any = false;
    for (auto& b : bands_)
        if (b->inUse() && b->hasGain() && b->bound(Curve::GainChannel) && b->gainFromValue(1.0f) == 1.0f) {
            largest = std::max(largest, std::abs(b->value(Curve::GainChannel)));
            any = true;
        }
    // Without such a band the gain range stays as it is.
    if (any)
        fitRange(largest);
}

void EQController::advanceChannel(Curve& band, int channel)
{
    AbstractPluginParameter* p = band.parameter(channel);
    if (p == nullptr)
        return;
    // The enable channel only toggles between enabled and disabled.
    if (channel == Curve::EnableChannel) {
        setChannel(
            band, channel, static_cast<float>(band.enabled() ? ItemEnableState::Disabled : ItemEnableState::Enabled));
    } else {
        // Other channels cycle through their items: a maximum of 3 gives 4 items, and the item
        // after 3 is 0.
        const int items = static_cast<int>(std::lround(p->maximum())) + 1;
        const int next = (static_cast<int>(std::lround(p->value())) + 1) % std::max(items, 1);
        setChannel(band, channel, static_cast<float>(next));
    }
}

void EQController::mouseDown(int button, const gui::Point& point, int flags)
{
    wake();
    // Axis bands and a running zoom drag go to the spectrum display and never touch bands.
    if (axisBandContains(point) || zoomDragging()) {
        FrequencySpectrumDisplay::mouseDown(button, point, flags);
        return;
    }
    if (button == gui::RightButton) {
        openMenu(point, bandAt(point));
        return;
    }
    if (button != gui::LeftButton)
        return;
    clearRangeHistory();
    pressPoint_ = point;
    // The press time lets `mouseMoved` tell a late drag from a quick one.
    pressTime_ = userInterface().nowMs();
    pressFlags_ = flags;
    moved_ = false;
    altChannel_ = -1;
    Curve* hit = bandAt(point);
    qDrag_ = false;
    // Band handles win over Q handles. `qDrag_` makes `drag` move the Q instead of frequency and
    // gain.
    if (hit == nullptr) {
        hit = qHandleAt(point);
        qDrag_ = hit != nullptr;
    }
    hot_ = hit;
    if (hit != nullptr) {
        // State 1 is a plain press on a band; the Alt, Shift and Ctrl branches below replace it.
        state_ = 1;
        if (flags & gui::AltKey) {
            // (Alt on a Q handle would pick the band's channel 3, which no band here binds.)
            altChannel_ = qDrag_          ? 3
                : (flags & gui::CtrlKey)  ? Curve::ShapeChannel
                : (flags & gui::ShiftKey) ? Curve::SlopeChannel
                                          : Curve::EnableChannel;
            // State 9 advances `altChannel_` on release if the pointer never moved; a move turns
            // it into a drag.
            state_ = 9;
        } else if (flags & gui::ShiftKey) {
            if (!hit->selected) {
                // Shift on an unselected band selects the range from the anchor, or the band alone
                // when there is no anchor in use. Shift on a selected band waits for release
                // (state 7), so a drag can still move the selection unchanged.
                selectRange(anchor_ != nullptr && anchor_->inUse() ? anchor_ : hit, hit);
                state_ = 4;
            } else {
                state_ = 7;
            }
        } else if (flags & gui::CtrlKey) {
            // Ctrl adds an unselected band at once (state 5); a selected band is removed only on a
            // release without drag (state 6).
            if (!hit->selected) {
                hit->selected = true;
                state_ = 5;
            } else {
                state_ = 6;
            }
        } else {
            // A plain press makes the band current at once; the selection changes only on release
            // or when a drag starts.
            explicitCurrent_ = true;
            setCurrent(indexOf(hit));
            if (flags & gui::DoubleClickFlag)
                valueDisplay_->show(nullptr);
        }
        invalidateAll();
        return;
    }
    // A double-click on empty space creates a band. When no band is created, it falls through to
    // an empty-space press.
    if ((flags & gui::DoubleClickFlag) && !(flags & gui::CtrlKey)) {
        if (createBandAt(point) != nullptr) {
            state_ = 0;
            return;
        }
    }
    // State 2 is a press on empty space. `capturedSelection_` keeps the earlier selection so that
    // Shift or Ctrl rubber bands can toggle against it; it must have an entry per band.
    state_ = 2;
    for (size_t i = 0; i < bands_.size(); ++i)
        capturedSelection_[i] = (flags & (gui::ShiftKey | gui::CtrlKey)) ? bands_[i]->selected : false;
    if (!(flags & (gui::ShiftKey | gui::CtrlKey)))
        for (auto& b : bands_)
            b->selected = false;
    invalidateAll();
}

void EQController::mouseMoved(const gui::Point& point, int flags)
{
    wake();
    if (zoomDragging()) {
        FrequencySpectrumDisplay::mouseMoved(point, flags);
        return;
    }
    // With no press in progress, or the button no longer held, moves only update the hover.
    if (state_ == 0 || !(flags & gui::LeftButtonHeld)) {
        updateHover(point);
        FrequencySpectrumDisplay::mouseMoved(point, flags);
        return;
    }
    // Nothing starts until the pointer leaves a 4-pixel square around the press, so a click with
    // jitter stays a click.
    if (!moved_) {
        if (std::abs(point.x - pressPoint_.x) <= kDragThreshold && std::abs(point.y - pressPoint_.y) <= kDragThreshold)
            return;
        moved_ = true;
        if (state_ == 2) {
            // Dragging from a result curve creates a band there and drags it at once; anywhere
            // else, or when no band is created, the press becomes a rubber band (state 3).
            const int group = resultCurveAt(pressPoint_, kCurveNear);
            Curve* created = group >= 0 ? createBandAt(pressPoint_) : nullptr;
            if (created != nullptr) {
                hot_ = created;
                selectOnly(created);
                startDrag(pressPoint_);
            } else {
                state_ = 3;
            }
        } else if (state_ == 1 || (state_ >= 4 && state_ <= 7) || state_ == 9) {
            // After 300 ms the drag starts from the current point, so the band does not jump by
            // the distance already moved; a quicker drag counts from the press point.
            const bool late = userInterface().nowMs() - pressTime_ > kLateDragMs;
            if (hot_ != nullptr && !hot_->selected) {
                // An unselected band joins the selection when Shift or Ctrl was held; otherwise it
                // replaces the selection.
                if (state_ == 5 || (pressFlags_ & (gui::ShiftKey | gui::CtrlKey)))
                    hot_->selected = true;
                else
                    selectOnly(hot_);
            }
            if (hot_ != nullptr)
                setCurrent(indexOf(hot_));
            // A moved Alt press is a drag, so its channel advance is dropped.
            altChannel_ = -1;
            startDrag(late ? point : pressPoint_);
        }
    }
    if (state_ == 3) {
        rubber_ = { std::min(pressPoint_.x, point.x), std::min(pressPoint_.y, point.y),
            std::max(pressPoint_.x, point.x) + 1.0f, std::max(pressPoint_.y, point.y) + 1.0f };
        rubberShown_ = true;
        const bool toggle = (pressFlags_ & (gui::ShiftKey | gui::CtrlKey)) != 0;
        Curve* closest = nullptr;
        for (size_t i = 0; i < bands_.size(); ++i) {
            Curve& b = *bands_[i];
            if (!b.inUse())
                continue;
            const bool inside = rubber_.contains(b.handle);
            // With Shift or Ctrl, each band inside the rectangle flips its captured selection;
            // otherwise the rectangle alone decides.
            b.selected = toggle ? (capturedSelection_[i] != inside) : inside;
            if (closest == nullptr
                || std::abs(b.handle.x - pressPoint_.x) < std::abs(closest->handle.x - pressPoint_.x))
                closest = &b;
        }
        // The band whose handle is horizontally closest to the press, inside the rectangle or not,
        // becomes the anchor for later Shift ranges.
        anchor_ = closest;
        invalidateAll();
        return;
    }
    if (state_ == 8)
        drag(point, flags);
}

void EQController::mouseUp(int button, const gui::Point& point, int flags)
{
    wake();
    if (zoomDragging()) {
        FrequencySpectrumDisplay::mouseUp(button, point, flags);
        return;
    }
    if (button != gui::LeftButton)
        return;
    clearRangeHistory();
    switch (state_) {
    // Ctrl-click on empty space creates a selected band; a plain click clears the current band.
    case 2:
        if (pressFlags_ & gui::CtrlKey) {
            if (Curve* c = createBandAt(pressPoint_))
                c->selected = true;
        } else if (hot_ == nullptr) {
            explicitCurrent_ = false;
            setCurrent(-1);
        }
        break;
    case 3: {
        rubberShown_ = false;
        bool any = false;
        for (auto& b : bands_)
            any = any || b->selected;
        // An empty rubber band clears the current band; otherwise the current band is chosen from
        // the selection.
        if (!any)
            setCurrent(-1);
        else {
            explicitCurrent_ = false;
            chooseCurrentFromSelection();
        }
        break;
    }
    case 7:
        if (hot_ != nullptr)
            selectRange(anchor_ != nullptr ? anchor_ : hot_, hot_);
        break;
    case 6:
        if (hot_ != nullptr) {
            hot_->selected = false;
            // Deselecting the current band also clears the current band.
            if (currentBand.value() == indexOf(hot_))
                setCurrent(-1);
        }
        break;
    case 1:
        // A plain click without drag narrows the selection to this band.
        if (!moved_)
            selectOnly(hot_);
        break;
    case 9:
        if (!moved_ && hot_ != nullptr && altChannel_ >= 0)
            advanceChannel(*hot_, altChannel_);
        break;
    default:
        break;
    }
    // Drags and Alt presses always commit; other states commit only when `setChannel` changed
    // something.
    if (state_ == 8 || state_ == 9 || changed_)
        commit();
    // Back in state 0, further moves only update the hover.
    state_ = 0;
    hot_ = nullptr;
    qDrag_ = false;
    invalidateAll();
}

void EQController::mouseLeft()
{
    wake();
    // A point far outside the display clears every band's highlight and the hovered band and
    // group.
    updateHover({ -1.0e6f, -1.0e6f });
    FrequencySpectrumDisplay::mouseLeft();
}

void EQController::updateHover(const gui::Point& point)
{
    // Handle positions come from the last curve update, so curves are brought up to date before
    // distances are measured.
    updateCurves();
    Curve* nearest = nullptr;
    // The nearest handle within `hoverRadius` gets the full highlight and every other band gets 0;
    // only a change repaints.
    float best = hoverRadius();
    for (auto& b : bands_) {
        if (!b->inUse())
            continue;
        const float d = std::hypot(point.x - b->handle.x, point.y - b->handle.y);
        if (d <= best) {
            best = d;
            nearest = b.get();
        }
    }
    const Curve* onHandle = bandAt(point);
    if (onHandle == nullptr)
        onHandle = qHandleAt(point);
    // The hover group is the group of the band or Q handle under the point, else the group of a
    // result curve within 7 px, else -1.
    const int group = onHandle != nullptr ? onHandle->group : resultCurveAt(point, kCurveNear);
    for (auto& b : bands_) {
        const int target = b.get() == nearest ? 255 : 0;
        if (b->hover != target) {
            b->hover = target;
            invalidateAll();
        }
    }
    if (onHandle != hovered_ || group != hoverGroup_) {
        hovered_ = const_cast<Curve*>(onHandle);
        hoverGroup_ = group;
        hoverChanged(hovered_, group);
    }
    // The readout follows the band under the pointer, else the current band.
    Curve* shown = onHandle != nullptr ? hovered_ : bandFromIndex(currentBand.value());
    valueDisplay_->show(shown != nullptr && shown->inUse() ? shown : nullptr);
}

void EQController::wheelBand(Curve& band, float step, int flags)
{
    const bool fine = (flags & gui::ShiftKey) != 0;
    const bool ctrl = (flags & gui::CtrlKey) != 0;
    // On cut bands the wheel steps the slope by one item per notch, whatever the step size; Ctrl
    // switches to gain or Q instead.
    if (band.isCut() && band.bound(Curve::SlopeChannel) && !ctrl) {
        // Whole steps through the slope items, one per notch.
        AbstractPluginParameter* p = band.parameter(Curve::SlopeChannel);
        const float next = std::round(p->value()) + (step > 0.0f ? 1.0f : -1.0f);
        setChannel(band, Curve::SlopeChannel, next);
        return;
    }
    const float factor = fine ? kFineFactor : 1.0f;
    if (ctrl && band.hasGain()) {
        // Ctrl moves the gain by step × factor in group units, converted through `gainFromValue`.
        setChannel(band, Curve::GainChannel, band.value(Curve::GainChannel) + band.gainFromValue(step * factor));
        return;
    }
    setChannel(band, Curve::QChannel, band.value(Curve::QChannel) + step * kWheelQ * factor);
}

bool EQController::wheelHandler(
    int phase, const gui::Point& point, int flags, const gui::Point& step, const gui::Point& scroll)
{
    wake();
    if (axisBandContains(point))
        return FrequencySpectrumDisplay::wheelHandler(phase, point, flags, step, scroll);
    Curve* b = bandAt(point);
    // Phase 0 asks whether the display takes the gesture: only over a band or during a drag.
    if (phase == 0)
        return b != nullptr || state_ == 8;
    if (phase == 1) {
        // The vertical step is preferred; a purely horizontal wheel uses the horizontal step.
        const float s = std::abs(step.y) > 0.0f ? step.y : step.x;
        if (s == 0.0f)
            return false;
        // During a drag the wheel acts on every selected band in use; otherwise it acts on the
        // band under the pointer.
        if (state_ == 8) {
            for (auto& each : bands_)
                if (each->selected && each->inUse())
                    wheelBand(*each, s, flags);
        } else if (b != nullptr) {
            wheelBand(*b, s, flags);
        }
        wheeling_ = true;
        valueDisplay_->refresh();
        return true;
    }
    // The end of the wheel gesture closes its parameter gestures (unless a drag still runs).
    if (wheeling_ && state_ != 8) {
        wheeling_ = false;
        commit();
    }
    return true;
}

void EQController::propertyChanged(AbstractProperty* property)
{
    if (property == &currentBand) {
        currentBandChanged.fire(this);
        valueDisplay_->show(bandFromIndex(currentBand.value()));
        invalidateAll();
        return;
    }
    // These properties move the device columns or the value mapping, so the next `updateCurves`
    // recomputes the result curves.
    if (property == &minimumFrequency || property == &maximumFrequency || property == &margin
        || property == &displayRange || property == &sampleRate || property == &topInset || property == &bottomReserve)
        curvesDirty_ = true;
    FrequencyGainDisplay::propertyChanged(property);
}

void EQController::resized()
{
    // A new size changes the device columns, so the curves must be recomputed.
    curvesDirty_ = true;
    FrequencyGainDisplay::resized();
}

} // namespace editor
