/*
 * Shows and hides a panel from a button under three behaviours, and forwards presses, drags and
 * wheel turns on item rectangles to the item controls. open and close set the panel's opacity
 * directly or through fade; in Modal they also move the panel onto a ModalBackground over the root
 * and back to panelHome_. Hover opening and closing share one timer, and onTimer carries out the
 * action stored in pending_; pinned_ and the hover flags keep a pending close from running.
 * Handlers that fire events or call other controls hold lifeToken() and return at once once it
 * reads false. Backgrounds taken down by close wait in doomed_ and are deleted later from a posted
 * notification.
 */
#include "gui/PopupButton.h"

#include "gui/ModifierActions.h"
#include "gui/RootControl.h"
#include "gui/Timer.h"
#include "gui/UserInterface.h"

#include <algorithm>
#include <cmath>

using support::AbstractProperty;
using support::NotifyEvent;

namespace gui {

namespace {
// Notification code posted by close and handled in componentNotification to delete retired modal
// backgrounds.
constexpr int kDeleteBackgrounds = 1;
}

PopupButton::ModalBackground::ModalBackground(UserInterface& ui, PopupButton& owner)
    : Control(ui)
    , owner_(owner)
{
}

int PopupButton::ModalBackground::hitAlpha(const Point& point)
{
    // Hit everywhere except over the panel (the panel, its child, takes those points).
    return 255;
}

void PopupButton::ModalBackground::mouseDown(int button, const Point& point, int flags)
{
    // Passes the press on in root coordinates, because the owner dispatches it again through the
    // root control.
    owner_.backgroundPressed(button, toRoot(point), flags);
}

PopupButton::PopupButton(UserInterface& ui, Style* style, Animator* animator)
    : Button(ui, style, animator)
    , timer_(ui.createTimer())
{
    // The same timer serves both the delayed open and the delayed close; pending_ tells them
    // apart.
    timer_->interval = kHoverDelayMs;
    timer_->fired.setHandler(NotifyEvent::handler(this, &PopupButton::onTimer));
    // Set here, and set again in propertyChanged whenever popupBehavior changes.
    toggles = true;
}

PopupButton::~PopupButton()
{
    // Stopped first, so that no pending open or close runs during destruction.
    timer_->stop();
    if (panel_ != nullptr) {
        panel_->onMouseEntered.removeHandler(*NotifyEvent::handler(this, &PopupButton::panelEntered));
        panel_->onMouseLeft.removeHandler(*NotifyEvent::handler(this, &PopupButton::panelLeft));
        // A panel still shown modally goes back to its home parent before the background that
        // holds it is deleted below.
        if (background_ != nullptr && panel_->parentControl() == background_)
            panel_->parent = panelHome_;
        panel_->stopObserving(this);
    }
    // Items already forgotten are null and are skipped.
    for (Item& it : items_)
        if (it.control != nullptr)
            it.control->stopObserving(this);
    delete background_;
    // These are backgrounds retired by close whose posted deletion has not run yet.
    for (ModalBackground* b : doomed_)
        delete b;
}

void PopupButton::setPanel(Control* panel)
{
    // The old panel's handlers and observation are removed so it can no longer call back into this
    // button.
    if (panel_ != nullptr) {
        panel_->onMouseEntered.removeHandler(*NotifyEvent::handler(this, &PopupButton::panelEntered));
        panel_->onMouseLeft.removeHandler(*NotifyEvent::handler(this, &PopupButton::panelLeft));
        panel_->stopObserving(this);
    }
    panel_ = panel;
    if (panel_ != nullptr) {
        // A new panel starts hidden; open and close show and hide it through its opacity.
        panel_->opacity = 0;
        panel_->observe(this);
        // Observation runs both ways, as it does for items, so a destroyed panel reaches
        // removeObserver, which forgets it.
        observe(panel_);
        panel_->onMouseEntered.addHandler(NotifyEvent::handler(this, &PopupButton::panelEntered));
        panel_->onMouseLeft.addHandler(NotifyEvent::handler(this, &PopupButton::panelLeft));
    }
}

void PopupButton::addItem(Control& control, const Rect& rect)
{
    // The rectangle is in the button's coordinates. itemAt searches in the order items were added,
    // so where rectangles overlap the first one added wins.
    items_.push_back({ &control, rect });
    control.observe(this);
    observe(&control);
}

void PopupButton::removeObserver(Component* observer)
{
    // A panel that goes away also ends the open state, but without firing closed.
    if (observer == panel_) {
        panel_ = nullptr;
        open_ = false;
    }
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].control == observer) {
            // The slot is nulled rather than erased, so the indices held in pressedItem_ and
            // wheelItem_ for other items stay valid.
            items_[i].control = nullptr;
            if (pressedItem_ == int(i)) {
                pressedItem_ = -1;
                itemState_ = 0;
            }
            if (wheelItem_ == int(i))
                wheelItem_ = -1;
        }
    stopObserving(observer);
    Button::removeObserver(observer);
}

