#pragma once
// The A/B comparison button: its first text segment ("A/B" or the like) is drawn in two parts split
// after character (2 - state), the active letter's part at the label colour's alpha and the other
// at 90/255 of it. A disabled button draws its segments as plain labels.
//
// [UI thread] Every operation.

#include "gui/Button.h"

#include <memory>

namespace gui {

class ABButton : public Button
{
public:
    static constexpr int kDimAlpha = 0x5a;

    ABButton(UserInterface& ui, Style* style = nullptr, Animator* animator = nullptr);
    ~ABButton() override;

    // 0: A is active, 1: B is active.
    support::Property<int> state { this, 0 };

    void drawLabels(Canvas& canvas, const Point& shift) override;
    void propertyChanged(support::AbstractProperty* property) override;

private:
    std::unique_ptr<Text> first_, second_;
};

} // namespace gui
