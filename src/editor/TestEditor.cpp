/*
 * Builds a test control that draws panels, a value bar, a toggle, a field of typed characters, a
 * sweeping animation, text samples and a line pattern, and reacts to the mouse, the wheel and
 * keys. The constructor makes the timer, the captions, the name editor and the menu through the
 * platform; captions are kept with their positions in captions_ and drawn last by paint. Input
 * handlers change member state (value_, buttonOn_, typed_, chosen_, picked_ and others) and
 * invalidate only the rectangle that shows it, and paint reads that state back. The text objects,
 * the text editor, the menu and the dialogs may come back null, and the code checks them before
 * use.
 */
#include "editor/TestEditor.h"

#include "gui/Canvas.h"
#include "gui/InputTypes.h"
#include "gui/MessageBox.h"
#include "gui/OpenSaveDialog.h"
#include "gui/PopupMenu.h"
#include "gui/SelectFolderDialog.h"
#include "gui/Text.h"
#include "gui/TextEditor.h"
#include "gui/Timer.h"
#include "gui/UserInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using core::GenericPlugin;
using support::NotifyEvent;

namespace editor {

namespace {

// The palette shared by paint and addCaption.
const gui::Color kBackground(0x1E, 0x22, 0x28);
const gui::Color kPanel(0x2A, 0x30, 0x38);
const gui::Color kPanelEdge(0x3C, 0x44, 0x50);
const gui::Color kAccent(0x4F, 0xB3, 0xE8);
const gui::Color kAccentDim(0x2C, 0x5A, 0x74);
const gui::Color kButtonOn(0xE8, 0xA0, 0x3C);
const gui::Color kFieldBack(0x14, 0x17, 0x1B);
const gui::Color kCell(0xC8, 0xD0, 0xD8);
const gui::Color kTitle(0xF2, 0xF4, 0xF6);
const gui::Color kCaption(0x9A, 0xA6, 0xB2);

// Bit flags that may be combined with |; addCaption tests each bit, and Plain (0) also picks the
// dimmer caption colour where any other style gets the brighter cell colour.
enum CaptionStyle
{
    Plain = 0,
    Bold = 1,
    Italic = 2,
    Underline = 4,
};

// phase_ wraps after 100 ticks, so one full sweep of the animation block takes 40 ms × 100 = 4
// seconds.
constexpr int kAnimationPeriodMs = 40;
constexpr int kAnimationSteps = 100;

// Widens a rectangle by the 2-pixel edge that panel draws, so invalidating the grown rectangle
// repaints the edge too.
gui::Rect grow(const gui::Rect& r)
{
    return { r.left - 2, r.top - 2, r.right + 2, r.bottom + 2 };
}

// The edge is filled first and the inner fill covers it, leaving only a 2-pixel border; the
// reverse order would hide the fill.
void panel(gui::Canvas& canvas, const gui::Rect& r, const gui::Color& fill)
{
    canvas.fillRect(grow(r), kPanelEdge);
    canvas.fillRect(r, fill);
}

} // namespace

TestEditor::TestEditor(gui::UserInterface& ui, GenericPlugin&)
    : gui::Control(ui)
    , timer_(ui.createTimer())
{
    opaque = true;
    timer_->interval = kAnimationPeriodMs;
    timer_->fired.setHandler(NotifyEvent::handler(this, &TestEditor::onTick));
    // Screenshots and idle measurements want a still picture.
    if (std::getenv("VERRO_TEST_EDITOR_STILL") == nullptr)
        timer_->start();

    // addCaption returns null when the platform offers no text, so every use of its result is
    // checked.
    if (gui::Text* title = addCaption("Verro", 20, { 300, 16 }, Bold))
        title->textColor = kTitle;
    addCaption("Test editor: the platform's text, input and drawing", 9, { 300, 50 }, Italic);
    addCaption("Value: drag or turn the wheel", 8, { kValueBar.left, kValueBar.top - 20 });
    addCaption("Toggle", 8, { kButton.left, kButton.top - 20 });
    addCaption("Field: type, Ctrl+C copies, Ctrl+V pastes", 8, { kField.left, kField.top - 20 });
    addCaption("Animation", 8, { kAnimation.left, kAnimation.top - 20 });
    addCaption("Menu", 8, { kMenuButton.left, kMenuButton.top - 20 });
    // chosenCaption_ may stay null; the menu handlers check it before writing the label.
    chosenCaption_ = addCaption("Choose a room", 9, { kMenuButton.left + 10, kMenuButton.top + 11 });

    const char* dialogLabels[3] = { "Open...", "Save...", "Folder..." };
    for (int i = 0; i < 3; ++i)
        addCaption(dialogLabels[i], 8, { kDialogButtons[i].left + 8, kDialogButtons[i].top + 4 });
    addCaption("Message box", 9, { kMessageButton.left + 10, kMessageButton.top + 10 });
    addCaption("Name: click, type, Enter", 8, { kNameBox.left, kNameBox.top - 20 });
    nameCaption_ = addCaption("Untitled", 9, { kNameBox.left + 6, kNameBox.top + 11 });
    // The editor copies the caption's style so the text looks the same while edited; its handler
    // is set only when both exist, which is why it can dereference nameCaption_ without a check.
    nameEditor_ = ui.platform().newTextEditor(ui);
    if (nameEditor_ != nullptr && nameCaption_ != nullptr) {
        nameEditor_->text().copyStyle(*nameCaption_);
        nameEditor_->text().textColor = kTitle;
        nameEditor_->rect = kNameBox;
        nameEditor_->changed.setHandler(NotifyEvent::function([this](void*) {
            // The committed text replaces the caption, named_ turns the box blue, and only the box
            // is repainted.
            nameCaption_->text = nameEditor_->text().text.value();
            named_ = true;
            invalidate(kNameBox);
        }));
    }

    // A menu with every kind of entry; a chosen item's label shows on the menu button.
    menu_ = ui.platform().newPopupMenu(ui);
    if (menu_ != nullptr) {
        // The label is captured by value so each item's handler keeps its own label; the item is
        // returned so callers can set ticked or enabled on it.
        auto add = [this](gui::Menu& menu, const std::string& label) -> gui::MenuItem& {
            gui::MenuItem& item = menu.add(label);
            item.chosen.setHandler(NotifyEvent::function([this, label](void*) {
                chosen_ = label;
                if (chosenCaption_ != nullptr)
                    chosenCaption_->text = label;
                invalidate(kMenuButton);
            }));
            return item;
        };
        add(*menu_, "Small room");
        add(*menu_, "Hall").ticked = true;
        add(*menu_, "Plate & Spring");
        menu_->addSeparator();
        // Items added to `more` go under this entry rather than into the top level of the menu.
        gui::MenuItem& more = menu_->add("More rooms");
        add(more, "Cathedral");
        add(more, "Chamber");
        add(*menu_, "Not available").enabled = false;
    }

    // The samples: sizes, styles, an ellipsis and word breaks, stacked down the panel.
    float y = kSamples.top + 8;
    const float x = kSamples.left + 10;
    // y is captured by reference: each sample moves it down by the text's height plus 2, and a
    // null text leaves y where it was so the next sample takes its place.
    auto sample = [&](const std::string& content, float points, int style) {
        gui::Text* text = addCaption(content, points, { x, y }, style);
        if (text != nullptr)
            y += text->height() + 2;
        return text;
    };
    sample("7 pt: Early reflections 0.25 s", 7, Plain);
    sample("8 pt: Pre-delay 12.0 ms", 8, Plain);
    sample("10 pt bold: Decay 2.40 s", 10, Bold);
    sample("12 pt italic: Diffusion 80 %", 12, Italic);
    sample("16 pt: Wet -6.0 dB", 16, Underline);
    if (gui::Text* cut = sample("Ellipsis: a preset name far too long for its field", 9, Plain)) {
        cut->wrapWidth = 240;
        cut->lineStyle = gui::Text::Ellipsis;
    }
    // The text is empty when sample measures its height, so y advances by the empty height only;
    // this is the last sample, so nothing is placed below it.
    if (gui::Text* wrapped = sample("", 8, Plain)) {
        wrapped->wrapWidth = 340;
        wrapped->lineStyle = gui::Text::WordWrap;
        wrapped->text = "Word wrap: the tail of a large hall rings long after the early reflections, "
                        "and the lines break between words at the panel's width.";
    }
}

gui::Text* TestEditor::addCaption(const std::string& content, float points, const gui::Point& at, int style)
{
    // Each Text is owned by a unique_ptr in captions_, so a reallocating push_back does not move
    // it and the pointers handed out stay valid.
    std::unique_ptr<gui::Text> text = userInterface().platform().newText(userInterface());
    if (text == nullptr)
        return nullptr;
    text->fontSize = points;
    text->bold = (style & Bold) != 0;
    text->italic = (style & Italic) != 0;
    text->underline = (style & Underline) != 0;
    text->textColor = style == Plain ? kCaption : kCell;
    text->text = content;
    captions_.push_back({ std::move(text), at });
    return captions_.back().text.get();
}

TestEditor::~TestEditor()
{
    // Stops the timer before the members go away.
    timer_->stop();
}

void TestEditor::setAnimating(bool animating)
{
    // Sets the timer's running property rather than calling start or stop.
    timer_->running = animating;
}

void TestEditor::onTick()
{
    phase_ = (phase_ + 1) % kAnimationSteps;
    invalidate(kAnimation);
}

void TestEditor::setValue(float value)
{
    // Values outside 0..1 are clamped and an unchanged value repaints nothing; e.g. a drag past
    // the right end keeps value_ at 1.
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == value_)
        return;
    value_ = value;
    invalidate(grow(kValueBar));
}