void PopupButton::open()
{
    // Any pending hover action is cancelled, even when the panel is already open or missing.
    timer_->stop();
    pending_ = NoAction;
    if (open_ || panel_ == nullptr)
        return;
    open_ = true;
    // With a root control, a background as large as the root is created and the panel is moved
    // onto it at the same root position; without one, the panel is only made opaque where it is.
    if (popupBehavior == Modal) {
        if (RootControl* r = userInterface().rootControl()) {
            background_ = new ModalBackground(userInterface(), *this);
            background_->setFrame(r->bounds());
            background_->anchors = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom;
            background_->parent = r;
            panelHome_ = panel_->parentControl();
            // The position is converted to root coordinates because the panel's new parent, the
            // background, covers the root.
            const Point at = panel_->parentControl() != nullptr ? panel_->parentControl()->toRoot(panel_->position())
                                                                : panel_->position();
            panel_->parent = background_;
            panel_->setPosition(at);
        }
        panel_->opacity = 255;
    } else {
        // The other behaviours fade the panel in through the animator instead of setting its
        // opacity.
        fade(animator, *panel_, 255, 0);
    }
    // Hover keeps the button highlighted while the panel is open; close clears this.
    if (popupBehavior == Hover)
        highlighted = true;
    opened.fire(this);
}

void PopupButton::close()
{
    timer_->stop();
    pending_ = NoAction;
    if (!open_)
        return;
    open_ = false;
    if (panel_ != nullptr) {
        if (background_ != nullptr) {
            // The root position is taken before the panel is moved back, so it stays in the same
            // place on screen under panelHome_.
            const Point at = panel_->toRoot({ 0, 0 });
            panel_->opacity = 0;
            panel_->parent = panelHome_;
            if (panelHome_ != nullptr)
                panel_->setPosition(panelHome_->fromRoot(at));
        } else {
            fade(animator, *panel_, 0, 0);
        }
    }
    // The background is hidden now but deleted only when the posted notification arrives, because
    // close can run from inside the background's own mouseDown, through backgroundPressed.
    if (background_ != nullptr) {
        background_->visible = false;
        doomed_.push_back(background_);
        background_ = nullptr;
        userInterface().postEvent(this, kDeleteBackgrounds);
    }
    highlighted = false;
    // syncing_ stops this reset of selected from running the open, close and pin logic in
    // propertyChanged again.
    syncing_ = true;
    selected = false;
    pinned_ = false;
    syncing_ = false;
    closed.fire(this);
}

void PopupButton::componentNotification(int code)
{
    // Deletes the backgrounds retired by close, outside the event in which they were retired.
    if (code == kDeleteBackgrounds) {
        for (ModalBackground* b : doomed_)
            delete b;
        doomed_.clear();
    }
    Button::componentNotification(code);
}

void PopupButton::startTimer(int action)
{
    pending_ = action;
    timer_->stop();
    timer_->start();
}

void PopupButton::onTimer()
{
    timer_->stop();
    if (userInterface().inQuietPeriod()) {
        timer_->start(); // neither open nor close until the quiet period is over
        return;
    }
    // The action is read and cleared before it is carried out, so open and close find no stale
    // action.
    const int action = pending_;
    pending_ = NoAction;
    // A close waits while the panel is pinned or the pointer is on the button or the panel, so
    // moving from the button to the panel within the delay keeps the panel open.
    if (action == OpenAction)
        open();
    else if (action == CloseAction && !pinned_ && !hoveringButton_ && !hoveringPanel_)
        close();
}

