#pragma once
// A label of one segment: the common case of gui::MultiLabel.

#include "gui/MultiLabel.h"

namespace gui {

class Label : public MultiLabel
{
public:
    explicit Label(UserInterface& ui, Animator* animator = nullptr)
        : MultiLabel(ui, 1, animator)
    {
    }
};

} // namespace gui
