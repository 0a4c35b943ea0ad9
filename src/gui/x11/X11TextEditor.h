#pragma once
// In-place text entry on Linux, drawn by the toolkit: an editing box (a control over the editor's
// rectangle, on top of everything, holding the keys) with a caret, a selection made with the pointer
// or Shift and the arrow keys, Home/End, Backspace/Delete, Ctrl+A, and Ctrl+C/Ctrl+X/Ctrl+V through
// the CLIPBOARD selection. Enter, Escape, Tab and Shift+Tab go to the portable protocol of
// gui::TextEditor; a line style of word wrap takes Enter as a line break.

#include "gui/TextEditor.h"
#include "gui/x11/X11Overlay.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace gui {

class X11EditBox;

class X11TextEditor : public TextEditor
{
public:
    explicit X11TextEditor(UserInterface& ui);
    ~X11TextEditor() override;

    // The box while editing (for tests), else null.
    X11EditBox* box() const { return box_.get(); }

protected:
    void platformShow() override;
    void platformHide() override;
    void platformMove() override;
    void platformReadText() override;
    void platformSetText(const std::string& value) override;

private:
    std::unique_ptr<X11EditBox> box_;
    // Taken down from inside their own handlers, which may still be running (a handler may even
    // show again): the last two are kept until the next ones retire.
    std::unique_ptr<X11EditBox> retired_;
    std::unique_ptr<X11EditBox> retiredEarlier_;
};

class X11EditBox : public X11Overlay
{
public:
    static constexpr float kPadding = 3; // logical pixels between the frame and the text

    X11EditBox(UserInterface& ui, X11TextEditor& editor);
    ~X11EditBox() override;

    void attach(RootControl& root);

    const std::u32string& value() const { return value_; }
    std::string utf8() const;
    void setValue(const std::string& utf8, bool selectAll);
    int caret() const { return caret_; }
    int selectionStart() const { return std::min(caret_, anchor_); }
    int selectionEnd() const { return std::max(caret_, anchor_); }
    // The caret position nearest to a point (box coordinates): on the line under the point in
    // word-wrapped text, else on the one line.
    int indexAt(const Point& point);
    // Where a caret position is drawn: x from the text's left edge and the line (0 for one line).
    Point placeOf(int index);
    float lineHeight();
    float textTop(); // the first line's top in box coordinates

    void paint(Canvas& canvas) override;
    void mouseDown(int button, const Point& point, int flags) override;
    void mouseMoved(const Point& point, int flags) override;
    void mouseUp(int button, const Point& point, int flags) override;
    bool keyPressed(int code, char32_t character) override;

private:
    // The shown text's line starts (code points); {0} unless the text is word-wrapped.
    std::vector<int> lineStarts();
    int lineOf(int index, const std::vector<int>& starts) const;
    float xOf(int index, int lineStart); // of a caret position, from the start of its line
    void moveCaret(int index, bool extend);
    void replaceSelection(const std::u32string& with);
    void changed();

    X11TextEditor& editor_;
    std::unique_ptr<Text> shown_;
    std::unique_ptr<Text> measure_;
    std::u32string value_;
    int caret_ = 0;
    int anchor_ = 0;
    float scroll_ = 0; // logical pixels the text is moved left to keep the caret visible
    bool dragging_ = false;
};

} // namespace gui
