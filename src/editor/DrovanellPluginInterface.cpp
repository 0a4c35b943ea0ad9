/*
 * Builds the editor's frame around the generic plug-in interface. The top bar holds command
 * buttons for undo, redo, A/B comparison, presets, help and full screen; the bottom bar holds the
 * MIDI learn toggle, an activity light, the MIDI menu and the resize menu. Each top-bar button is
 * kept in buttons_ under its command and routes its click through dispatch, after which
 * commandsChanged brings the enable states, the A/B state and the learn toggle into line with the
 * core. MIDI learn uses an overlay built on first use, which frames learnable controls and turns
 * presses into learn targets. The destructor releases the popup menu and the About dialog; at most
 * one dialog is open at a time.
 */
#include "editor/DrovanellPluginInterface.h"

#include "core/Settings.h"
#include "gui/ABButton.h"
#include "gui/Canvas.h"
#include "gui/ControlBar.h"
#include "gui/FlexibleControl.h"
#include "gui/Image.h"
#include "gui/Label.h"
#include "gui/PopupMenu.h"
#include "gui/RootControl.h"
#include "gui/ToggleButton.h"
#include "midi/ControllerMapping.h"
#include "params/AbstractPluginParameter.h"
#include "product/VersionInfo.h"

#include <algorithm>

using core::ControllerMapSession;
using core::GenericPlugin;
using core::InstanceIdentity;
using core::SharedSettings;
using midi::ControllerMapping;
using support::NotifyEvent;

