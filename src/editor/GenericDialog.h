#pragma once
// Dialogs drawn by the editor itself over its whole frame: a centred background picture on which
// lines of text and buttons sit at fixed offsets from the style's content origin. A click on the
// picture asks the editor to close the dialog (posted event -3). AboutDialog is the About box.
//
// [main-thread] Every operation. The dialog owns its children (gui::Dialog).

#include "gui/Bitmap.h"
#include "gui/Button.h"
#include "gui/Component.h"
#include "gui/Control.h"

#include <string>

namespace gui {
class Image;
class MultiLabel;
} // namespace gui

namespace editor {

class GenericDialog : public gui::Dialog
{
public:
    class Style : public gui::Component
    {
    public:
        explicit Style(gui::UserInterface& ui)
            : gui::Component(ui)
        {
        }
        support::Property<std::string> picture { this, std::string("DialogGeneric.png") };
        support::Property<gui::Color> textColor { this, gui::Color(226, 230, 236, 255) };
        support::Property<gui::Point> contentOrigin { this, gui::Point { 124, 29 } };
        gui::Button::Style* buttonStyle = nullptr; // not owned
    };

    // Covers `root`'s whole frame and follows its resizes; `closer` receives the posted close event.
    GenericDialog(gui::UserInterface& ui, gui::Control& root, gui::Component& closer, Style& style);
    ~GenericDialog() override;

    gui::MultiLabel& addLabel(float x, float y, const std::string& text);
    gui::Image& picture() const { return *picture_; }

    void resized() override;

private:
    void centrePicture();

    Style& style_;
    gui::Bitmap bitmap_;
    gui::Image* picture_ = nullptr;
};

class AboutDialog : public GenericDialog
{
public:
    // `name`: the product's full name; `version`: its version text; the release date as year, month
    // index (0 ... 11, clamped) and day; `format`: the plug-in format line (empty: "CLAP plug-in format").
    struct Content
    {
        std::string name;
        std::string version;
        int year = 2026;
        int month = 0;
        int day = 1;
        std::string format;
    };
    AboutDialog(
        gui::UserInterface& ui, gui::Control& root, gui::Component& closer, Style& style, const Content& content);

    static std::string releaseDate(int year, int month, int day);
};

} // namespace editor