void TestEditor::paint(gui::Canvas& canvas)
{
    const gui::Rect all = bounds();
    canvas.fillRect(all, kBackground);
    // Title strip with a thin accent line.
    canvas.fillRect({ 0, 0, all.right, 80 }, kPanel);
    canvas.drawLine(all, { 0, 80 }, { all.right, 80 }, kAccent, 2.0f);
    for (int i = 0; i < 12; ++i) {
        const float x = 40.0f + float(i) * 18.0f;
        canvas.drawLine(all, { x, 60 }, { x + 10, 24 }, kAccentDim, 1.5f);
    }

    // The value bar: dragged or wheeled.
    panel(canvas, kValueBar, kFieldBack);
    gui::Rect filled = kValueBar;
    // The fill is proportional to value_: the bar is 400 wide, so 0.25 ends at 40 + 100 = 140.
    filled.right = kValueBar.left + kValueBar.width() * value_;
    canvas.fillRect(filled, kAccent);

    // The toggle button and the menu button.
    panel(canvas, kButton, buttonOn_ ? kButtonOn : kPanel);
    // Panels that something was chosen, named or confirmed through them turn blue.
    panel(canvas, kMenuButton, chosen_.empty() ? kPanel : kAccentDim);
    panel(canvas, kNameBox, named_ ? kAccentDim : kFieldBack);
    panel(canvas, kMessageButton, confirmed_ ? kAccentDim : kBackground);

    // The field: one cell per typed character.
    panel(canvas, kField, kFieldBack);
    // Only the last kFieldCells characters are shown; with 30 typed, cells come from indices 2 to
    // 29.
    const int shown = std::min<int>(int(typed_.size()), kFieldCells);
    for (int i = 0; i < shown; ++i) {
        const float x = kField.left + 8.0f + float(i) * 19.0f;
        const char32_t c = typed_[typed_.size() - std::size_t(shown) + std::size_t(i)];
        // Each cell's height comes from the character code modulo 16: 'A' (65) gives 65 % 16 = 1,
        // so 7 pixels.
        const float h = 6.0f + float(c % 16);
        canvas.fillRect({ x, kField.bottom - 8 - h, x + 14, kField.bottom - 8 }, kCell);
    }

    // The animation: a block sweeping along its track.
    panel(canvas, kAnimation, kFieldBack);
    const float t = float(phase_) / float(kAnimationSteps);
    // The cosine eases the block from the left end (t = 0) to the right end (t = 0.5) and back;
    // the track is 770 wide, so the block travels 710.
    const float x = kAnimation.left + (kAnimation.width() - 60.0f) * (0.5f - 0.5f * std::cos(t * 6.2831853f));
    canvas.fillRect({ x, kAnimation.top + 6, x + 60, kAnimation.bottom - 6 }, kAccent);

    // Text samples, and a diagonal pattern of thin lines to show anti-aliasing at each scale.
    panel(canvas, kSamples, kFieldBack);
    const gui::Rect pattern = kPattern;
    panel(canvas, pattern, kPanel);
    // 21 lines from u = 0 to 1 in steps of 0.05, every fifth one in the accent colour.
    for (int i = 0; i <= 20; ++i) {
        const float u = float(i) / 20.0f;
        canvas.drawLine(pattern, { pattern.left + u * pattern.width(), pattern.bottom },
            { pattern.right - u * pattern.width() * 0.5f, pattern.top }, i % 5 == 0 ? kAccent : kAccentDim, 1.0f);
    }

    for (int i = 0; i < 3; ++i)
        panel(canvas, kDialogButtons[i], picked_[i] ? kAccentDim : kPanel);
    // Captions are drawn after all panels so they sit on top of them.
    for (const Caption& caption : captions_)
        caption.text->draw(canvas, caption.at.x, caption.at.y, 255);
}

