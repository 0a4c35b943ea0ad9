/*
 * Draws the button's label in two separately styled parts, so one letter can be dimmed while the
 * other stays at the label's alpha. The constructor asks the platform for two texts. drawLabels
 * restyles them from label 0 on every draw, and a state change repaints.
 */
#include "gui/ABButton.h"

#include "gui/UserInterface.h"

#include <algorithm>

using support::AbstractProperty;

namespace gui {

ABButton::ABButton(UserInterface& ui, Style* style, Animator* animator)
    : Button(ui, style, animator)
    , first_(ui.platform().newText(ui))
    , second_(ui.platform().newText(ui))
{
}

ABButton::~ABButton() = default;

void ABButton::drawLabels(Canvas& canvas, const Point& shift)
{
    Text* whole = label(0);
    // Falls back to plain labels when disabled, when there is no label, or when the platform gave
    // no text objects.
    if (!enabled || whole == nullptr || !first_ || !second_) {
        Button::drawLabels(canvas, shift);
        return;
    }
    const std::string t = whole->text;
    // Splits after 2 - state characters, with state clamped to 0..1 and capped at the text length.
    // State 0 on "A/B" gives "A/" and "B"; state 1 gives "A" and "/B".
    const std::size_t split = std::min(t.size(), std::size_t(2 - std::clamp(state.value(), 0, 1)));
    first_->copyStyle(*whole);
    first_->text = t.substr(0, split);
    second_->copyStyle(*whole);
    second_->text = t.substr(split);
    const int full = whole->textColor.value().alpha;
    // For example, full 255 with kDimAlpha 90 gives dim 90.
    const int dim = full * kDimAlpha / 255;
    // State 0: the first part ("A/") is active; state 1: the second ("B").
    first_->textColor = whole->textColor.value().withAlpha(std::uint8_t(state == 0 ? full : dim));
    second_->textColor = whole->textColor.value().withAlpha(std::uint8_t(state == 0 ? dim : full));
    const float w = first_->width() + second_->width();
    // Both parts are placed as one label of their total width, each centred vertically on the
    // origin's y.
    const Point origin = labelOrigin(w, shift);
    const float x = origin.x;
    const float middle = origin.y;
    const std::uint8_t a = blendedAlpha(labelAlpha);
    first_->draw(canvas, x, middle - first_->height() * 0.5f, a);
    second_->draw(canvas, x + first_->width(), middle - second_->height() * 0.5f, a);
}

void ABButton::propertyChanged(AbstractProperty* property)
{
    if (property == &state)
        invalidateAll();
    Button::propertyChanged(property);
}

} // namespace gui
