#pragma once
// A plain editor shown in the host's window until the product editor exists: panels, a value bar
// that follows drags and the wheel, a button that toggles, a field that collects typed keys and an
// animation, so that a person and the tests can see input and drawing through the real window.

#include "gui/Control.h"

#include <memory>
#include <string>
#include <vector>

namespace core {
class GenericPlugin;
}

namespace gui {
class OpenSaveDialog;
class PopupMenu;
class SelectFolderDialog;
class Text;
class TextEditor;
class Timer;
} // namespace gui

namespace editor {

class TestEditor : public gui::Control
{
public:
    // Logical areas of the editor's parts (at the default size 850 x 600).
    static constexpr gui::Rect kValueBar { 40, 120, 440, 160 };
    static constexpr gui::Rect kButton { 480, 120, 600, 160 };
    static constexpr gui::Rect kMenuButton { 640, 120, 810, 160 };
    // A name edited in place by the platform's text editor.
    static constexpr gui::Rect kNameBox { 640, 200, 810, 240 };
    // Opens a confirmation message box.
    static constexpr gui::Rect kMessageButton { 640, 24, 810, 60 };
    // Open the file dialogs (open, save) and the folder dialog.
    static constexpr gui::Rect kDialogButtons[3]
        = { { 50, 528, 150, 550 }, { 160, 528, 260, 550 }, { 270, 528, 370, 550 } };
    static constexpr gui::Rect kField { 40, 200, 600, 240 };
    static constexpr gui::Rect kAnimation { 40, 280, 810, 320 };
    // Text in several sizes and styles, and the thin-line pattern beside it.
    static constexpr gui::Rect kSamples { 40, 360, 420, 560 };
    static constexpr gui::Rect kPattern { 440, 360, 810, 560 };
    // How many typed characters the field shows as cells.
    static constexpr int kFieldCells = 28;

    TestEditor(gui::UserInterface& ui, core::GenericPlugin& core);
    ~TestEditor() override;

    float value() const { return value_; }
    bool buttonOn() const { return buttonOn_; }
    const std::u32string& typed() const { return typed_; }
    // The label of the last item chosen from the menu ("" before any).
    const std::string& chosen() const { return chosen_; }
    // The platform's text editor of the name box (null when the platform has none).
    gui::TextEditor* nameEditor() const { return nameEditor_.get(); }
    bool confirmed() const { return confirmed_; }
    // Stops the animation (for still screenshots and idle measurements).
    void setAnimating(bool animating);

    void paint(gui::Canvas& canvas) override;
    void mouseDown(int button, const gui::Point& point, int flags) override;
    void mouseMoved(const gui::Point& point, int flags) override;
    void mouseUp(int button, const gui::Point& point, int flags) override;
    bool wheelHandler(
        int phase, const gui::Point& point, int flags, const gui::Point& step, const gui::Point& scroll) override;
    bool wheelStep(const gui::Point& point, int flags, float value, int axis) override;
    bool keyPressed(int code, char32_t character) override;

private:
    struct Caption
    {
        std::unique_ptr<gui::Text> text;
        gui::Point at;
    };

    void openDialog(int which);
    void setValue(float value);
    void onTick();
    // A text at a logical position; the platform may offer no text (nothing is drawn then).
    gui::Text* addCaption(const std::string& content, float points, const gui::Point& at, int style = 0);

    float value_ = 0.25f;
    bool buttonOn_ = false;
    bool dragging_ = false;
    std::u32string typed_;
    int phase_ = 0;
    std::unique_ptr<gui::Timer> timer_;
    std::vector<Caption> captions_;
    std::unique_ptr<gui::PopupMenu> menu_;
    gui::Text* chosenCaption_ = nullptr;
    std::string chosen_;
    std::unique_ptr<gui::TextEditor> nameEditor_;
    gui::Text* nameCaption_ = nullptr;
    bool named_ = false; // a name was committed
    bool confirmed_ = false; // the message box was answered with OK
    std::unique_ptr<gui::OpenSaveDialog> openDialog_;
    std::unique_ptr<gui::OpenSaveDialog> saveDialog_;
    std::unique_ptr<gui::SelectFolderDialog> folderDialog_;
    bool picked_[3] = { false, false, false }; // a dialog ended with a choice
};

// The editor the window opens with.
std::unique_ptr<gui::Control> createTestEditor(gui::UserInterface& ui, core::GenericPlugin& core);

} // namespace editor
