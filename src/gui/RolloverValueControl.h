#pragma once
// A value control with a hover highlight: the rollover is on while the control is hovered or
// `highlighted`, and fades (RolloverManager). Knobs and buttons build on it.
//
// [UI thread] Every operation.

#include "gui/RolloverManager.h"
#include "gui/ValueControl.h"

namespace gui {

class RolloverValueControl : public ValueControl
{
public:
    explicit RolloverValueControl(UserInterface& ui, Animator* animator = nullptr);

    support::Property<bool> highlighted { this, false };
    support::Property<int> idleAlpha { this, 255 };

    bool hovered() const { return hovered_; }
    RolloverManager& rollover() { return rollover_; }

    void mouseEntered() override;
    void mouseLeft() override;
    void propertyChanged(support::AbstractProperty* property) override;

protected:
    void setHovered(bool hovered);
    void updateRollover() { rollover_.setTarget(hovered_ || highlighted, animator); }

private:
    bool hovered_ = false;
    RolloverManager rollover_;
};

} // namespace gui
