/*
 * Runs the portable editing protocol around a platform entry box. beginEditing shows the box and,
 * when modal, lays a Catcher control over the whole root; keys from the box and presses on the
 * catcher commit and end the editing; endEditing hides the box and disposes of the catcher. The
 * flags active_ and ending_ keep listener callbacks from re-entering halfway. Work that cannot
 * safely run inside the current handler is posted and carried out later in componentNotification.
 */
#include "gui/TextEditor.h"

#include "gui/Control.h"
#include "gui/RootControl.h"
#include "gui/UserInterface.h"

using support::AbstractProperty;

namespace gui {

// Covers the root while modal editing runs: a press anywhere outside the box commits and ends.
class TextEditor::Catcher : public Control
{
public:
    Catcher(UserInterface& ui, TextEditor& editor)
        : Control(ui)
        , editor_(editor)
    {
    }
    void mouseDown(int button, const Point& point, int flags) override
    {
        (void)button;
        (void)point;
        (void)flags;
        // Routed through the editor so it can record which catcher is mid-press and defer deleting
        // it.
        editor_.catcherPressed(this);
    }

private:
    TextEditor& editor_;
};

TextEditor::TextEditor(UserInterface& ui, std::unique_ptr<Text> text)
    : Component(ui)
    , text_(std::move(text))
{
}

TextEditor::~TextEditor()
{
    delete catcher_;
    // Also frees catchers still queued for a posted deletion that has not run yet.
    for (Control* c : doomed_)
        delete c;
}

void TextEditor::beginEditing()
{
    if (active_)
        return;
    if (modal) {
        // Without a root control the editing still runs, only without a catcher.
        if (RootControl* root = userInterface().rootControl()) {
            catcher_ = new Catcher(userInterface(), *this);
            catcher_->setFrame(root->bounds());
            catcher_->anchors = Control::AnchorLeft | Control::AnchorTop | Control::AnchorRight | Control::AnchorBottom;
            catcher_->parent = root;
        }
    }
    active_ = true;
    committed = false;
    // Remembered so commit can tell whether this session changed the text.
    startingText_ = text_->text;
    platformShow();
}

void TextEditor::endEditing()
{
    if (!active_ || ending_)
        return;
    // Stops a nested endEditing, from platformHide or catcher deletion, from running the ending
    // twice.
    ending_ = true;
    platformHide();
    if (catcher_ != nullptr) {
        if (catcher_ == pressedCatcher_) {
            // Deleting a control inside its own press handler: hide it now, delete it later.
            catcher_->visible = false;
            doomed_.push_back(catcher_);
            userInterface().postEvent(this, PostDeleteCatchers);
        } else {
            delete catcher_;
        }
        catcher_ = nullptr;
    }
    active_ = false;
    ending_ = false;
    // Fired last, once active_ is false, so a listener may begin editing again.
    ended.fire(this);
}

void TextEditor::commit()
{
    if (!active_)
        return;
    platformReadText();
    committed = true;
    if (text_->text.value() != startingText_)
        changed.fire(this);
}

void TextEditor::setText(const std::string& value)
{
    text_->text = value;
    if (active_)
        platformSetText(value);
}

void TextEditor::keyHook(int kind)
{
    if (!active_)
        return;
    // Escape never commits; a non-modal editor ignores it and keeps editing.
    if (kind == EscapeKind) {
        if (modal)
            endEditing();
        return;
    }
    // Enter in multi-line text is a line break, handled by the box itself.
    if (kind == EnterKind && text_->lineStyle == Text::WordWrap)
        return;
    // Enter, Tab and Shift+Tab commit before anything else, so `tab` listeners and the end see the
    // final text.
    commit();
    if (!active_)
        return; // a listener ended editing
    if (modal)
        tabAction = kind == ShiftTabKind ? Previous : Next;
    if (kind == TabKind || kind == ShiftTabKind) {
        tab.fire(this);
        if (!active_)
            return;
    }
    // A `tab` listener may set Stay. The committed text then becomes the new starting text, the
    // box is rebuilt, and tabAction returns to Next. Otherwise the end is posted rather than run
    // from inside the platform's key callback.
    if (tabAction == Stay) {
        startingText_ = text_->text;
        committed = false;
        refresh();
        tabAction = Next;
    } else {
        userInterface().postEvent(this, PostEnd);
    }
}

bool TextEditor::offerKey(int code)
{
    if (!active_ || !offerKeys || code == 0)
        return false;
    offeredKey_ = code;
    // Cleared before firing, so only a listener of this very offer can make the result true.
    keyHandled = false;
    keyOffered.fire(this);
    return keyHandled;
}

void TextEditor::textTyped(const std::string& current)
{
    // Keeps text() in step with every keystroke without setting `committed` or firing `changed`.
    text_->text = current;
    typing.fire(this);
}

void TextEditor::propertyChanged(AbstractProperty* property)
{
    // A moved rect matters only while the box is shown; otherwise the next platformShow places it.
    if (property == &rect && active_)
        platformMove();
}

void TextEditor::componentNotification(int code)
{
    switch (code) {
    case PostEnd:
        endEditing();
        break;
    // Deletes catchers whose own mouseDown ended editing, now that their handler has returned.
    case PostDeleteCatchers:
        for (Control* c : doomed_)
            delete c;
        doomed_.clear();
        break;
    case PostMove:
        if (active_)
            platformMove();
        break;
    default:
        break;
    }
}

void TextEditor::catcherPressed(Catcher* catcher)
{
    // Recorded so endEditing defers deleting this catcher while its mouseDown is still on the
    // stack.
    pressedCatcher_ = catcher;
    commit();
    endEditing();
    pressedCatcher_ = nullptr;
}

} // namespace gui