void TestEditor::mouseDown(int button, const gui::Point& point, int flags)
{
    gui::Control::mouseDown(button, point, flags);
    if (button != gui::LeftButton)
        return;
    if (kButton.contains(point)) {
        buttonOn_ = !buttonOn_;
        invalidate(grow(kButton));
    } else if (kMenuButton.contains(point) && menu_ != nullptr) {
        menu_->show({ kMenuButton.left, kMenuButton.bottom + 2 });
        return;
    } else if (kNameBox.contains(point) && nameEditor_ != nullptr) {
        nameEditor_->beginEditing();
        return;
    } else if (kDialogButtons[0].contains(point) || kDialogButtons[1].contains(point)
        || kDialogButtons[2].contains(point)) {
        // The first button the point falls in gives the index 0, 1 or 2.
        openDialog(kDialogButtons[0].contains(point) ? 0 : kDialogButtons[1].contains(point) ? 1 : 2);
        return;
    } else if (kMessageButton.contains(point)) {
        userInterface().platform().messageBox(
            "Replace the current room with the chosen one?", gui::MessageBoxConfirmation, [this] {
                confirmed_ = true;
                invalidate(grow(kMessageButton));
            });
        return;
    } else if (kValueBar.contains(point)) {
        dragging_ = true;
        // Maps x across the bar to 0..1: x = 240 gives (240 - 40) / 400 = 0.5.
        setValue((point.x - kValueBar.left) / kValueBar.width());
    }
    setFocusChild(nullptr);
}