namespace editor {

namespace {

// RGBA colours; the learn shade and free-control frames use an alpha of 120, so the editor shows
// through them.
const gui::Color kBarText(214, 220, 228, 255);
const gui::Color kLearnShade(10, 14, 20, 120);
const gui::Color kLearnTarget(90, 200, 255, 255);
const gui::Color kLearnAssigned(243, 175, 68, 255);
const gui::Color kLearnFree(200, 206, 214, 120);

// Help texts for the bar buttons; a $plugin placeholder is filled in by substitutePluginName where
// the text is assigned.
const char* kHelpHelp = "The Help button opens the help menu: the user manual, the interactive help hints, the "
                        "maker's web site and support pages, and the About box.";
const char* kResizeHelp
    = "The Resize / Scaling button selects between different interface sizes, ranging from small to large sizes, and "
      "sets the preferred interface scaling. Once you've chosen a setting, new instances of the plug-in will always "
      "open with the selected size and scaling.\n\nIf an option is greyed out, this means that the current display "
      "is too small to support this interface size.\n\nNote that the VST3 format supports custom resizing: you can "
      "simply drag the edges of the plug-in window to resize to any size if your host supports this.";
const char* kMidiLearnHelp
    = "The MIDI Learn button enables or disables MIDI Learning. While MIDI Learn is on, the controls that a MIDI "
      "controller can move are framed: click a control to make it the learn target, then move a knob, slider or "
      "wheel on your MIDI controller, and $plugin associates that controller with the control. Controls framed in "
      "amber already have a controller. Click outside any control to choose none, and click the MIDI Learn button "
      "again to leave MIDI Learn mode.\n\nUse the MIDI menu next to this button to view and clear associations, "
      "save the mapping so that every new instance uses it, or revert to the saved mapping.";
const char* kMidiMenuHelp
    = "The MIDI Learn menu lets you control the current parameter associations. It contains commands to enable or "
      "disable MIDI globally, view all MIDI-parameter associations, clear specific associations or the entire "
      "mapping, save the mapping, or revert to the previous mapping.";

// The MIDI learn overlay: shades the editor, frames every control that can learn (assigned ones in
// amber, the target in blue) and hands presses to the editor.
class LearnOverlay : public gui::Control
{
public:
    LearnOverlay(gui::UserInterface& ui, DrovanellPluginInterface& editor, std::function<void(const gui::Point&)> press)
        : gui::Control(ui)
        , editor_(editor)
        , press_(std::move(press))
    {
    }
    // Full alpha everywhere, so the overlay takes every press inside its frame.
    int hitAlpha(const gui::Point&) override { return 255; }
    // The point is converted to root coordinates before it goes to the editor's learnPress.
    void mouseDown(int, const gui::Point& point, int) override { press_(toRoot(point)); }
    // Draws the shade, then frames every shown control of every parameter with four thin
    // rectangles. The colour is the target's if the control is the learn target, otherwise amber
    // when a controller is assigned. The target's frame is 2 px wide and all others 1 px.
    void paint(gui::Canvas& canvas) override
    {
        canvas.fillRect(bounds(), kLearnShade);
        const ControllerMapping& map = ControllerMapSession::mapping();
        for (int index = 0; index < editor_.core().parameterCount(); ++index) {
            const bool assigned = map.controllerFor(index) >= 0;
            const gui::Color colour
                = index == editor_.learnTarget() ? kLearnTarget : (assigned ? kLearnAssigned : kLearnFree);
            for (gui::ValueControl* c : editor_.controlsOf(index)) {
                if (!shown(c))
                    continue;
                // The control's origin goes from its own coordinates to root coordinates and then
                // into the overlay's coordinates.
                const gui::Point o = fromRoot(c->toRoot({ 0, 0 }));
                const gui::Rect r { o.x, o.y, o.x + c->width(), o.y + c->height() };
                const float w = index == editor_.learnTarget() ? 2.0f : 1.0f;
                canvas.fillRect({ r.left, r.top, r.right, r.top + w }, colour);
                canvas.fillRect({ r.left, r.bottom - w, r.right, r.bottom }, colour);
                canvas.fillRect({ r.left, r.top, r.left + w, r.bottom }, colour);
                canvas.fillRect({ r.right - w, r.top, r.right, r.bottom }, colour);
            }
        }
    }
    // Walks up the parent chain; a single hidden or fully transparent ancestor rules the control
    // out.
    static bool shown(gui::Control* c)
    {
        // Hidden and faded-out controls (a closed hover panel) cannot be chosen.
        for (gui::Control* p = c; p != nullptr; p = p->parentControl())
            if (!p->visible.value() || p->opacity.value() == 0)
                return false;
        return true;
    }

private:
    DrovanellPluginInterface& editor_;
    std::function<void(const gui::Point&)> press_;
};

} // namespace

DrovanellPluginInterface::DrovanellPluginInterface(gui::UserInterface& ui, GenericPlugin& core, EditorHost* host)
    : GenericPluginInterface(ui, core, host)
    , barStyle_(ui)
    , darkStyle_(ui)
    , fullScreenStyle_(ui)
    , dialogStyle_(ui)
    , art_(&ui.backing())
    , empty_(&ui.backing())
{
    // The editor starts at the first of the fixed sizes.
    setFrame({ 0, 0, float(kSizes[0].width), float(kSizes[0].height) });
    // A bar style takes its Normal, Active and Down images from one prefix; only the dark style
    // also gets an On overlay.
    const auto styleOf = [this](gui::Button::Style& style, const std::string& prefix, bool withOverlay) {
        style.images[gui::Button::Style::Background] = image(prefix + "Normal.png");
        style.images[gui::Button::Style::BackgroundRollover] = image(prefix + "Active.png");
        style.images[gui::Button::Style::BackgroundPressed] = image(prefix + "Down.png");
        if (withOverlay)
            style.images[gui::Button::Style::OverlayOn] = image(prefix + "On.png");
        style.labelColor = kBarText;
        style.height = 22;
    };
    styleOf(barStyle_, "ButtonBar", false);
    styleOf(darkStyle_, "ButtonDark", true);
    // Set after styleOf, which gives every style a height of 22.
    darkStyle_.height = 20;
    fullScreenStyle_.images[gui::Button::Style::Background] = image("ButtonBarFullScreen.png");
    fullScreenStyle_.backgroundStyle = gui::Button::Centered;
    fullScreenStyle_.overlayAlignment = gui::Alignment::Center;
    fullScreenStyle_.height = 22;
    // Dialog buttons reuse the dark bar style.
    dialogStyle_.buttonStyle = &darkStyle_;

    lightStyle_ = std::make_unique<gui::Light::Style>(ui);
    // Missing light images are ignored, and the light keeps whatever its style had.
    try {
        lightStyle_->on.load("LightOn.png");
        lightStyle_->off.load("LightOff.png");
    } catch (...) {
    }

    // Created before the bars; a child added later is drawn in front of earlier ones, so both bars
    // sit over the background.
    background_ = &make<gui::Image>(this, image("Background.png"));
    background_->stretchMode = gui::Image::Stretch;
    background_->setFrame(bounds());
    background_->anchors = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom;
    background_->hitThreshold = 256;
    buildTopBar();
    buildBottomBar();
}

DrovanellPluginInterface::~DrovanellPluginInterface()
{
    // The dialog and the popup are released before destroyControls tears down the controls.
    if (dialog_ != nullptr)
        delete dialog_;
    dialog_ = nullptr;
    popup_.reset();
    destroyControls();
}

gui::Bitmap* DrovanellPluginInterface::image(const std::string& name)
{
    // A missing bitmap yields empty_, so callers always get a valid pointer.
    try {
        return &art_.bitmap(name);
    } catch (...) {
        return &empty_;
    }
}

gui::Button& DrovanellPluginInterface::addBarButton(
    int command, float width, const char* icon, const char* text, const char* help)
{
    gui::Button* button = nullptr;
    // The A/B button is a special kind, and abButton_ keeps it so that commandsChanged can show
    // the compare state.
    if (command == SwitchABCommand) {
        abButton_ = &make<gui::ABButton>(topBar_, &barStyle_);
        button = abButton_;
    } else {
        // Only the full-screen button uses the centred full-screen style.
        button = &make<gui::Button>(topBar_, command == FullScreenCommand ? &fullScreenStyle_ : &barStyle_);
    }
    button->setSize({ width, 22 });
    if (icon != nullptr) {
        button->setIcons(image(icon), nullptr);
        button->overlayAlignment = gui::Alignment::Center;
    }
    if (text != nullptr)
        button->setText(text);
    if (help != nullptr)
        button->helpText = substitutePluginName(help, core().info().name);
    // Every bar button routes its click through dispatch with its command.
    button->onClicked.setHandler(NotifyEvent::function([this, command] { dispatch(command); }));
    buttons_[command] = button;
    return *button;
}

void DrovanellPluginInterface::buildTopBar()
{
    topBar_ = &make<gui::ControlBar>(this);
    topBar_->setFrame({ 0, 0, width(), kTopBarHeight });
    topBar_->anchors = AnchorLeft | AnchorTop | AnchorRight;
    topBar_->margin = 4;
    topBar_->layout = gui::Layout::Center;
    // Flexible spacers between button groups, each with a preferred width, a minimum, a maximum
    // and a weight.
    auto space = [this](float preferred, float minimum, float maximum, float weight) {
        gui::FlexibleControl& s = make<gui::FlexibleControl>(topBar_);
        s.setSize({ preferred, 1 });
        s.minSize = minimum;
        s.maxSize = maximum;
        s.weight = weight;
    };
    gui::Image& logo = make<gui::Image>(topBar_, image("LogoBar.png"));
    logo.setSize({ logo.bitmap().logicalWidth(), logo.bitmap().logicalHeight() });
    space(0, 0, 8, 1);
    addBarButton(UndoCommand, 26, "IconUndo.png", nullptr,
        "The Undo button undoes the last change you made to the plug-in, for example when adjusting a knob or "
        "loading a preset.");
    addBarButton(RedoCommand, 26, "IconRedo.png", nullptr, "The Redo button cancels the last undo command.");
    space(16, 4, 32, 1);
    addBarButton(SwitchABCommand, 28, nullptr, "A/B",
        "The A/B button switches between two plug-in states: A and B. Using this, you can quickly compare between "
        "two different states of the plug-in without having to save a preset.");
    addBarButton(CopyABCommand, 42, nullptr, "Copy",
        "The Copy button works together with the A/B button. It saves the current plug-in settings to both the A "
        "and B states. This enables you to switch back to the saved state later using the A/B button.");
    space(20, 4, 0, 1);
    addBarButton(PreviousCommand, 22, "IconPrevious.png", nullptr,
        "The Previous Preset button selects the previous preset in the presets menu.");
    gui::Button& presets = addBarButton(PresetsCommand, 220, nullptr, "",
        "The Presets button opens the presets menu, where you can open and save presets. For more information, see "
        "Presets in the help file.");
    // A right click on the Presets button opens the preset context menu instead of the presets
    // menu.
    presets.onRightClicked.setHandler(
        NotifyEvent::function([this] { showMenu(buildPresetContextMenu(), *buttons_[PresetsCommand]); }));
    addBarButton(NextCommand, 22, "IconNext.png", nullptr,
        "The Next Preset button selects the next preset in the presets menu.");
    space(20, 0, 0, 1);
    addBarButton(HelpCommand, 50, nullptr, "Help", kHelpHelp);
    space(2, 0, 0, 1);
    addBarButton(FullScreenCommand, 22, "IconFullScreen.png", nullptr,
        "Click the Full Screen button to enter full-screen mode, so $plugin will fill the entire screen. This allows "
        "you to make very precise changes.\n\nYou can leave full-screen mode by simply pressing the Escape key or "
        "clicking the Full Screen button again.");
    space(1, 0, 1, 1);
    // Called after every button exists, because both calls look the buttons up in buttons_ and
    // skip any that are missing.
    presetChanged();
    commandsChanged();
}

void DrovanellPluginInterface::buildBottomBar()
{
    // The bar image is created before the bar itself so that it is drawn behind the bar's
    // controls.
    bottomImage_ = &make<gui::Image>(this, image("BottomBar.png"));
    bottomImage_->stretchMode = gui::Image::Stretch;
    bottomImage_->setFrame({ 0, height() - kBottomBarHeight, width(), height() });
    bottomImage_->anchors = AnchorLeft | AnchorBottom | AnchorRight;
    bottomBar_ = &make<gui::ControlBar>(this);
    bottomBar_->setFrame({ 0, height() - kBottomBarHeight, width(), height() });
    bottomBar_->anchors = AnchorLeft | AnchorBottom | AnchorRight;
    bottomBar_->margin = 4;
    bottomBar_->spacing = 2;
    bottomBar_->layout = gui::Layout::Center;
    bottomBar_->alignment = gui::Alignment::Left;

    learnButton_ = &make<gui::ToggleButton>(bottomBar_, &darkStyle_);
    learnButton_->setSize({ 72, 20 });
    learnButton_->setText("MIDI Learn");
    learnButton_->helpText = substitutePluginName(kMidiLearnHelp, core().info().name);
    // The toggle's value drives learn mode; commandsChanged writes it back when learn mode changes
    // elsewhere.
    learnButton_->valueChanged.setHandler(
        NotifyEvent::function([this] { setMidiLearn(learnButton_->value.value() != 0); }));
    light_ = &make<gui::Light>(bottomBar_, *lightStyle_);
    light_->setSize({ 12, 12 });
    midiButton_ = &make<gui::Button>(bottomBar_, &darkStyle_);
    midiButton_->setSize({ 20, 20 });
    midiButton_->setIcons(image("IconMenu.png"), nullptr);
    midiButton_->overlayAlignment = gui::Alignment::Center;
    midiButton_->helpText = kMidiMenuHelp;
    midiButton_->onClicked.setHandler(NotifyEvent::function([this] { showMenu(buildMidiMenu(), *midiButton_); }));
    // A weight-1 spacer sits between the MIDI menu button and the resize button.
    gui::FlexibleControl& space = make<gui::FlexibleControl>(bottomBar_);
    space.setSize({ 4, 1 });
    space.weight = 1;
    resizeButton_ = &make<gui::Button>(bottomBar_, &darkStyle_);
    resizeButton_->setSize({ 20, 20 });
    resizeButton_->setIcons(image("IconResize.png"), nullptr);
    resizeButton_->overlayAlignment = gui::Alignment::Center;
    resizeButton_->helpText = kResizeHelp;
    resizeButton_->onClicked.setHandler(NotifyEvent::function([this] { showMenu(buildResizeMenu(), *resizeButton_); }));
}

void DrovanellPluginInterface::showMenu(gui::MenuItem& menu, gui::Control& below)
{
    // One popup is created on first use and reused; if the platform provides none, the menu is not
    // shown.
    if (!popup_)
        popup_ = userInterface().platform().newPopupMenu(userInterface());
    if (!popup_)
        return;
    // The menu opens at the bottom-left corner of the control, in root coordinates.
    popup_->show(below.toRoot({ 0, below.height() }), &menu);
}

void DrovanellPluginInterface::dispatch(int command)
{
    switch (command) {
    case UndoCommand:
        undo();
        break;
    case RedoCommand:
        redo();
        break;
    case SwitchABCommand:
        switchAB();
        break;
    case CopyABCommand:
        copyAB();
        break;
    case PreviousCommand:
        loadNeighbour(-1);
        break;
    case NextCommand:
        loadNeighbour(1);
        break;
    case PresetsCommand:
        showMenu(buildPresetMenu(), *buttons_[PresetsCommand]);
        break;
    case HelpCommand:
        showMenu(buildHelpMenu(), *buttons_[HelpCommand]);
        break;
    case FullScreenCommand:
        toggleFullScreen();
        break;
    default:
        break;
    }
    // Runs after every command, so undo/redo availability, the A/B state and the learn toggle
    // follow at once.
    commandsChanged();
}

void DrovanellPluginInterface::commandsChanged()
{
    if (buttons_[UndoCommand] != nullptr)
        buttons_[UndoCommand]->enabled = canUndo();
    if (buttons_[RedoCommand] != nullptr)
        buttons_[RedoCommand]->enabled = canRedo();
    // Unavailable undo and redo buttons are both disabled and dimmed to an opacity of 110 out of
    // 255.
    if (buttons_[UndoCommand] != nullptr)
        buttons_[UndoCommand]->opacity = canUndo() ? 255 : 110;
    if (buttons_[RedoCommand] != nullptr)
        buttons_[RedoCommand]->opacity = canRedo() ? 255 : 110;
    if (abButton_ != nullptr)
        abButton_->state = core().state().compareStates().current();
    // The toggle is written only when it disagrees with midiLearn().
    if (learnButton_ != nullptr && (learnButton_->value.value() != 0) != midiLearn())
        learnButton_->value = midiLearn() ? 1 : 0;
}

void DrovanellPluginInterface::presetChanged()
{
    if (buttons_[PresetsCommand] != nullptr)
        buttons_[PresetsCommand]->setText(presetButtonText());
}

void DrovanellPluginInterface::raiseTopBar()
{
    // A child joins its parent's children at the end, in front of the others.
    topBar_->parent = nullptr;
    topBar_->parent = this;
}

gui::Rect DrovanellPluginInterface::contentArea() const
{
    // The area between the two bars, which is also where the learn overlay sits.
    return { 0, kTopBarHeight, width(), height() - kBottomBarHeight };
}

gui::Point DrovanellPluginInterface::hintPosition() const
{
    // Right-aligned 12 px from the edge and 8 px below the top bar. Before a hint label exists a
    // width of 278 is assumed, so an 850 px editor puts the hint at x = 560.
    const float w = hintLabel_ != nullptr ? hintLabel_->width() : 278.0f;
    return { std::floor(width() - w - 12), kTopBarHeight + 8 };
}

void DrovanellPluginInterface::resized()
{
    GenericPluginInterface::resized();
    // Only a visible hint is moved; a hidden one is placed when it is next shown.
    if (hintLabel_ != nullptr && hintLabel_->visible.value())
        hintLabel_->setPosition(hintPosition());
}

// --- About box

void DrovanellPluginInterface::showAbout()
{
    // Only one dialog at a time; a second request while it is open does nothing.
    if (dialog_ != nullptr)
        return;
    AboutDialog::Content content;
    content.name = core().identity().productName();
    // The version line is filled only when the core's info has version data.
    if (core().info().version != nullptr)
        content.version = core().info().version->versionText();
    content.year = 2026;
    content.month = 11;
    content.day = 14;
    // The hint is hidden first so it does not sit over the dialog.
    hideHint();
    dialog_ = new AboutDialog(userInterface(), *this, *this, dialogStyle_, content);
}

void DrovanellPluginInterface::closeDialog()
{
    if (dialog_ == nullptr)
        return;
    // dialog_ is cleared before the delete, so calls made while the dialog is being destroyed see
    // no dialog.
    GenericDialog* dialog = dialog_;
    dialog_ = nullptr;
    delete dialog;
    SharedSettings& shared = InstanceIdentity::sharedSettings();
    // The welcome hint appears after the first About box is closed. Clearing the shared flag first
    // means later instances sharing those settings do not show it again.
    if (shared.showWelcomeHint.value()) {
        shared.showWelcomeHint = false;
        showHint(kWelcomeHint, true, true);
    }
}

// --- MIDI learn

void DrovanellPluginInterface::learnPress(const gui::Point& rootPoint)
{
    // Bound controls are checked first, in parameter order, and the first shown control under the
    // point becomes the target. Only after that do learnParameterAt and the learn button get a
    // chance, and a press on nothing clears the target (-1).
    for (int index = 0; index < core().parameterCount(); ++index) {
        for (gui::ValueControl* c : controlsOf(index)) {
            if (!LearnOverlay::shown(c))
                continue;
            const gui::Point local = c->fromRoot(rootPoint);
            // Hit test in the control's own coordinates, with the far edges excluded.
            if (local.x >= 0 && local.y >= 0 && local.x < c->width() && local.y < c->height()) {
                setLearnTarget(index);
                return;
            }
        }
    }
    if (const int index = learnParameterAt(rootPoint); index >= 0) {
        setLearnTarget(index);
        return;
    }
    // A press on the bottom bar's learn button still leaves learn mode.
    const gui::Point onButton = learnButton_->fromRoot(rootPoint);
    if (onButton.x >= 0 && onButton.y >= 0 && onButton.x < learnButton_->width()
        && onButton.y < learnButton_->height()) {
        setMidiLearn(false);
        return;
    }
    setLearnTarget(-1);
}

void DrovanellPluginInterface::buildOverlay()
{
    // The overlay covers the area between the bars and hands each press to learnPress.
    auto* overlay = &make<LearnOverlay>(this, *this, [this](const gui::Point& p) { learnPress(p); });
    overlay->setFrame({ 0, kTopBarHeight, width(), height() - kBottomBarHeight });
    overlay->anchors = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom;
    learnOverlay_ = overlay;
    learnLabel_ = &make<gui::Label>(this);
    learnLabel_->setBackground(image("MidiLearnLabelBackground.png"));
    learnLabel_->leftMargin = 12;
    learnLabel_->rightMargin = 12;
    learnLabel_->topMargin = 5;
    learnLabel_->bottomMargin = 5;
    if (gui::Text* t = learnLabel_->segment())
        t->textColor = kBarText;
    learnLabel_->minWidth = 360;
    learnLabel_->minHeight = 26;
    // The label ignores presses so it does not block the controls under it.
    learnLabel_->hitThreshold = 256;
}

void DrovanellPluginInterface::midiLearnChanged()
{
    // The overlay is built the first time learn mode turns on and is then only shown or hidden.
    if (midiLearn() && learnOverlay_ == nullptr)
        buildOverlay();
    if (learnOverlay_ == nullptr)
        return;
    learnOverlay_->visible = midiLearn();
    learnLabel_->visible = midiLearn();
    learnLabel_->setText(learnStatus());
    // Centred horizontally, 34 px above the bottom bar; an 850 px editor with a 360 px label puts
    // it at x = 245.
    learnLabel_->setPosition({ std::floor((width() - learnLabel_->width()) / 2), height() - kBottomBarHeight - 34 });
    learnOverlay_->invalidateAll();
}

void DrovanellPluginInterface::controllerMapChanged()
{
    // The frames' colours depend on the controller map, so a map change repaints the overlay.
    if (learnOverlay_ != nullptr)
        learnOverlay_->invalidateAll();
}

void DrovanellPluginInterface::controllerReported(int controller)
{
    // Only a valid controller number (0 or more) flashes the light; the base class still gets
    // every report.
    if (controller >= 0 && light_ != nullptr)
        light_->flash();
    GenericPluginInterface::controllerReported(controller);
}

} // namespace editor
