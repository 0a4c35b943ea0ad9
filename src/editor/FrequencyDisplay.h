#pragma once
// A plot with a logarithmic frequency axis: frequencies are octaves above 1 Hz (log2 of hertz), the
// plot keeps `margin` free on every side and `rightExtra` more at the right, and vertical grid lines
// stand at 10, 20, ... 90 Hz and their decades.
//
//   plot width  Wp = W - 2 margin - rightExtra - 1
//   x(f)        = margin + (f - min) Wp / (max - min)
//
// [UI thread] Every operation.

#include "gui/Animation.h"
#include "support/LimitedProperty.h"

#include <span>
#include <vector>

namespace editor {

class FrequencyDisplay : public gui::AnimatedControl
{
public:
    static constexpr float kTenHz = 3.321928f;
    static constexpr float kThirtyKiloHz = 14.872674f;

    explicit FrequencyDisplay(gui::UserInterface& ui, gui::Animator* animator = nullptr);

    support::Property<float> margin { this, 0.0f };
    support::Property<float> rightExtra { this, 0.0f };
    support::Property<float> gridBottom { this, 0.0f };
    support::Property<gui::Color> gridColour { this, gui::Color(128, 128, 128, 128) };
    support::LimitedProperty<float> maximumFrequency { this, 0.0f, 17.0f, 16.2064f };
    support::LimitedProperty<float> minimumFrequency { this, 0.0f, 17.0f, 2.2666f };

    float plotWidth() const;
    // Octaves above 1 Hz at a logical x, and back.
    float xOfFrequency(float octaves) const;
    float frequencyAtX(float x) const;

    // The frequencies of the vertical grid lines (hertz) for the current width.
    std::span<const double> gridFrequencies() const;

    // Components told when the margin or the range changes (not owned).
    void attach(gui::Control* control) { attached_.push_back(control); }

    void paint(gui::Canvas& canvas) override;
    void propertyChanged(support::AbstractProperty* property) override;

protected:
    // The margin or the frequency range changed.
    virtual void axisChanged();

private:
    std::vector<gui::Control*> attached_;
};

} // namespace editor
