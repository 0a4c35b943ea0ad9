#pragma once
// The product's editor: the maker's frame (DrovanellPluginInterface) with the row of seven macro
// knobs around the Space knob, the Lock Mix button and the space icons, the Space time labels, the
// reverb display area, and the bottom bar's Predelay and Output hover panels and Analyzer selector.
// Every control is bound to its parameter through the control change manager and shows the
// parameter's help text.
//
// [main-thread] Every operation.

#include "analysis/RealTimeFrequencyAnalyzer.h"
#include "editor/DrovanellPluginInterface.h"
#include "editor/ReverbDisplay.h"
#include "gui/Knob.h"

#include <array>
#include <memory>

namespace gui {
class Bitmap;
class Image;
class ImageSelectButton;
class Label;
class PopupButton;
class SelectButton;
class Shape;
class ToggleButton;
} // namespace gui

namespace core {
class VeroPlugin;
}

namespace editor {

class VeroInterface : public DrovanellPluginInterface
{
public:
    // Knob row slots, left to right.
    enum Slot : int
    {
        BrightnessSlot,
        CharacterSlot,
        DistanceSlot,
        SpaceSlot,
        DecayRateSlot,
        StereoWidthSlot,
        MixSlot,
        SlotCount,
    };
    static constexpr int kSlotParameters[SlotCount] = { 2, 3, 4, 0, 1, 5, 6 };
    static constexpr float kKnobX[SlotCount] = { 1, 111, 221, 337, 511, 621, 731 };
    static constexpr float kKnobTop[SlotCount] = { 61, 61, 61, 49, 50, 50, 50 };
    // Where each knob's column starts in the row; a column ends where the next begins, the last at the
    // row's width.
    static constexpr float kColumnX[SlotCount] = { 0, 91, 201, 317, 491, 601, 711 };
    static constexpr float kRowWidth = 850.0f;
    static constexpr float kRowHeight = 201.0f;

    // One knob's column of the knob row. It holds the knob and paints its own columns of the captions
    // image ("ControlsLabels.png"). As the row rises in a low editor (by up to 20 pixels), the column
    // keeps its parts apart: the knob sits 0.6 of the rise lower in the row (the Space knob 0.3), and
    // the captions are drawn in horizontal strips that sit lower by their own shares, so that each
    // caption keeps its distance to its knob and nothing is cut off.
    class KnobLabel : public gui::Control
    {
    public:
        // A horizontal strip of the captions image: its source rows and how far it sits lower in the
        // column for a rise of the row.
        struct Strip
        {
            float top = 0, bottom = 0;
            float share = 0; // of the rise
        };
        static constexpr int kMaxStrips = 4;

        KnobLabel(gui::UserInterface& ui, gui::Bitmap* captions, int slot);

        void setKnob(gui::Knob& knob);
        // How far the row stands above its place in an editor 500 pixels high (0 to 20).
        void setRise(float rise);
        float rise() const { return rise_; }
        int stripCount() const { return stripCount_; }
        const Strip& strip(int i) const { return strips_[std::size_t(i)]; }
        // How far strip `i` is drawn below its source rows at the current rise (whole pixels).
        float stripOffset(int i) const;
        // How far the knob sits below its place at no rise.
        float knobOffset() const;
        gui::Bitmap* captions() const { return captions_; }

        void paint(gui::Canvas& canvas) override;

    private:
        gui::Bitmap* captions_;
        int slot_;
        float rise_ = 0.0f;
        gui::Knob* knob_ = nullptr;
        std::array<Strip, kMaxStrips> strips_ {};
        int stripCount_ = 0;
    };

    // The band panel: the current band's value lines over "EQParameterDisplay.png" with the border of
    // its EQ, and a row of its enable button, shape menu, slope menu (cut shapes) and delete button,
    // bound to the current band's parameters. It stands beside the band's handle.
    class VeroParameterValueDisplay : public ReverbDisplay::ReverbParameterValueDisplay
    {
    public:
        static constexpr float kMinWidth = 100.0f;
        static constexpr float kMinHeight = 48.0f;
        static constexpr float kPad = 6.0f;
        static constexpr float kButton = 22.0f;
        static constexpr float kGap = 3.0f;

        VeroParameterValueDisplay(gui::UserInterface& ui, VeroInterface& editor, ReverbDisplay& display);
        // Made after the display (its controls belong to the editor).
        void build();

        // Shows the current band, whichever band is hovered.
        void show(EQController::Curve* band) override;
        void refresh() override;
        void paint(gui::Canvas& canvas) override;
        // The panel takes the pointer, so that its buttons work.
        int hitAlpha(const gui::Point&) override { return 255; }

        gui::ToggleButton& enableButton() const { return *enable_; }
        gui::ImageSelectButton& shapeButton() const { return *shape_; }
        gui::SelectButton& slopeButton() const { return *slope_; }
        gui::Button& deleteButton() const { return *delete_; }

    private:
        void rebind(EQController::Curve* band);
        void enableSelection();