void TestEditor::openDialog(int which)
{
    gui::UserInterface& ui = userInterface();
    // `which` is captured by value so each dialog's callback marks its own button.
    auto done = [this, which](bool success) {
        picked_[which] = success;
        invalidate(grow(kDialogButtons[which]));
    };
    if (which < 2) {
        // A reference to the member, so a new dialog is stored there and reused on later clicks;
        // its filter and handler are set only when it is created.
        auto& dialog = which == 0 ? openDialog_ : saveDialog_;
        if (dialog == nullptr) {
            dialog = ui.platform().newOpenSaveDialog(
                ui, which == 0 ? gui::OpenSaveDialog::Open : gui::OpenSaveDialog::Save);
            if (dialog == nullptr)
                return;
            dialog->filter = "Presets|*.qwp|All files|*.*";
            dialog->defaultExtension = "qwp";
            dialog->name = "New room";
            gui::OpenSaveDialog* d = dialog.get();
            // The handler captures the dialog pointer rather than the editor and reads success
            // when the dialog completes.
            dialog->completed.setHandler(NotifyEvent::function([d, done](void*) { done(d->success.value()); }));
        }
        dialog->show();
        return;
    }
    if (folderDialog_ == nullptr) {
        folderDialog_ = ui.platform().newFolderDialog(ui);
        if (folderDialog_ == nullptr)
            return;
        folderDialog_->prompt = "Presets folder";
        gui::SelectFolderDialog* d = folderDialog_.get();
        folderDialog_->completed.setHandler(NotifyEvent::function([d, done](void*) { done(d->success.value()); }));
    }
    folderDialog_->show();
}

