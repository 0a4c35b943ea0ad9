#pragma once
// Layout information of a child of a ControlBar that may stretch: its current length along the bar,
// the bounds of that length and its share (weight) of the free space. A FlexibleControl keeps `size`
// equal to its own width (height in a vertical bar) whenever it is resized; spacers are plain
// FlexibleControls. Changing its bounds or weight lays its bar out again.
//
// [UI thread] Every operation.

#include "gui/Control.h"
#include "support/Property.h"

namespace gui {

class FlexibleInfo
{
public:
    explicit FlexibleInfo(support::PropertyOwner* owner)
        : maxSize(owner, 0.0f)
        , minSize(owner, 0.0f)
        , size(owner, 0.0f)
        , weight(owner, 1.0f)
    {
    }
    virtual ~FlexibleInfo() = default;

    bool collapsed = false; // left out of the layout (no notification)
    support::Property<float> maxSize; // 0: none
    support::Property<float> minSize;
    support::Property<float> size; // the current length along the bar
    support::Property<float> weight;
};

class FlexibleControl : public Control, public FlexibleInfo
{
public:
    explicit FlexibleControl(UserInterface& ui, bool vertical = false)
        : Control(ui)
        , FlexibleInfo(this)
        , vertical_(vertical)
    {
    }
    void setVertical(bool vertical)
    {
        vertical_ = vertical;
        resized();
    }
    void resized() override
    {
        FlexibleInfo::size = vertical_ ? height() : width();
        Control::resized();
    }
    // New bounds or a new weight change the bar's layout as much as a new frame does: a spacer set up
    // after it joined its bar must not keep the share it got with its defaults.
    void propertyChanged(support::AbstractProperty* property) override
    {
        Control::propertyChanged(property);
        if (property == &maxSize || property == &minSize || property == &weight)
            if (Control* bar = parentControl())
                bar->relationChanged(this, FrameChanged);
    }

private:
    bool vertical_;
};

} // namespace gui
