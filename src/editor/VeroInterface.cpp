#include "editor/VeroInterface.h"

#include "analysis/MeasurementProxies.h"
#include "core/Settings.h"
#include "core/VeroPlugin.h"
#include "editor/ReverbDisplay.h"
#include "gui/Animation.h"
#include "gui/Canvas.h"
#include "gui/Image.h"
#include "gui/ImageSelectButton.h"
#include "gui/Label.h"
#include "gui/PopupButton.h"
#include "gui/SelectButton.h"
#include "gui/ToggleButton.h"
#include "params/AbstractPluginParameter.h"
#include "params/VeroHelpTexts.h"
#include "params/VeroParameters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace VeroHelpTexts = params::VeroHelpTexts;
using analysis::MeasurementProxies;
using analysis::RealTimeFrequencyAnalyzer;
using core::InstanceIdentity;
using core::SharedSettings;
using core::VeroPlugin;
using params::AbstractPluginParameter;
using params::VeroParameters;
using support::NotifyEvent;

namespace editor {

namespace {

using P = VeroParameters;

const gui::Color kLabelText(214, 220, 228, 255);
const gui::Color kFinalTime(243, 175, 68, 255);
const gui::Color kModelTime(167, 190, 205, 128);
const gui::Color kBypassOn(230, 60, 50, 255);

// Space icon j sits here relative to the Space knob's area (174 x 145, the knob centred in it).
constexpr gui::Point kSpaceIconAt[6] = { { 32, 125 }, { 0, 65 }, { 32, 2 }, { 120, 2 }, { 150, 65 }, { 120, 125 } };

// The knob row reaches this far into the display.
constexpr float kRowOverlap = 48.0f;

// The red strip on the Output button while the plug-in is bypassed.
class BypassStrip : public gui::Control
{
public:
    explicit BypassStrip(gui::UserInterface& ui)
        : gui::Control(ui)
    {
        hitThreshold = 256;
    }
    void paint(gui::Canvas& canvas) override { canvas.fillRect(bounds(), kBypassOn); }
};

std::string seconds(float ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2fs", double(ms) / 1000.0);
    return text;
}

} // namespace

VeroInterface::VeroInterface(gui::UserInterface& ui, VeroPlugin& core, EditorHost* host)
    : DrovanellPluginInterface(ui, core, host)
    , hoverStyle_(ui)
    , iconStyle_(ui)
    , spaceIconStyle_(ui)
    , bypassStyle_(ui)
    , syncStyle_(ui)
    , rangeStyle_(ui)
    , bandIconStyle_(ui)
    , bandShapeStyle_(ui)
    , bandSlopeStyle_(ui)
    , deleteStyle_(ui)
    , vero_(core)
    , spectrumAnalyzer_(std::make_unique<RealTimeFrequencyAnalyzer>())
{
    makeStyles();
    buildDisplay();
    buildKnobRow();
    buildBottomBar();
    buildPanels();
    // In a low editor the knob row rises into the top bar, whose buttons stay in front.
    raiseTopBar();

    // The analyzer's two sources: the plug-in's Pre and Post taps as the last transfer brought them.
    MeasurementProxies& taps = core.measurements();
    if (taps.audioSourceCount() >= RealTimeFrequencyAnalyzer::kSources)
        for (int s = 0; s < RealTimeFrequencyAnalyzer::kSources; ++s)
            spectrumAnalyzer_->measurement(s).setSource(&taps.audioSource(s));
    analyzerRate_ = core.sampleRate();

    // The help hint panel, above everything but the dialogs.
    hintLabel_ = &make<gui::Label>(this);
    hintLabel_->setBackground(image("HelpHintBackground.png"));
    hintLabel_->leftMargin = 15;
    hintLabel_->topMargin = 10;
    hintLabel_->rightMargin = 35;
    hintLabel_->bottomMargin = 15;
    hintLabel_->minWidth = 278;
    hintLabel_->maxWidth = 278;
    hintLabel_->minHeight = 90;
    hintLabel_->hitThreshold = 256;
    if (gui::Text* t = hintLabel_->segment()) {
        t->textColor = gui::Color(226, 230, 236, 255);
        t->lineStyle = gui::Text::WordWrap;
        t->wrapWidth = 278 - 15 - 35;
    }
    hintLabel_->visible = false;

    updateChannels();
    updateTexts();
    layout();

    SharedSettings& shared = InstanceIdentity::sharedSettings();
    if (shared.showWelcomeHint.value()) {
        shared.showWelcomeHint = false;
        showHint(kWelcomeHint, true, true);
    }
}

VeroInterface::~VeroInterface()
{
    destroyControls();
}

gui::Knob::Style& VeroInterface::knobStyle(
    const std::string& body, const std::string& overlay, float size, float ring, float dead)
{
    auto style = std::make_unique<gui::Knob::Style>(userInterface());
    const char* names[] = { "BackNormal.png", "BackActive.png", "OverlayNormal.png", "OverlayActive.png",
        "OverlayRotate.png", "OverlayDown.png" };
    for (int i = 0; i < gui::Knob::Style::kImageCount; ++i) {
        auto bitmap = std::make_unique<gui::Bitmap>(&userInterface().backing());
        try {
            bitmap->load((i < 2 ? body : overlay) + names[i]);
        } catch (...) {
            bitmap->setLogicalSize(size, size);
            bitmap->clear();
        }
        style->setImage(i, std::move(bitmap));
    }
    style->ringAngle = 50;
    style->ringOuterRadius = ring;
    style->deadZone = dead;
    knobStyles_.push_back(std::move(style));
    return *knobStyles_.back();
}

void VeroInterface::makeStyles()
{
    outerStyle_ = &knobStyle("KnobOuter", "KnobOuter", 73, 27, 7);
    innerStyle_ = &knobStyle("KnobInner", "KnobSmall", 47, 19, 7);
    largeStyle_ = &knobStyle("KnobLarge", "KnobLarge", 73, 27, 7);
    outerLargeStyle_ = &knobStyle("KnobOuter", "KnobLarge", 73, 27, 7);
    spaceStyle_ = &knobStyle("KnobSpace", "KnobSpace", 131, 55, 27);

    hoverStyle_.images[gui::Button::Style::Background] = image("ButtonHoverNormal.png");
    hoverStyle_.images[gui::Button::Style::BackgroundRollover] = image("ButtonHoverActive.png");
    hoverStyle_.images[gui::Button::Style::BackgroundPressed] = image("ButtonHoverDown.png");
    hoverStyle_.labelColor = kLabelText;
    hoverStyle_.height = 20;
    iconStyle_.labelColor = kLabelText;
    iconStyle_.overlayAlignment = gui::Alignment::Center;
    spaceIconStyle_.overlayStyle = gui::Button::FillFrame;
    bypassStyle_.images[gui::Button::Style::Background] = image("ButtonBypassNormal.png");
    bypassStyle_.images[gui::Button::Style::BackgroundRollover] = image("ButtonBypassActive.png");
    bypassStyle_.images[gui::Button::Style::BackgroundPressed] = image("ButtonBypassDown.png");
    bypassStyle_.images[gui::Button::Style::OverlayOff] = image("ButtonBypassOff.png");
    bypassStyle_.images[gui::Button::Style::OverlayOn] = image("ButtonBypassOn.png");
    bypassStyle_.backgroundStyle = gui::Button::Centered;
    bypassStyle_.overlayStyle = gui::Button::FillFrame;
    syncStyle_.images[gui::Button::Style::Background] = image("ButtonPredelaySyncNormal.png");
    syncStyle_.images[gui::Button::Style::BackgroundRollover] = image("ButtonPredelaySyncActive.png");
    syncStyle_.images[gui::Button::Style::BackgroundPressed] = image("ButtonPredelaySyncDown.png");
    syncStyle_.labelColor = kLabelText;
}

void VeroInterface::buildDisplay()
{
    ReverbDisplay& display = make<ReverbDisplay>(
        this, vero_, &spectrumAnalyzer_->measurement(0), &spectrumAnalyzer_->measurement(1), &animator());
    display.setHandleImages(image("CurvePeak.png"), image("CurveSelect.png"));
    // The frequency under the pointer, in the label band, while the pointer rests over the display.
    display.readoutColour = gui::Color(255, 255, 255, 230);
    display.hoverReadout = true;
    display_ = &display;
    auto panel = std::make_unique<VeroParameterValueDisplay>(userInterface(), *this, display);
    bandPanel_ = panel.get();
    display.setValueDisplay(std::move(panel));
    bandPanel_->build();

    // Display Range: the post EQ's gain axis, in the display's top-right corner.
    rangeStyle_.labelColor = gui::Color(255, 255, 255, 255);
    rangeStyle_.labelAlignment = gui::Alignment::Right;
    rangeStyle_.idleAlpha = 128;
    displayRange_ = &make<gui::SelectButton>(display_, &rangeStyle_);
    displayRange_->labelAlignment = gui::Alignment::Right;
    displayRange_->labelMargin = 8;
    displayRange_->setSize({ 52, 20 }); // "18 dB" needs 52 at the bar's font
    displayRange_->anchors = AnchorTop | AnchorRight;
    if (AbstractPluginParameter* p = core().parameter(P::DisplayRangeIndex))
        for (int i = int(p->minimum()); i <= int(p->maximum()); ++i)
            displayRange_->addItem(p->valueText(float(i)));
    bind(*displayRange_, P::DisplayRangeIndex);
}

void VeroInterface::animationTick()
{
    // A new sample rate makes the buffered audio meaningless: the analyzer starts afresh.
    const float rate = core().sampleRate();
    if (rate != analyzerRate_) {
        analyzerRate_ = rate;
        spectrumAnalyzer_->restart();
    }
}

void VeroInterface::midiLearnChanged()
{
    // The current band's readout lines become learn targets.
    if (midiLearn() && display_ != nullptr)
        display_->showLearnBand();
    DrovanellPluginInterface::midiLearnChanged();
}

int VeroInterface::learnParameterAt(const gui::Point& rootPoint)
{
    // A readout line names its parameter; a band's handle names its frequency.
    const gui::Point local = display_->fromRoot(rootPoint);
    if (local.x < 0 || local.y < 0 || local.x >= display_->width() || local.y >= display_->height())
        return -1;
    return display_->parameterAtPosition(local);
}

VeroInterface::KnobLabel::KnobLabel(gui::UserInterface& ui, gui::Bitmap* captions, int slot)
    : gui::Control(ui)
    , captions_(captions)
    , slot_(slot)
{
    const float right = slot + 1 < SlotCount ? kColumnX[slot + 1] : kRowWidth;
    setFrame({ kColumnX[slot], 0, right, kRowHeight });
    if (slot == SpaceSlot) {
        // "SPACE" under the knob: the rows from 140 down, 0.2 of the rise lower (16 pixels higher at 400).
        strips_[0] = { 140, kRowHeight, 0.2f };
        stripCount_ = 1;
        return;
    }
    // The captions above the knob and the rows around them: each strip rises 0.05 n of the row's rise
    // (n = 7, 8, 9, 12), so the caption strip rises with its knob (8 pixels at 400). The three knobs
    // left of the Space knob sit 11 lower, and so do their strips.
    const float down = slot < SpaceSlot ? 11.0f : 0.0f;
    const float bounds[kMaxStrips + 1] = { 0, 10 + down, 80 + down, 96 + down, 110 + down };
    const float n[kMaxStrips] = { 7, 8, 9, 12 };
    for (int i = 0; i < kMaxStrips; ++i)
        strips_[std::size_t(i)] = { bounds[i], bounds[i + 1], 1.0f - 0.05f * n[i] };
    stripCount_ = kMaxStrips;
}

void VeroInterface::KnobLabel::setKnob(gui::Knob& knob)
{
    knob_ = &knob;
    setRise(rise_);
}

float VeroInterface::KnobLabel::stripOffset(int i) const
{
    return std::round(strips_[std::size_t(i)].share * rise_);
}

float VeroInterface::KnobLabel::knobOffset() const
{
    return std::round((slot_ == SpaceSlot ? 0.3f : 0.6f) * rise_);
}

void VeroInterface::KnobLabel::setRise(float rise)
{
    if (rise != rise_) {
        rise_ = rise;
        invalidateAll();
    }
    if (knob_ != nullptr)
        knob_->setPosition({ kKnobX[slot_] - kColumnX[slot_], kKnobTop[slot_] + knobOffset() });
}

void VeroInterface::KnobLabel::paint(gui::Canvas& canvas)
{
    if (captions_ == nullptr || !captions_->hasPixels())
        return;
    for (int i = 0; i < stripCount_; ++i) {
        const Strip& s = strips_[std::size_t(i)];
        const float offset = stripOffset(i);
        canvas.drawBitmap(
            *captions_, { 0, s.top + offset, width(), s.bottom + offset }, { kColumnX[slot_], s.top }, 255);
    }
}

void VeroInterface::buildKnobRow()
{
    // The row's background spans the editor: its centre under the knobs, its edge strips to the sides.
    rowBackground_ = &make<gui::Image>(this, image("ControlsBackground.png"));
    rowBackground_->stretchMode = gui::Image::CenterStretchSides;
    rowBackground_->hitThreshold = 256;
    row_ = &make<gui::Control>(this);
    row_->setSize({ kRowWidth, kRowHeight });
    gui::Bitmap* captions = image("ControlsLabels.png");
    for (int slot = 0; slot < SlotCount; ++slot) {
        KnobLabel& column = make<KnobLabel>(row_, captions, slot);
        gui::Knob& k = make<gui::Knob>(&column, slot == SpaceSlot ? spaceStyle_ : largeStyle_);
        const float size = slot == SpaceSlot ? 131.0f : 73.0f;
        k.setSize({ size, size });
        column.setKnob(k);
        bind(k, kSlotParameters[slot]);
        knobLabels_[std::size_t(slot)] = &column;
        knobs_[std::size_t(slot)] = &k;
    }
    // The Stereo Width knob's angle follows the parameter's display scale.
    gui::Knob& width = *knobs_[StereoWidthSlot];
    if (AbstractPluginParameter* p = core().parameter(P::StereoWidthIndex)) {
        const double lo = p->toDisplay(p->minimum());
        const double hi = p->toDisplay(p->maximum());
        width.valueToPosition = [p, lo, hi](int minimum, int offset) {
            const float v = ControlChangeManager::parameterValueOf(*p, minimum + offset);
            return hi > lo ? float((p->toDisplay(v) - lo) / (hi - lo)) : 0.0f;
        };
        width.positionToFraction
            = [p, lo, hi](float position) { return p->normalise(p->fromDisplay(lo + double(position) * (hi - lo))); };
        width.transformBehavior = gui::ValueControl::MappedPosition;
    }

    // Lock Mix: 7 pixels right of and below the Mix knob's bottom-left corner.
    lockMix_ = &make<gui::ToggleButton>(row_, &iconStyle_);
    lockMix_->setIcons(image("IconLockMixOff.png"), image("IconLockMixOn.png"));
    lockMix_->setFrame(
        { kKnobX[MixSlot] + 7, kKnobTop[MixSlot] + 73 + 7 - 16, kKnobX[MixSlot] + 7 + 16, kKnobTop[MixSlot] + 73 + 7 });
    bind(*lockMix_, P::LockMixIndex);

    // The six space icons around the Space knob (its area: 174 x 145 around the 131 knob).
    spaceIconStyle_.images[gui::Button::Style::Background] = nullptr;
    gui::Bitmap* normal = image("SpaceIconsNormal.png");
    gui::Bitmap* active = image("SpaceIconsActive.png");
    for (int j = 0; j < 6; ++j) {
        gui::Button& icon = make<gui::Button>(row_, &spaceIconStyle_);
        icon.setSize({ 24, 22 }); // placed by layout(), with the Space knob
        icon.helpText = substitutePluginName(VeroHelpTexts::space, core().info().name);
        // The sheet's cell under the icon is its picture: the image is drawn with the area's origin.
        auto& picture = make<gui::Image>(&icon, normal);
        picture.stretchMode = gui::Image::Sprite;
        picture.setSourceRect({ kSpaceIconAt[j].x, kSpaceIconAt[j].y, kSpaceIconAt[j].x + 24, kSpaceIconAt[j].y + 22 });
        picture.hitThreshold = 256;
        icon.onMouseEntered.setHandler(NotifyEvent::function([&picture, active] {
            picture.opacity = 255;
            (void)active;
        }));
        icon.onClicked.setHandler(NotifyEvent::function([this, j] {
            AbstractPluginParameter* space = core().parameter(P::SpaceIndex);
            core().changes().beginGesture(P::SpaceIndex);
            space->setValue(space->denormalise(float(j) * 0.2f), 0);
            core().changes().endGesture(P::SpaceIndex);
            core().presetSession().setModified(true);
            recordUndoStep(P::SpaceIndex);
        }));
        spaceIcons_[std::size_t(j)] = &icon;
    }

    // The Space time labels inside the Space knob.
    for (int i = 0; i < 2; ++i) {
        gui::Label& label = make<gui::Label>(knobs_[SpaceSlot]);
        label.hitThreshold = 256;
        if (gui::Text* t = label.segment()) {
            t->textColor = i == 0 ? kFinalTime : kModelTime;
            t->fontSize = i == 0 ? 10.0f : 7.0f;
            t->bold = i == 0;
        }
        label.setPosition({ 20, i == 0 ? 52.0f : 75.0f });
        timeLabels_[std::size_t(i)] = &label;
    }
}

void VeroInterface::buildBottomBar()
{
    predelayButton_ = &make<gui::PopupButton>(this, &hoverStyle_);
    predelayButton_->popupBehavior = gui::PopupButton::Hover;
    predelayButton_->setSize({ 132, 20 });
    predelayButton_->labelCount = 2;
    predelayButton_->setText("Predelay:", 0);
    predelayButton_->labelSpacing = 4;
    predelayButton_->helpText = substitutePluginName(VeroHelpTexts::predelayButton, core().info().name);

    analyzerLabel_ = &make<gui::Label>(this);
    analyzerLabel_->setText("Analyzer:");
    analyzerLabel_->hitThreshold = 256;
    if (gui::Text* t = analyzerLabel_->segment())
        t->textColor = kLabelText;
    analyzer_ = &make<gui::SelectButton>(this, &darkStyle_);
    analyzer_->setSize({ 100, 20 });
    if (AbstractPluginParameter* p = core().parameter(P::AnalyzerModeIndex))
        for (int i = int(p->minimum()); i <= int(p->maximum()); ++i)
            analyzer_->addItem(p->valueText(float(i)));
    bind(*analyzer_, P::AnalyzerModeIndex);

    outputButton_ = &make<gui::PopupButton>(this, &hoverStyle_);
    outputButton_->popupBehavior = gui::PopupButton::Hover;
    outputButton_->setSize({ 176, 20 });
    outputButton_->labelCount = 4;
    outputButton_->setText("In:", 0);
    outputButton_->setText("    Out:", 2);
    outputButton_->labelSpacing = 3;
    outputButton_->helpText = substitutePluginName(VeroHelpTexts::outputButton, core().info().name);
    bypassLight_ = &make<BypassStrip>(outputButton_);
    bypassLight_->setFrame({ 2, 1, 174, 3 });
    bypassLight_->anchors = AnchorLeft | AnchorTop | AnchorRight;
}

void VeroInterface::buildPanels()
{
    // Predelay panel: the time knob (or the offset knob while synced) and the sync selector.
    auto& predelayPanel = make<gui::Image>(this, image("OutputBackground.png"));
    predelayPanel.stretchMode = gui::Image::Stretch;
    predelayPanel.setSize({ 132 + 16, 94 });
    predelayPanel.opacity = 0;
    predelayPanel_ = &predelayPanel;
    predelay_ = &make<gui::Knob>(predelayPanel_, outerLargeStyle_);
    predelay_->setFrame({ 12, 17, 85, 90 });
    bind(*predelay_, P::PredelayIndex);
    predelayOffset_ = &make<gui::Knob>(predelayPanel_, outerLargeStyle_);
    predelayOffset_->setFrame({ 12, 17, 85, 90 });
    bind(*predelayOffset_, P::PredelayOffsetIndex);
    predelaySync_ = &make<gui::ImageSelectButton>(predelayPanel_, &syncStyle_);
    predelaySync_->setItemImages(image("PredelayIconsOff.png"), 5, 22);
    predelaySync_->setFrame({ 88, 43, 88 + 30, 43 + 22 });
    if (AbstractPluginParameter* p = core().parameter(P::PredelaySyncIndex))
        for (int i = int(p->minimum()); i <= int(p->maximum()); ++i)
            predelaySync_->addItem(p->valueText(float(i)));
    bind(*predelaySync_, P::PredelaySyncIndex);
    predelayButton_->setPanel(predelayPanel_);
    predelayButton_->addItem(*predelay_, { 0, 0, 132, 20 });

    // Output panel: level knobs inside pan rings (stereo) or large level knobs (mono), and bypass.
    auto& outputPanel = make<gui::Image>(this, image("OutputBackground.png"));
    outputPanel.stretchMode = gui::Image::Stretch;
    outputPanel.setSize({ 166, 94 });
    outputPanel.opacity = 0;
    outputPanel_ = &outputPanel;
    inputPan_ = &make<gui::Knob>(outputPanel_, outerStyle_);
    inputPan_->setFrame({ 12, 17, 85, 90 });
    bind(*inputPan_, P::InputPanIndex);
    inputLevel_ = &make<gui::Knob>(outputPanel_, innerStyle_);
    inputLevel_->setFrame({ 25, 30, 72, 77 });
    bind(*inputLevel_, P::InputLevelIndex);
    inputLevelMono_ = &make<gui::Knob>(outputPanel_, outerLargeStyle_);
    inputLevelMono_->setFrame({ 12, 17, 85, 90 });
    bind(*inputLevelMono_, P::InputLevelIndex);
    outputPan_ = &make<gui::Knob>(outputPanel_, outerStyle_);
    outputPan_->setFrame({ 81, 17, 154, 90 });
    bind(*outputPan_, P::OutputPanIndex);
    outputLevel_ = &make<gui::Knob>(outputPanel_, innerStyle_);
    outputLevel_->setFrame({ 94, 30, 141, 77 });
    bind(*outputLevel_, P::OutputLevelIndex);
    outputLevelMono_ = &make<gui::Knob>(outputPanel_, outerLargeStyle_);
    outputLevelMono_->setFrame({ 81, 17, 154, 90 });
    bind(*outputLevelMono_, P::OutputLevelIndex);
    bypass_ = &make<gui::ToggleButton>(outputPanel_, &bypassStyle_);
    bypass_->setIcons(image("IconBypass.png"), nullptr);
    bypass_->overlayAlignment = gui::Alignment::Center;
    bypass_->setFrame({ 62, 24, 84, 46 });
    bind(*bypass_, P::BypassIndex);
    outputButton_->setPanel(outputPanel_);
    outputButton_->addItem(*inputLevel_, { 0, 0, 60, 20 });
    outputButton_->addItem(*outputLevel_, { 60, 0, 176, 20 });

    inputLevel_->linkWith(*outputLevel_, 1);
    inputLevelMono_->linkWith(*outputLevelMono_, 1);
}

void VeroInterface::updateChannels()
{
    const bool mono = core().channelCount() == 1;
    inputLevelMono_->visible = mono;
    outputLevelMono_->visible = mono;
    inputPan_->visible = !mono;
    outputPan_->visible = !mono;
    inputLevel_->visible = !mono;
    outputLevel_->visible = !mono;
    gui::Knob& width = *knobs_[StereoWidthSlot];
    width.enabled = !mono;
    knobLabels_[StereoWidthSlot]->opacity = mono ? 128 : 255;
    if (mono)
        unbind(width);
    else if (controlsOf(P::StereoWidthIndex).empty())
        bind(width, P::StereoWidthIndex);
}

void VeroInterface::speakerSetChanged()
{
    updateChannels();
}

void VeroInterface::updateTexts()
{
    const auto text = [this](int index) {
        const AbstractPluginParameter* p = core().parameter(index);
        return p != nullptr ? p->valueText() : std::string();
    };
    const AbstractPluginParameter* sync = core().parameter(P::PredelaySyncIndex);
    const bool synced = sync != nullptr && sync->value() >= 0.5f;
    predelay_->visible = !synced;
    predelayOffset_->visible = synced;
    predelayButton_->setText(
        synced ? text(P::PredelaySyncIndex) + " " + text(P::PredelayOffsetIndex) : text(P::PredelayIndex), 1);
    outputButton_->setText(text(P::InputLevelIndex), 1);
    outputButton_->setText(text(P::OutputLevelIndex), 3);
    const AbstractPluginParameter* bypassed = core().parameter(P::BypassIndex);
    bypassLight_->visible = bypassed != nullptr && bypassed->value() >= 0.5f;

    // The Space times: the model's time, and the final time after the Decay Rate.
    const AbstractPluginParameter* space = core().parameter(P::SpaceIndex);
    const AbstractPluginParameter* rate = core().parameter(P::DecayRateIndex);
    if (space != nullptr && rate != nullptr) {
        const float model = float(space->toDisplay(space->value()));
        const float percent = float(rate->toDisplay(rate->value()));
        const int whole = int(std::lround(percent));
        timeLabels_[0]->setText(seconds(model * percent / 100.0f));
        timeLabels_[1]->setText(seconds(model) + "  " + std::to_string(whole) + "%");
        timeLabels_[1]->visible = whole != 100;
        // Keep clear of the knob's pointer.
        const float s = space->normalise(space->value());
        const int k = int(std::floor(3.3333333f * s + 0.8333334f)) % 4;
        const float xs[4] = { 20, 25, 20, 15 };
        const float shifts[4] = { -3, 0, 2, 0 };
        const float lift = whole != 100 ? 2.0f : 0.0f;
        for (int i = 0; i < 2; ++i) {
            gui::Label& label = *timeLabels_[std::size_t(i)];
            const float w = label.width();
            const gui::Point place { xs[k] + (131.0f - 2.0f * 20.0f - w) / 2.0f,
                (i == 0 ? 52.0f : 75.0f) + shifts[k] - lift + timeLabelShift_ };
            // A label glides to a new place; the first place is taken at once.
            if (!timeLabelPlaced_[std::size_t(i)]) {
                label.setPosition(place);
                timeLabelPlaced_[std::size_t(i)] = true;
            } else if (place != timeLabelTarget_[std::size_t(i)]) {
                new gui::MoveAnimation(animator(), label, place);
            }
            timeLabelTarget_[std::size_t(i)] = place;
        }
    }
}

gui::Point VeroInterface::hintPosition() const
{
    const float w = hintLabel_ != nullptr ? hintLabel_->width() : 278.0f;
    const float top = display_ != nullptr ? display_->position().y + kRowOverlap + 28.0f : kTopBarHeight + 8.0f;
    return { std::floor(width() - w - 12.0f), std::floor(top) };
}

void VeroInterface::parametersChanged(int)
{
    updateTexts();
}

void VeroInterface::resized()
{
    DrovanellPluginInterface::resized();
    layout();
}

void VeroInterface::layout()
{
    if (row_ == nullptr || timeLabels_[1] == nullptr || outputButton_ == nullptr)
        return;
    const gui::Rect content = contentArea();
    const float h = std::clamp(content.height(), 400.0f, 500.0f);
    const float d = 400.0f - h;
    const float rowTop = std::round(-20.0f - 0.2f * d);
    // The knobs span the row from the first knob's left edge to the last one's right edge, centred on
    // the Space knob; that span is what sits in the middle of the editor.
    const float spanCentre = kKnobX[SpaceSlot] + 65.5f;
    const float left = std::floor(width() / 2.0f - spanCentre);
    row_->setPosition({ left, content.top + rowTop });
    rowBackground_->setFrame({ 0, content.top + rowTop, width(), content.top + rowTop + 201 });
    const float displayTop = std::round(156.0f - (0.28f * d + 28.0f));
    display_->setFrame({ 0, content.top + displayTop, width(), content.bottom });

    // The parts of the row move less than the row itself: as the row rises by `rise` (0 at 500 pixels,
    // 20 at 400), the macro knobs sit 0.6 of it lower in the row, the Space knob with its icons 0.3 and
    // the Lock Mix button 0.4 (so at 400 they are 8, 14 and 12 pixels higher than at 500); each column
    // moves its knob and its strips of the captions (KnobLabel).
    const float rise = -rowTop;
    const auto lower = [rise](float share) { return std::round(share * rise); };
    for (KnobLabel* column : knobLabels_)
        column->setRise(rise);
    lockMix_->setPosition({ kKnobX[MixSlot] + 7, kKnobTop[MixSlot] + 73 + 7 - 16 + lower(0.4f) });
    const gui::Point area { kKnobX[SpaceSlot] + 65.5f - 87.0f, kKnobTop[SpaceSlot] - 7.0f + lower(0.3f) };
    for (int j = 0; j < 6; ++j)
        spaceIcons_[std::size_t(j)]->setPosition({ area.x + kSpaceIconAt[j].x, area.y + kSpaceIconAt[j].y });
    // The Space time labels move with the display's top (its zero line): what the display rises more
    // than the Space knob, the labels rise inside the knob.
    const float shift = (displayTop - 156.0f) - (rowTop + lower(0.3f));
    if (shift != timeLabelShift_) {
        timeLabelShift_ = shift;
        updateTexts();
    }
    display_->bottomReserve = std::round(40.0f - (0.12f * d + 12.0f));
    // The range button sits in the display's top-right corner, below the knob row's overlap.
    displayRange_->setPosition({ display_->width() - displayRange_->width() - 8.0f, kRowOverlap });

    // Bottom bar: Predelay, Analyzer, Output, right of the MIDI controls and left of the resize button.
    const float barY = height() - kBottomBarHeight + 2;
    const float right = width() - 30;
    outputButton_->setPosition({ right - 4 - outputButton_->width(), barY });
    analyzer_->setPosition({ outputButton_->position().x - 24 - analyzer_->width(), barY });
    analyzerLabel_->setPosition({ analyzer_->position().x - 58, barY + 3 });
    predelayButton_->setPosition({ analyzerLabel_->position().x - 24 - predelayButton_->width(), barY });
    const auto centreUnder = [this](gui::Control& panel, gui::Control& button) {
        const float x = button.position().x + (button.width() - panel.width()) / 2.0f;
        panel.setPosition({ std::floor(std::clamp(x, 0.0f, width() - panel.width())), height() - 116.0f });
    };
    centreUnder(*predelayPanel_, *predelayButton_);
    centreUnder(*outputPanel_, *outputButton_);
}

} // namespace editor