void TestEditor::mouseMoved(const gui::Point& point, int flags)
{
    gui::Control::mouseMoved(point, flags);
    if (dragging_)
        setValue((point.x - kValueBar.left) / kValueBar.width());
}

void TestEditor::mouseUp(int button, const gui::Point& point, int flags)
{
    gui::Control::mouseUp(button, point, flags);
    if (button == gui::LeftButton)
        dragging_ = false;
}

bool TestEditor::wheelHandler(
    int phase, const gui::Point& point, int flags, const gui::Point& step, const gui::Point& scroll)
{
    // The whole editor takes wheel gestures (phase 0 accepts them).
    if (phase == 0)
        return true;
    // Later phases go to the base class, which delivers the steps to wheelStep.
    return gui::Control::wheelHandler(phase, point, flags, step, scroll);
}

bool TestEditor::wheelStep(const gui::Point&, int, float value, int)
{
    // Steps come paced by the time between notches: one notch after a pause moves the bar by 5 %.
    setValue(value_ + 25.0f * value);
    return true;
}

bool TestEditor::keyPressed(int code, char32_t character)
{
    if (code == gui::KeyCharacter && (character == 3 || character == 22)) {
        // Ctrl+C copies the typed text, Ctrl+V pastes the clipboard's.
        if (character == 3) {
            std::string utf8;
            // Only code points below 0x80 are copied; any others are dropped from the clipboard
            // text.
            for (char32_t c : typed_)
                if (c < 0x80)
                    utf8.push_back(char(c));
            userInterface().platform().writeClipboardText(utf8);
        } else {
            // Pasting keeps only bytes from 0x20 to 0x7F, so control characters and bytes of
            // multi-byte sequences are skipped.
            for (unsigned char c : userInterface().platform().readClipboardText())
                if (c >= 0x20 && c < 0x80)
                    typed_.push_back(c);
            invalidate(kField);
        }
        return true;
    }
    // Any printable character, including those beyond ASCII, is kept; Ctrl+C and Ctrl+V never get
    // here because the branch above returns first.
    if (code == gui::KeyCharacter && character >= 0x20) {
        typed_.push_back(character);
        invalidate(kField);
        return true;
    }
    // Delete or backspace (code 8) removes the last character; with nothing typed the key is not
    // handled and false is returned.
    if ((code == gui::KeyDelete || (code == gui::KeyCharacter && character == 8)) && !typed_.empty()) {
        typed_.pop_back();
        invalidate(kField);
        return true;
    }
    return false;
}

std::unique_ptr<gui::Control> createTestEditor(gui::UserInterface& ui, GenericPlugin& core)
{
    return std::make_unique<TestEditor>(ui, core);
}

} // namespace editor
