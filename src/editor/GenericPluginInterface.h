#pragma once
// The editor shell's menus and commands: the preset menu built from the preset library, the preset
// context menu (Favorite, Copy, Paste, Save, Save As...), the help menu, the MIDI menu, the resize and
// scaling menu, every preset command with its confirmation and error texts, the interface sizes and
// scaling, MIDI learn mode, and preset files dropped onto the editor.
//
// [main-thread] Every operation. Menus are rebuilt each time they open.

#include "editor/GenericPluginInterfaceBase.h"
#include "gui/Menu.h"

#include <functional>

#include <memory>
#include <string>
#include <vector>

namespace presets {
class PresetFolder;
}

namespace gui {
class OpenSaveDialog;
class SelectFolderDialog;
} // namespace gui

namespace editor {

class GenericPluginInterface : public GenericPluginInterfaceBase, private gui::UserInterface::DropListener
{
public:
    // The interface sizes of this product (index: the "InterfaceLayout" setting).
    struct InterfaceSize
    {
        const char* name;
        int width;
        int height;
    };
    static constexpr int kSizeCount = 3;
    static constexpr InterfaceSize kSizes[kSizeCount]
        = { { "Medium", 850, 600 }, { "Large", 1000, 700 }, { "Extra Large", 1160, 820 } };

    // Which interface sizes and scale steps the screen's work area holds: size 0 always; a larger size
    // when the work area is wider and taller than it; a scale step when it is not greater than
    // min(work width / editor width, work height / editor height) x the current backing scale.
    class SizeChecker
    {
    public:
        SizeChecker(const gui::Point& workArea, const gui::Point& editor, float backingScale);
        bool sizeFits(int index) const;
        bool scaleFits(float step) const;

    private:
        gui::Point workArea_;
        float largestScale_;
    };

    // An item of the MIDI menu's "Clear" submenu: one controller assignment, labelled with the
    // controller and the parameter joined by ": "; choosing it removes that assignment.
    class MidiMenuItem : public gui::MenuItem
    {
    public:
        MidiMenuItem(int controller, int parameterIndex, const std::string& parameterName);
        int controller() const { return controller_; }
        int parameterIndex() const { return parameterIndex_; }
        void choose() override;

    private:
        int controller_;
        int parameterIndex_;
    };

    // Texts the user reads.
    static constexpr const char* kNoPresets = "(No Presets)";
    static constexpr const char* kLoadFailed = "The preset file could not be opened.";
    static constexpr const char* kSaveFailed
        = "An error occurred while saving the preset. Please check that the preset file is writable: ";
    static constexpr const char* kPasteFailed = "Could not paste from the clipboard.";
    static constexpr const char* kFavoritesFailed
        = "The favorite could not be stored. Please check that the favorites file in your preset folder is "
          "writable: ";
    static constexpr const char* kDropNotAFile
        = "Only preset files can be dropped onto the plug-in. What was dropped is not a file on this computer.";
    static constexpr const char* kRestoreQuestion
        = "Are you sure you want to restore the factory presets?\n\nIf you have overwritten any factory presets or "
          "the default preset, your changes will be undone.";
    static constexpr const char* kRestoreFailed
        = "Error: Unable to restore all factory presets.\n\nPlease make sure that your current preset folder path is "
          "valid and that your preset folder is not read-only.";
    static constexpr const char* kCannotResize
        = "Your host cannot dynamically resize the plug-in interface. To apply the new interface size, simply close "
          "the plug-in interface and then re-open it.";
    static constexpr const char* kWelcomeHint
        = "Welcome to Drovanell $plugin! This help hint window gives you hints and tips when you move the mouse "
          "cursor over a control. It pops up after one second.\n\nIf you want to learn more, open the user manual by "
          "clicking Help Topics on the Help menu.\n\nTip: You can disable help hints by unchecking Show Interactive "
          "Help Hints on the Help menu.";
    static constexpr const char* kSaveFilter = "Drovanell Preset (*.qwp)|*.qwp|Any File (*.*)|*.*";
    static constexpr const char* kOpenFilter = "Drovanell Presets (*.qwp)|*.qwp|All Files (*.*)|*.*";
    static constexpr const char* kWebSite = "https://www.drovanell.com/";
    static constexpr const char* kSupport = "https://www.drovanell.com/support/";
    static constexpr const char* kLearnPrompt = "Click a control to activate it for MIDI Learn mode";
    static constexpr const char* kLearnKnobPrompt = "Move a slider/knob on your MIDI controller to associate it to: ";
    static constexpr const char* kLearnOtherPrompt = "Move a MIDI control to associate it to: ";

    GenericPluginInterface(gui::UserInterface& ui, core::GenericPlugin& core, EditorHost* host);
    ~GenericPluginInterface() override;

    // --- Menus (rebuilt by these calls; the returned menu lives until the next build).
    gui::MenuItem& buildPresetMenu();
    gui::MenuItem& buildPresetContextMenu();
    gui::MenuItem& buildHelpMenu();
    gui::MenuItem& buildMidiMenu();
    gui::MenuItem& buildResizeMenu();

    // --- Preset commands.
    void loadPreset(const std::string& path);
    // A file dropped onto the editor is loaded as a preset; anything else is reported and changes nothing.
    void fileDropped(const std::string& path, const gui::Point& point) override;
    void loadNeighbour(int direction);
    void savePreset();
    void savePresetAs();
    void saveAsDefault();
    void openOtherPreset();
    void changePresetFolder();
    void restoreFactoryPresets();
    void refreshPresets();
    void copyPreset();
    void pastePreset();
    // The preset name the preset button shows ("*" marks a modified preset).
    std::string presetButtonText() const;

    // --- Sizes and scaling.
    int sizeIndex() const;
    void chooseSize(int index);
    void chooseScale(int step);
    void toggleFullScreen();

    // --- MIDI learn mode.
    void setMidiLearn(bool on);
    bool midiLearn() const { return learn_; }
    int learnTarget() const { return learnTarget_; }
    void setLearnTarget(int parameterIndex);
    std::string learnStatus() const;

    // Where the system's default handler opens addresses and files (tests replace it).
    std::function<bool(const std::string&)> documentOpener;

protected:
    void openPendingAddress() override;
    void openHelpFile() override;
    void applyInterfaceSize() override;
    void controllerReported(int controller) override;
    bool inMidiLearnMode() const override { return learn_; }
    // The product editor shows the About box, and refreshes its learn overlay.
    virtual void showAbout() { }
    virtual void midiLearnChanged() { }
    // A failed load: "The preset file could not be opened." and the loader's message.
    void showLoadError(const presets::ErrorResult& result);
    void message(const std::string& text);
    void confirm(const std::string& text, std::function<void()> onOK);

private:
    void saveTo(const std::string& path);
    void postAddress(const std::string& address);
    void addFolder(gui::Menu& menu, const presets::PresetFolder& folder, bool numbers);

    gui::MenuItem presetMenu_ { std::string() };
    gui::MenuItem contextMenu_ { std::string() };
    gui::MenuItem helpMenu_ { std::string() };
    gui::MenuItem midiMenu_ { std::string() };
    gui::MenuItem resizeMenu_ { std::string() };
    std::unique_ptr<gui::OpenSaveDialog> fileDialog_;
    std::unique_ptr<gui::SelectFolderDialog> folderDialog_;
    std::string pendingAddress_;
    bool learn_ = false;
    int learnTarget_ = -1;
};

} // namespace editor
