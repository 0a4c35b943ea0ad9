/*
 * Keeps the rollover target in step with pointer hover and the highlighted property, and repaints
 * when the level or idleAlpha changes.
 */
#include "gui/RolloverValueControl.h"

using support::AbstractProperty;

namespace gui {

RolloverValueControl::RolloverValueControl(UserInterface& ui, Animator* animator)
    : ValueControl(ui, animator)
    , rollover_(*this)
{
}

void RolloverValueControl::setHovered(bool hovered)
{
    // hovered_ is set before updateRollover, which combines it with highlighted.
    hovered_ = hovered;
    updateRollover();
}

void RolloverValueControl::mouseEntered()
{
    setHovered(true);
    ValueControl::mouseEntered();
}

void RolloverValueControl::mouseLeft()
{
    setHovered(false);
    ValueControl::mouseLeft();
}

void RolloverValueControl::propertyChanged(AbstractProperty* property)
{
    // A change to highlighted moves the rollover target, while a change to the level or to
    // idleAlpha only repaints. Every property is then passed on to the base class.
    if (property == &highlighted)
        updateRollover();
    else if (property == &rollover_.level || property == &idleAlpha)
        invalidateAll();
    ValueControl::propertyChanged(property);
}

} // namespace gui
