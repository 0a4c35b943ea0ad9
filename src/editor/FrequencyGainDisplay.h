#pragma once
// A spectrum display with a gain axis: ± the shown range in dB around a centre line that always falls
// on a whole pixel, gain grid lines and labels, the spectrum scale's labels in a column at the left,
// and a display range that may be bound to a list parameter ("Display Range") whose items index a
// table of ranges. The shown range glides to a new display range over 250 ms.
//
//   gain g to y:  Hg = H - 2 margin - gainBottomInset - topInset - bottomReserve,
//                 y = margin + topInset + int((Hg - 1) / 2) / r (r - g)
//
// [UI thread] Every operation.

#include "editor/FrequencySpectrumDisplay.h"
#include "gui/Direction.h"

#include <memory>
#include <vector>

namespace params {
class AbstractPluginParameter;
}

namespace editor {

class FrequencyGainDisplay : public FrequencySpectrumDisplay
{
public:
    static constexpr float kGainColumnWidth = 24.0f;
    static constexpr int kRangeGlideMs = 250;

    explicit FrequencyGainDisplay(gui::UserInterface& ui, gui::Animator* animator = nullptr);
    ~FrequencyGainDisplay() override;

    support::Property<bool> automaticRange { this, true };
    support::Property<bool> scaleLabelsOnlyWithSpectrum { this, true };
    support::Property<float> gainBottomInset { this, 0.0f };
    support::Property<gui::Color> gainLabelColour { this, gui::Color(0, 0, 0, 255) };
    support::Property<float> displayRange { this, 30.0f };
    support::Property<bool> showLabels { this, true };
    support::Property<gui::Alignment> scaleLabelAlignment { this, gui::Alignment::Left };
    support::Property<int> spectrumLabelStep { this, 0 };

    float shownRange() const { return shownRange_; }
    float gainHeight() const;
    float gainY(float db) const;
    float gainAtY(float y) const;
    // The spacing of the gain lines for the shown range (dB).
    int gainLineStep() const;

    // Binds the display range to a list parameter whose item k shows table[k] dB (not owned; null
    // unbinds). Call refreshDisplayRange when the parameter changed.
    void bindDisplayRange(params::AbstractPluginParameter* parameter, std::vector<float> table);
    params::AbstractPluginParameter* displayRangeParameter() const { return rangeParameter_; }
    void refreshDisplayRange();
    // Steps the bound range up when a gain of `db` no longer fits, and back down when it fits again.
    void fitRange(float db);
    // A press on the display or a release forgets the ranges stepped through.
    void clearRangeHistory() { rangeHistory_.clear(); }

    // The texts of the gain labels and of the scale column, as last built (for tests).
    const std::vector<std::string>& gainLabelTexts();

    void paint(gui::Canvas& canvas) override;
    void propertyChanged(support::AbstractProperty* property) override;
    void resized() override;

protected:
    bool animateExtras(float elapsedMs) override;
    void paintGainGrid(gui::Canvas& canvas);
    void paintLabelColumns(gui::Canvas& canvas, int gainAlpha, int scaleAlpha);

private:
    struct Label
    {
        std::unique_ptr<gui::Text> text;
        float y = 0.0f;
        bool scale = false; // in the scale column
        bool alignLeft = false;
    };
    void rebuildLabels();
    Label& labelAt(size_t index);

    float shownRange_ = 30.0f;
    float glideFrom_ = 30.0f;
    float glideMs_ = 0.0f;
    float labelsRange_ = -1.0f;
    float labelsHeight_ = -1.0f;
    bool labelsStale_ = true;
    std::vector<Label> labels_;
    size_t labelCount_ = 0;
    std::vector<std::string> gainTexts_;
    params::AbstractPluginParameter* rangeParameter_ = nullptr;
    std::vector<float> rangeTable_;
    std::vector<float> rangeHistory_;
    bool stepPending_ = false;
};

} // namespace editor
