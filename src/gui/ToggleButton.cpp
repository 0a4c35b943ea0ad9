/*
 * Keeps a toggle button's `selected` state, its integer value and a radio group of partner buttons
 * in step. syncFromValue derives every selection from the value. A user change of `selected` or a
 * partner click writes the value instead, and syncing_ stops selections set by the sync from being
 * read back as user changes. Partners are observed both ways, so a destroyed partner leaves the
 * group through removeObserver.
 */
#include "gui/ToggleButton.h"

#include <algorithm>

using support::AbstractProperty;
using support::NotifyEvent;

namespace gui {

ToggleButton::ToggleButton(UserInterface& ui, Style* style, Animator* animator)
    : Button(ui, style, animator)
{
    toggles = true;
    maximum = 1;
    syncFromValue();
}

ToggleButton::~ToggleButton()
{
    for (Button* p : partners_) {
        // Undoes each hook made by addRadioPartner, so a partner outliving this button keeps no
        // handler or observer pointing at it.
        p->onClicked.removeHandler(*NotifyEvent::handler(this, &ToggleButton::partnerClicked));
        p->stopObserving(this);
        stopObserving(p);
    }
}

void ToggleButton::addRadioPartner(Button& partner)
{
    // A partner added twice is ignored, keeping each partner's index, and so its value, stable.
    if (std::find(partners_.begin(), partners_.end(), &partner) != partners_.end())
        return;
    partners_.push_back(&partner);
    partner.onClicked.addHandler(NotifyEvent::handler(this, &ToggleButton::partnerClicked));
    partner.observe(this); // a destroyed partner tells us
    observe(&partner);
    partner.visible = visible.value();
    partner.helpText = helpText.value();
    partner.opacity = opacity.value();
    syncFromValue();
}

void ToggleButton::removeObserver(Component* observer)
{
    // A removed partner shifts the later partners down one index, so their values move down by one
    // too.
    partners_.erase(std::remove(partners_.begin(), partners_.end(), observer), partners_.end());
    stopObserving(observer);
    Button::removeObserver(observer);
}

void ToggleButton::partnerClicked(void* sender)
{
    for (std::size_t i = 0; i < partners_.size(); ++i)
        if (static_cast<Control*>(partners_[i]) == static_cast<Control*>(static_cast<Button*>(sender))) {
            setValueDirect(minimum + int(i));
            return;
        }
}

void ToggleButton::syncFromValue()
{
    syncing_ = true;
    const int on = onValue;
    // For example, onValue 3 makes any positive value selected, while onValue 0 needs exactly 0.
    selected = on == 0 || on == 1 ? value == on : value > 0;
    for (std::size_t i = 0; i < partners_.size(); ++i)
        partners_[i]->selected = int(i) == value - minimum;
    syncing_ = false;
}

void ToggleButton::propertyChanged(AbstractProperty* property)
{
    if (property == &selected && !syncing_) {
        const int on = onValue;
        const int target = selected ? on : (on >= 2 ? 0 : 1 - on);
        // The base sees this change before the value moves; the early return keeps it from being
        // told twice.
        Button::propertyChanged(property);
        setValueDirect(target);
        syncFromValue();
        return;
    }
    if (property == &value || property == &onValue || property == &minimum)
        syncFromValue();
    if (property == &visible || property == &helpText || property == &opacity) {
        for (Button* p : partners_) {
            p->visible = visible.value();
            p->helpText = helpText.value();
            // A partner's opacity follows only while it still equals the last mirrored opacity, so
            // a partner given its own opacity keeps it.
            if (property == &opacity && p->opacity == partnerOpacity_)
                p->opacity = opacity.value();
        }
        partnerOpacity_ = opacity;
    }
    Button::propertyChanged(property);
}

} // namespace gui
