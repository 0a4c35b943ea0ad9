#pragma once
// The general label: a stack of text lines (segments), each a platform Text, placed by alignment,
// margins and layout, with an optional frame (fill, border or sliced background bitmap). It sizes
// itself to its text, shows a dimmed placeholder for blank segments, brightens on hover, and lets the
// user edit a segment in place (double click) through the platform's TextEditor.
//
// Content size: width = max(minWidth, widest segment) limited to maxWidth (when > 0), height =
// max(minHeight, sum of segment heights + lineSpacing between them) limited to maxHeight; then
// 2 x frameSpace when framed, plus the margins.
//
// [UI thread] Every operation. The label owns its texts and its editor; the background bitmap is not
// owned.

#include "gui/Animation.h"
#include "gui/Bitmap.h"
#include "gui/Direction.h"
#include "gui/Text.h"
#include "gui/TextEditor.h"
#include "support/LimitedProperty.h"

#include <memory>
#include <string>
#include <vector>

namespace gui {

class MultiLabel : public AnimatedControl
{
public:
    MultiLabel(UserInterface& ui, int segments, Animator* animator = nullptr);
    ~MultiLabel() override;

    support::Property<Alignment> alignment { this, Alignment::Left };
    support::Property<bool> autoSize { this, true };
    support::Property<bool> liveEditSize { this, false };
    support::Property<Color> fillColor { this, Color(255, 255, 255, 0) };
    support::Property<Color> borderColor { this, Color(0, 0, 0, 0) };
    support::Property<float> borderWidth { this, 1.0f };
    support::Property<float> bottomMargin { this, 0.0f };
    support::Property<bool> editable { this, false };
    support::Property<Layout> layout { this, Layout::Top };
    support::Property<float> leftMargin { this, 0.0f };
    support::Property<float> lineSpacing { this, 0.0f };
    support::Property<float> frameSpace { this, 3.0f };
    support::Property<float> minHeight { this, 0.0f };
    support::Property<float> minWidth { this, 0.0f };
    support::Property<float> maxHeight { this, 0.0f };
    support::Property<float> maxWidth { this, 0.0f };
    support::LimitedProperty<int> segmentCount;
    support::LimitedProperty<int> placeholderAlpha { this, 0, 255, 128 };
    support::Property<float> rightMargin { this, 0.0f };
    float hitInset = 0.0f; // the hit bounds are the bounds inset by this
    support::Property<float> textAlpha { this, 255.0f };
    support::Property<float> topMargin { this, 0.0f };

    support::NotifyEvent editingStarted, textEdited, editSizeChanged, editingEnded;

    // The segment's text object (null without a platform).
    Text* segment(int index = 0) const;
    void setText(const std::string& text, int index = 0);
    std::string text(int index = 0) const;
    // Words shown, dimmed, while the segment is blank (empty or only spaces, tabs and line breaks).
    void setPlaceholder(const std::string& text, int index = 0);
    bool showsPlaceholder(int index) const;
    void setBackground(Bitmap* bitmap);

    bool framed() const;
    int editedSegment() const { return editing_; }
    TextEditor* editor() const { return editor_.get(); }
    float currentTextAlpha() const { return hoverAlpha_; }

    virtual Point segmentPosition(int index);
    virtual float contentHeight();
    virtual float contentWidth();
    virtual bool segmentEditable(int index) { return true; }
    virtual void paintBackground(Canvas& canvas);
    // Starts editing a segment (as a double click on it does).
    void beginEditing(int index);
    // The segment's edit rectangle in local coordinates.
    Rect editRect(int index);

    Rect hitBounds() override;
    void doubleClicked() override;
    void mouseDown(int button, const Point& point, int flags) override;
    void mouseEntered() override;
    void mouseLeft() override;
    void scaleChanged() override;
    void relationChanged(Control* control, int code) override;
    void paint(Canvas& canvas) override;
    void resized() override;
    void propertyChanged(support::AbstractProperty* property) override;

protected:
    void relayout();

private:
    struct Segment
    {
        std::unique_ptr<Text> text;
        std::unique_ptr<Text> placeholder;
        bool showingPlaceholder = false;
    };
    Text* shown(int index) const;
    float segmentWidth(int index);
    float segmentHeight(int index);
    float blockHeight();
    void refreshPlaceholders();
    void placeEditor();
    void onEditorEnded();
    void onEditorChanged();
    void onEditorTyping();
    void onEditorTab();

    std::vector<Segment> segments_;
    Bitmap* background_ = nullptr;
    std::unique_ptr<TextEditor> editor_;
    std::unique_ptr<Text> measure_;
    int editing_ = -1;
    Point pressPoint_;
    support::Property<float> hoverAlpha_ { this, 255.0f };
    bool layingOut_ = false;
};

} // namespace gui