        VeroInterface& editor_;
        EQController::Curve* bound_ = nullptr;
        int boundShape_ = -1;
        gui::ToggleButton* enable_ = nullptr;
        gui::ImageSelectButton* shape_ = nullptr;
        gui::SelectButton* slope_ = nullptr;
        gui::Button* delete_ = nullptr;
    };

    VeroInterface(gui::UserInterface& ui, core::VeroPlugin& core, EditorHost* host);
    ~VeroInterface() override;

    gui::Knob& knob(int slot) const { return *knobs_[slot]; }
    KnobLabel& knobLabel(int slot) const { return *knobLabels_[slot]; }
    gui::ToggleButton& lockMix() const { return *lockMix_; }
    gui::Button& spaceIcon(int i) const { return *spaceIcons_[i]; }
    gui::SelectButton& analyzer() const { return *analyzer_; }
    gui::PopupButton& predelayButton() const { return *predelayButton_; }
    gui::PopupButton& outputButton() const { return *outputButton_; }
    ReverbDisplay& display() const { return *display_; }
    gui::SelectButton& displayRange() const { return *displayRange_; }
    VeroParameterValueDisplay& bandPanel() const { return *bandPanel_; }
    gui::ToggleButton& bypass() const { return *bypass_; }
    gui::Label& timeLabel(int i) const { return *timeLabels_[i]; }
    // Where a time label stands, or glides to.
    gui::Point timeLabelPlace(int i) const { return timeLabelTarget_[std::size_t(i)]; }

    // The layout for the current size (run on every resize).
    void layout();
    void resized() override;

protected:
    void parametersChanged(int index) override;
    // Hints sit over the display's top right, clear of the knob row and the Display Range button.
    gui::Point hintPosition() const override;
    void speakerSetChanged() override;
    void animationTick() override;
    void midiLearnChanged() override;
    int learnParameterAt(const gui::Point& rootPoint) override;

private:
    void makeStyles();
    gui::Knob::Style& knobStyle(
        const std::string& body, const std::string& overlay, float size, float ring, float dead);
    void buildDisplay();
    void buildKnobRow();
    void buildBottomBar();
    void buildPanels();
    void updateTexts();
    void updateChannels();

    std::vector<std::unique_ptr<gui::Knob::Style>> knobStyles_;
    gui::Knob::Style* largeStyle_ = nullptr;
    gui::Knob::Style* outerStyle_ = nullptr;
    gui::Knob::Style* innerStyle_ = nullptr;
    gui::Knob::Style* outerLargeStyle_ = nullptr;
    gui::Knob::Style* spaceStyle_ = nullptr;
    gui::Button::Style hoverStyle_;
    gui::Button::Style iconStyle_;
    gui::Button::Style spaceIconStyle_;
    gui::Button::Style bypassStyle_;
    gui::Button::Style syncStyle_;
    gui::Button::Style rangeStyle_;
    gui::Button::Style bandIconStyle_;
    gui::Button::Style bandShapeStyle_;
    gui::Button::Style bandSlopeStyle_;
    gui::Button::Style deleteStyle_;

    gui::Image* rowBackground_ = nullptr;
    gui::Control* row_ = nullptr;
    core::VeroPlugin& vero_;
    // Declared before the controls' owner runs its teardown: the display reads its spectra.
    std::unique_ptr<analysis::RealTimeFrequencyAnalyzer> spectrumAnalyzer_;
    float analyzerRate_ = 0.0f;
    ReverbDisplay* display_ = nullptr;
    gui::SelectButton* displayRange_ = nullptr;
    VeroParameterValueDisplay* bandPanel_ = nullptr;
    std::array<KnobLabel*, SlotCount> knobLabels_ {};
    std::array<gui::Knob*, SlotCount> knobs_ {};
    gui::ToggleButton* lockMix_ = nullptr;
    std::array<gui::Button*, 6> spaceIcons_ {};
    std::array<gui::Label*, 2> timeLabels_ {};
    // Where the time labels stand or glide to, whether they have a place yet, and how far the layout
    // moves them inside the Space knob.
    std::array<gui::Point, 2> timeLabelTarget_ {};
    std::array<bool, 2> timeLabelPlaced_ {};
    float timeLabelShift_ = 0.0f;
    gui::PopupButton* predelayButton_ = nullptr;
    gui::PopupButton* outputButton_ = nullptr;
    gui::Label* analyzerLabel_ = nullptr;
    gui::SelectButton* analyzer_ = nullptr;
    gui::Control* predelayPanel_ = nullptr;
    gui::Control* outputPanel_ = nullptr;
    gui::Knob* predelay_ = nullptr;
    gui::Knob* predelayOffset_ = nullptr;
    gui::ImageSelectButton* predelaySync_ = nullptr;
    gui::Knob* inputLevelMono_ = nullptr;
    gui::Knob* outputLevelMono_ = nullptr;
    gui::Knob* inputPan_ = nullptr;
    gui::Knob* outputPan_ = nullptr;
    gui::Knob* inputLevel_ = nullptr;
    gui::Knob* outputLevel_ = nullptr;
    gui::ToggleButton* bypass_ = nullptr;
    gui::Control* bypassLight_ = nullptr;
};

} // namespace editor