void PopupButton::panelEntered()
{
    hoveringPanel_ = true;
    // Entering the panel opens it at once, with no delay; open also stops the timer, which cancels
    // any pending close.
    if (popupBehavior == Hover && !userInterface().inQuietPeriod())
        open();
}

void PopupButton::panelLeft()
{
    hoveringPanel_ = false;
    // Leaving the panel starts a delayed close, which onTimer skips if the pointer is back on the
    // button or panel by then.
    if (popupBehavior == Hover && open_ && !pinned_)
        startTimer(CloseAction);
}

void PopupButton::mouseEntered()
{
    hoveringButton_ = true;
    // Hover is ignored while the panel is pinned. Over an open panel, any pending close is
    // cancelled; otherwise the open is delayed by kHoverDelayMs.
    if (popupBehavior == Hover && !pinned_) {
        if (open_)
            timer_->stop(), pending_ = NoAction;
        else
            startTimer(OpenAction);
    }
    Button::mouseEntered();
}

void PopupButton::mouseLeft()
{
    hoveringButton_ = false;
    if (popupBehavior == Hover && !pinned_) {
        // Leaving the button of an open panel schedules a close; leaving before the delayed open
        // has fired cancels that open.
        if (open_)
            startTimer(CloseAction);
        else {
            timer_->stop();
            pending_ = NoAction;
        }
    }
    Button::mouseLeft();
}

Rect PopupButton::hitBounds()
{
    Rect r = Button::hitBounds();
    // The margin moves the top of the hit area down: with a margin of 6 and bounds starting at 0,
    // points with y below 6 miss.
    if (topHitMargin > 0)
        r.top = std::max(r.top, float(topHitMargin.value()));
    // A hit area cut away entirely becomes the empty rectangle.
    return r.isEmpty() ? Rect() : r;
}

int PopupButton::itemAt(const Point& p) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].control != nullptr && items_[i].rect.contains(p))
            return int(i);
    return -1;
}

Point PopupButton::itemCentre(int index) const
{
    const Control* c = items_[std::size_t(index)].control;
    // Forwarded events use the item's centre as the press point, so the gesture acts on the item
    // as if it began in its middle.
    return { c->width() / 2, c->height() / 2 };
}

void PopupButton::mouseDown(int button, const Point& point, int flags)
{
    const std::shared_ptr<bool> life = lifeToken();
    // A double-click only sets selected, which opens or pins the panel through propertyChanged,
    // and skips any item forwarding.
    if (button == LeftButton && (flags & DoubleClickFlag) && doubleClickEnabled) {
        selected = true;
        Button::mouseDown(button, point, flags);
        return;
    }
    if (button == LeftButton) {
        pressPoint_ = point;
        pressedItem_ = itemAt(point);
        // State 1 means an item was hit but nothing is forwarded until a drag passes
        // kDragThreshold.
        itemState_ = pressedItem_ >= 0 ? 1 : 0;
        if (pressedItem_ >= 0) {
            open();
            if (!*life)
                return;
            // With the reset-to-default modifier the press is forwarded at once, so the item
            // receives the modified press itself.
            if (ModifierActions::of(flags) == ModifierActions::ResetToDefault) {
                Control* item = items_[std::size_t(pressedItem_)].control;
                item->mouseEntered();
                item->mouseDown(LeftButton, itemCentre(pressedItem_), flags);
                itemState_ = 2;
            }
        }
    }
    Button::mouseDown(button, point, flags);
}

void PopupButton::mouseMoved(const Point& point, int flags)
{
    const std::shared_ptr<bool> life = lifeToken();
    Button::mouseMoved(point, flags);
    if (!*life || pressedItem_ < 0)
        return;
    Control* item = items_[std::size_t(pressedItem_)].control;
    if (item == nullptr)
        return;
    const Point d = point - pressPoint_;
    // A move of more than 4 pixels on either axis starts forwarding: from (10,10) to (15,11), d.x
    // is 5, so the item is entered and pressed at its centre with any double-click flag removed.
    if (itemState_ == 1 && (std::abs(d.x) > kDragThreshold || std::abs(d.y) > kDragThreshold)) {
        itemState_ = 2;
        item->mouseEntered();
        item->mouseDown(LeftButton, itemCentre(pressedItem_), flags & ~DoubleClickFlag);
    }
    // The item sees the pointer at its centre plus the drag offset, so motion over the button maps
    // one-to-one onto the item.
    if (itemState_ == 2 && items_[std::size_t(pressedItem_)].control != nullptr)
        item->mouseMoved(itemCentre(pressedItem_) + d, flags);
}

