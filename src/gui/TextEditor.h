#pragma once
// In-place text entry: the platform's native entry box (created through
// UserInterface::PlatformDelegate::newTextEditor) shown over a rectangle of the window. The portable
// part holds the editing protocol: begin and end, commit, the keys that end or move the editing, and a
// transparent catcher over the window while editing is modal (a press on it commits and ends).
//
// [UI thread] Every operation; a `rect` change arriving from another thread is posted. The editor owns
// its Text (style and text being edited); whoever asked the delegate owns the editor.

#include "gui/BasicRect.h"
#include "gui/Component.h"
#include "gui/Direction.h"
#include "gui/Text.h"
#include "support/NotifyEvent.h"
#include "support/Property.h"

#include <memory>
#include <string>
#include <vector>

namespace gui {

class Control;

class TextEditor : public Component
{
public:
    enum TabAction : int
    {
        Next = 0, // Tab
        Previous = 1, // Shift+Tab
        Stay = 2, // the owner moved the editor to another field: keep editing
    };
    enum KeyKind : int
    {
        EnterKind = 0,
        EscapeKind = 1,
        TabKind = 2,
        ShiftTabKind = 3,
    };
    // Posted-event codes.
    enum : int
    {
        PostEnd = 1,
        PostDeleteCatchers = 2,
        PostMove = 3,
    };

    TextEditor(UserInterface& ui, std::unique_ptr<Text> text);
    ~TextEditor() override;

    support::Property<Alignment> alignment { this, Alignment::Left };
    support::Property<Rect> rect { this, Rect() }; // the box in window (root) coordinates
    // True: the native box keeps its own colours; false: the text's colour over a sampled background.
    support::Property<bool> framed { this, true };
    support::Property<bool> committed { this, false };
    // When set, Escape and the arrow keys are first offered to the owner through `keyOffered`.
    support::Property<bool> offerKeys { this, false };
    // Set by a `keyOffered` listener that consumed the key.
    support::Property<bool> keyHandled { this, false };
    support::Property<bool> modal { this, true };
    support::Property<TabAction> tabAction { this, Next };

    support::NotifyEvent ended; // editing ended (committed or not)
    support::NotifyEvent changed; // a commit changed the text
    support::NotifyEvent keyOffered; // offeredKey() holds the KeyCode
    support::NotifyEvent tab; // Tab or Shift+Tab committed; tabAction says which
    support::NotifyEvent typing; // the text in the box changed

    Text& text() { return *text_; }
    const std::string& startingText() const { return startingText_; }
    bool active() const { return active_; }
    int offeredKey() const { return offeredKey_; }

    void beginEditing();
    void endEditing();
    // Reads the box into text(); `committed` becomes true; `changed` fires when the text differs from
    // the text at the start.
    void commit();
    // Puts a new text into the box (the caret after it) and into text().
    void setText(const std::string& value);
    // Called by the platform after the box saw Enter, Escape, Tab or Shift+Tab.
    void keyHook(int kind);
    // Called by the platform before the box sees Escape or an arrow key (as a KeyCode); true when the
    // owner consumed it (the box then ignores it).
    bool offerKey(int code);
    // Called by the platform when the text in the box changed.
    void textTyped(const std::string& current);

    void propertyChanged(support::AbstractProperty* property) override;
    void componentNotification(int code) override;

protected:
    // [platform] Create and show the box over `rect`, focused, all text selected.
    virtual void platformShow() = 0;
    virtual void platformHide() = 0;
    // Follow `rect`.
    virtual void platformMove() = 0;
    // Copy the box's text into text().
    virtual void platformReadText() = 0;
    // Replace the box's text, caret after it.
    virtual void platformSetText(const std::string& value) = 0;
    void refresh()
    {
        platformHide();
        platformShow();
    }

private:
    class Catcher;
    friend class Catcher;
    void catcherPressed(Catcher* catcher);

    std::unique_ptr<Text> text_;
    std::string startingText_;
    bool active_ = false;
    bool ending_ = false;
    int offeredKey_ = 0;
    Catcher* catcher_ = nullptr;
    Catcher* pressedCatcher_ = nullptr;
    std::vector<Control*> doomed_; // catchers whose own press ended editing
};

} // namespace gui
