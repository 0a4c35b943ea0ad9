#pragma once
// The maker's editor frame: the top bar (logo, undo, redo, A/B, Copy, previous preset, the preset
// menu with the current name, next preset, Help, Full Screen), the bottom bar (MIDI Learn with its
// light, the MIDI menu, the resize and scaling button), the help hint panel, the MIDI learn overlay
// and the About box, over the shared art. The product editor fills the space between the bars.
//
// [main-thread] Every operation.

#include "editor/GenericDialog.h"
#include "editor/GenericPluginInterface.h"
#include "gui/BitmapResourceList.h"
#include "gui/Button.h"
#include "gui/Light.h"

#include <memory>

namespace gui {
class ABButton;
class ControlBar;
class Image;
class Label;
class PopupMenu;
class ToggleButton;
} // namespace gui

namespace editor {

class DrovanellPluginInterface : public GenericPluginInterface
{
public:
    static constexpr float kTopBarHeight = 30.0f;
    static constexpr float kBottomBarHeight = 24.0f;

    // The top bar's commands (the dispatcher's table index).
    enum Command : int
    {
        UndoCommand,
        RedoCommand,
        SwitchABCommand,
        CopyABCommand,
        PreviousCommand,
        PresetsCommand,
        NextCommand,
        HelpCommand,
        FullScreenCommand,
        CommandCount,
    };

    DrovanellPluginInterface(gui::UserInterface& ui, core::GenericPlugin& core, EditorHost* host);
    ~DrovanellPluginInterface() override;

    // The dispatcher of the top bar's buttons.
    void dispatch(int command);
    gui::Button* commandButton(int command) const { return buttons_[command]; }
    gui::ToggleButton& midiLearnButton() const { return *learnButton_; }
    // Opens a menu below a control (through the platform's popup menu).
    void showMenu(gui::MenuItem& menu, gui::Control& below);
    gui::PopupMenu* popup() const { return popup_.get(); }
    GenericDialog* dialog() const { return dialog_; }
    void showAbout() override;

    gui::BitmapResourceList& art() { return art_; }
    // The bitmap of an art name, or an empty one when the art is missing.
    gui::Bitmap* image(const std::string& name);

    void resized() override;

protected:
    void commandsChanged() override;
    void presetChanged() override;
    void closeDialog() override;
    void midiLearnChanged() override;
    void controllerMapChanged() override;
    void controllerReported(int controller) override;
    gui::Point hintPosition() const override;
    // The area between the bars.
    gui::Rect contentArea() const;
    // MIDI learn: the parameter a press at a root point picks that no bound control covers (a band
    // of a display), or -1.
    virtual int learnParameterAt(const gui::Point& rootPoint) { return -1; }
    // Puts the top bar in front of the controls made so far (a product's controls that may reach
    // under it).
    void raiseTopBar();

    gui::Button::Style barStyle_;
    gui::Button::Style darkStyle_;
    gui::Button::Style fullScreenStyle_;
    GenericDialog::Style dialogStyle_;

private:
    void buildTopBar();
    void buildBottomBar();
    void buildOverlay();
    gui::Button& addBarButton(int command, float width, const char* icon, const char* text, const char* help);
    void learnPress(const gui::Point& rootPoint);

    gui::BitmapResourceList art_;
    gui::Bitmap empty_;
    std::unique_ptr<gui::Light::Style> lightStyle_;
    gui::Image* background_ = nullptr;
    gui::ControlBar* topBar_ = nullptr;
    gui::Image* bottomImage_ = nullptr;
    gui::ControlBar* bottomBar_ = nullptr;
    gui::Button* buttons_[CommandCount] = {};
    gui::ABButton* abButton_ = nullptr;
    gui::ToggleButton* learnButton_ = nullptr;
    gui::Light* light_ = nullptr;
    gui::Button* midiButton_ = nullptr;
    gui::Button* resizeButton_ = nullptr;
    gui::Control* learnOverlay_ = nullptr;
    gui::Label* learnLabel_ = nullptr;
    std::unique_ptr<gui::PopupMenu> popup_;
    GenericDialog* dialog_ = nullptr;
};

} // namespace editor