void PopupButton::mouseUp(int button, const Point& point, int flags)
{
    const std::shared_ptr<bool> life = lifeToken();
    // The press state is cleared before forwarding, so re-entrant events see no pressed item.
    if (button == LeftButton && pressedItem_ >= 0) {
        const int index = pressedItem_;
        const bool forwarded = itemState_ == 2;
        pressedItem_ = -1;
        itemState_ = 0;
        Control* item = items_[std::size_t(index)].control;
        if (forwarded && item != nullptr) {
            // The release uses the same offset from the item's centre as the moves did.
            item->mouseUp(LeftButton, itemCentre(index) + (point - pressPoint_), flags);
            if (!*life)
                return;
            // mouseLeft is sent only if the item was not forgotten during its own mouseUp.
            if (items_[std::size_t(index)].control != nullptr)
                item->mouseLeft();
        }
        if (forwarded) {
            // A drag adjusted the item: no click, no toggling of the panel.
            Button::mouseUp(button, { -1, -1 }, flags);
            // In Hover, a drag that ends off the button closes an unpinned panel, just as leaving
            // the button would.
            if (*life && popupBehavior == Hover && !pinned_ && !hits(point))
                close();
            return;
        }
    }
    Button::mouseUp(button, point, flags);
    if (!*life)
        return;
    // In Modal, a release outside both the button and the panel closes the panel; the point is
    // tested against the panel after conversion through root coordinates.
    if (button == LeftButton && popupBehavior == Modal && open_ && !hits(point)) {
        const bool overPanel = panel_ != nullptr && panel_->bounds().contains(panel_->fromRoot(toRoot(point)));
        if (!overPanel)
            close();
    }
}

bool PopupButton::wheel(int kind, int phase, const Point& point, int flags, const Point& step, const Point& scroll)
{
    // While a press on an item is under way, wheel events go to the button as usual.
    if (pressedItem_ >= 0 && itemState_ != 0)
        return Button::wheel(kind, phase, point, flags, step, scroll);
    // The item is chosen at the start of a wheel gesture (phase 0) and kept for later phases, so
    // the gesture stays on one item even if the pointer moves off its rectangle.
    if (phase == 0)
        wheelItem_ = itemAt(point);
    if (wheelItem_ >= 0) {
        Control* item = items_[std::size_t(wheelItem_)].control;
        if (item == nullptr)
            return false;
        if (phase == 0)
            item->mouseEntered();
        const bool handled = item->wheel(kind, phase, itemCentre(wheelItem_), flags, step, scroll);
        // Phase 2 ends the gesture: the item is left and the choice cleared.
        if (phase == 2) {
            if (items_[std::size_t(wheelItem_)].control != nullptr)
                item->mouseLeft();
            wheelItem_ = -1;
        }
        // The end phase is reported as handled even when the item did not handle it.
        return handled || phase == 2;
    }
    return Button::wheel(kind, phase, point, flags, step, scroll);
}

void PopupButton::backgroundPressed(int button, const Point& rootPoint, int flags)
{
    const std::shared_ptr<bool> life = lifeToken();
    // The panel closes first. The button is then released at a point off itself, so no click
    // results; capture is dropped, and the press is dispatched again at the root, where it reaches
    // whatever is now under the hidden background.
    close();
    if (!*life)
        return;
    Button::mouseUp(LeftButton, { -1, -1 }, 0);
    if (!*life)
        return;
    if (RootControl* r = userInterface().rootControl()) {
        r->setCapture(nullptr);
        r->dispatchPress(button, rootPoint, flags);
    }
}

void PopupButton::propertyChanged(AbstractProperty* property)
{
    Button::propertyChanged(property);
    // In Hover, selected pins or unpins the panel; unpinning does not close it. In the other
    // behaviours, selected opens or closes the panel.
    if (property == &selected && !syncing_) {
        if (popupBehavior == Hover) {
            pinned_ = selected;
            if (pinned_)
                open();
        } else if (selected) {
            open();
        } else {
            close();
        }
    } else if (property == &popupBehavior) {
        toggles = true;
    }
}

} // namespace gui
