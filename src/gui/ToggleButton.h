#pragma once
// A button that maps on and off to its value: selected is (value == onValue) when onValue is 0 or 1,
// else (value > 0); the user turning it on sets onValue, off sets 1 - onValue (0 when onValue is 2 or
// more). It can also drive a radio group of partner buttons bound to its value: clicking partner i
// sets the value to minimum + i, and partner i is selected when i == value - minimum.
//
// [UI thread] Every operation. Partners are not owned; a destroyed partner leaves the group.

#include "gui/Button.h"

#include <vector>

namespace gui {

class ToggleButton : public Button
{
public:
    ToggleButton(UserInterface& ui, Style* style = nullptr, Animator* animator = nullptr);
    ~ToggleButton() override;

    support::Property<int> onValue { this, 1 };

    void addRadioPartner(Button& partner);
    const std::vector<Button*>& radioPartners() const { return partners_; }

    void propertyChanged(support::AbstractProperty* property) override;
    void removeObserver(Component* observer) override;

private:
    void syncFromValue();
    void partnerClicked(void* sender);

    std::vector<Button*> partners_;
    bool syncing_ = false;
    int partnerOpacity_ = 255;
};

} // namespace gui
