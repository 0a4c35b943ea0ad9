#pragma once
// A row (or column) of child controls laid out with a margin, spacing that may grow up to maxSpacing,
// alignment along the bar, placement across it, and FlexibleControls that share the free space by
// weight within their minimum and maximum sizes. Any change that matters (children added, removed,
// shown, hidden or resized, a layout property, the bar's own size unless it sizes to its content) marks
// the layout pending; it runs at the bar's next updated notification unless suspended, then `laidOut`
// fires.
//
// [UI thread] Every operation. A bar does not own its children (as any control).

#include "gui/Animation.h"
#include "gui/Direction.h"
#include "support/UpdatedObject.h"

namespace gui {

class ControlBar : public AnimatedControl
{
public:
    explicit ControlBar(UserInterface& ui, Animator* animator = nullptr);

    support::Property<Alignment> alignment { this, Alignment::Center };
    support::Property<int> reserved { this, 3 }; // kept for stored layouts; no effect
    support::Property<bool> sizeToContent { this, false };
    support::Property<Layout> layout { this, Layout::Center };
    support::Property<float> margin { this, 0.0f };
    support::Property<float> maxSpacing { this, 0.0f };
    support::Property<float> verticalLength { this, 0.0f };
    support::Property<float> horizontalLength { this, 0.0f };
    support::Property<Orientation> orientation { this, Orientation::Horizontal };
    support::Property<float> spacing { this, 0.0f };

    support::NotifyEvent laidOut;

    // Runs a pending layout now (also called by the updated notification).
    void layoutNow();

    void propertyChanged(support::AbstractProperty* property) override;
    void relationChanged(Control* control, int code) override;
    void resized() override;

private:
    void markPending();

    bool layingOut_ = false;
    support::NotifyEvent pendingEvent_;
};

} // namespace gui
