/*
 * Builds a full-frame dialog over the editor's root control. It loads the style's picture into a
 * bitmap, or makes a blank 480 x 230 one when loading throws, and shows it through a child image
 * that is re-centred on every resize. Text lines are labels parented to that image, placed at
 * offsets from the style's content origin. A press on the image posts event -3 to the closer.
 * AboutDialog fills the image with the name, version, release date and format lines.
 */
#include "editor/GenericDialog.h"

#include "gui/Image.h"
#include "gui/MultiLabel.h"
#include "gui/Text.h"
#include "gui/UserInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace editor {

namespace {

// The picture closes the dialog on a click; everything on it lets the press through.
class DialogPicture : public gui::Image
{
public:
    DialogPicture(gui::UserInterface& ui, gui::Bitmap* bitmap, gui::Component& closer)
        : gui::Image(ui, bitmap)
        , closer_(closer)
    {
    }
    // Only the close request is posted here; the dialog itself is not touched.
    void mouseDown(int, const gui::Point&, int) override { userInterface().postEvent(&closer_, -3); }

private:
    gui::Component& closer_;
};

} // namespace

GenericDialog::GenericDialog(gui::UserInterface& ui, gui::Control& root, gui::Component& closer, Style& style)
    : gui::Dialog(ui)
    , style_(style)
    , bitmap_(&ui.backing())
{
    setFrame({ 0, 0, root.width(), root.height() });
    // With all four anchors the dialog tracks the root's frame; the picture has no anchors and is
    // placed by centrePicture instead.
    anchors = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom;
    try {
        bitmap_.load(style.picture.value());
    } catch (...) {
        // Without its picture the dialog still covers the editor and closes on a click.
        bitmap_.setLogicalSize(480, 230);
        bitmap_.clear();
    }
    // Owned through gui::Dialog: destroyed with the dialog.
    auto* picture = new DialogPicture(ui, &bitmap_, closer);
    picture->anchors = 0;
    picture->setSize({ bitmap_.logicalWidth(), bitmap_.logicalHeight() });
    picture->parent = this;
    picture->hitThreshold = 0;
    picture_ = picture;
    parent = &root;
    centrePicture();
}

GenericDialog::~GenericDialog()
{
    // The picture shows a bitmap of this dialog: it goes first.
    beginDestroyingSubtree();
}

void GenericDialog::centrePicture()
{
    // picture_ is still null while setFrame runs in the constructor, so a resize arriving then is
    // skipped. Example: a 1000 x 700 dialog with a 480 x 230 picture puts it at (260, 235).
    if (picture_ != nullptr)
        picture_->setPosition(
            { std::floor((width() - picture_->width()) / 2), std::floor((height() - picture_->height()) / 2) });
}

void GenericDialog::resized()
{
    gui::Dialog::resized();
    centrePicture();
}

gui::MultiLabel& GenericDialog::addLabel(float x, float y, const std::string& text)
{
    auto* label = new gui::MultiLabel(userInterface(), 1);
    label->setText(text);
    if (gui::Text* t = label->segment())
        t->textColor = style_.textColor.value();
    label->hitThreshold = 255;
    // Offsets are relative to the content origin: with the default (124, 29), addLabel(0, 16, ...)
    // lands at (124, 45). Because labels are parented to the picture, they move with it when it is
    // re-centred.
    label->setPosition({ style_.contentOrigin.value().x + x, style_.contentOrigin.value().y + y });
    label->parent = picture_;
    return *label;
}

std::string AboutDialog::releaseDate(int year, int month, int day)
{
    static const char* const kMonths[] = { "January", "February", "March", "April", "May", "June", "July", "August",
        "September", "October", "November", "December" };
    char text[64];
    // Month indexes outside 0 ... 11 are clamped, not rejected: -1 gives the first name and 15 the
    // last.
    std::snprintf(text, sizeof text, "%s %d, %d", kMonths[std::clamp(month, 0, 11)], day, year);
    return text;
}

AboutDialog::AboutDialog(
    gui::UserInterface& ui, gui::Control& root, gui::Component& closer, Style& style, const Content& content)
    : GenericDialog(ui, root, closer, style)
{
    gui::MultiLabel& name = addLabel(0, 0, content.name);
    if (gui::Text* t = name.segment())
        t->bold = true;
    gui::MultiLabel& version = addLabel(0, 16, "version " + content.version);
    // Placed 6 units past the version label's width, which is read after that label's text is set.
    gui::MultiLabel& bits = addLabel(version.width() + 6, 16, "(64-bit)");
    bits.opacity = 160;
    addLabel(0, 84, releaseDate(content.year, content.month, content.day));
    addLabel(0, 168, content.format.empty() ? std::string("CLAP plug-in format") : content.format);
}

} // namespace editor
