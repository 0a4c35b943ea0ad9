/*
 * Implements the label. Each segment pairs a platform Text with an optional placeholder Text, and
 * refreshPlaceholders decides which of the two shown() hands to measuring and painting. relayout
 * sets the wrap width of ellipsis lines and, with autoSize, resizes the control from contentWidth
 * and contentHeight, then moves any open editor. Editing runs through one lazily created
 * TextEditor: beginEditing styles and places it over editRect in root coordinates. Its events
 * write text back (onEditorChanged), resize live (onEditorTyping), move between segments
 * (onEditorTab) or close the session (onEditorEnded). Hovering moves hoverAlpha_ between 255 and
 * textAlpha, animated when an animator is set.
 */
#include "gui/MultiLabel.h"

#include "gui/Canvas.h"
#include "gui/UserInterface.h"

#include <algorithm>
#include <cmath>

using support::AbstractProperty;
using support::NotifyEvent;
using support::Property;

namespace gui {

namespace {

bool blank(const std::string& s)
{
    // An empty string counts as blank too, because find_first_not_of finds nothing in it; "  \n"
    // is blank, " a" is not.
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

MultiLabel::MultiLabel(UserInterface& ui, int segments, Animator* animator)
    : AnimatedControl(ui, animator)
    , segmentCount(this, 1, std::max(1, segments), std::max(1, segments))
{
    // The vector is sized to the upper limit, so every value segmentCount can take indexes an
    // existing Segment.
    segments_.resize(std::size_t(std::max(1, segments)));
    for (Segment& s : segments_) {
        s.text = ui.platform().newText(ui);
        if (s.text)
            s.text->changed.addHandler(NotifyEvent::function([this] {
                refreshPlaceholders();
                relayout();
                invalidateAll();
            }));
    }
    relayout();
}

MultiLabel::~MultiLabel()
{
    if (editor_) {
        // The handler is removed first, so that if endEditing fires ended, onEditorEnded does not
        // run on a label that is being destroyed.
        editor_->ended.removeHandler(*NotifyEvent::handler(this, &MultiLabel::onEditorEnded));
        editor_->endEditing();
    }
}

Text* MultiLabel::segment(int index) const
{
    return index >= 0 && index < int(segments_.size()) ? segments_[std::size_t(index)].text.get() : nullptr;
}

void MultiLabel::setText(const std::string& text, int index)
{
    if (Text* t = segment(index))
        t->text = text;
}

std::string MultiLabel::text(int index) const
{
    Text* t = segment(index);
    return t != nullptr ? t->text.value() : std::string();
}

void MultiLabel::setPlaceholder(const std::string& text, int index)
{
    if (index < 0 || index >= int(segments_.size()))
        return;
    Segment& s = segments_[std::size_t(index)];
    // The placeholder Text is created on first use; if the platform gives none, the call changes
    // nothing.
    if (!s.placeholder) {
        s.placeholder = userInterface().platform().newText(userInterface());
        if (!s.placeholder)
            return;
    }
    s.placeholder->text = text;
    refreshPlaceholders();
    relayout();
    invalidateAll();
}

bool MultiLabel::showsPlaceholder(int index) const
{
    return index >= 0 && index < int(segments_.size()) && segments_[std::size_t(index)].showingPlaceholder;
}

void MultiLabel::refreshPlaceholders()
{
    for (Segment& s : segments_) {
        // A placeholder is shown only when it exists, the segment has a text, and that text is
        // blank.
        s.showingPlaceholder = s.placeholder && s.text && blank(s.text->text);
        if (s.showingPlaceholder) {
            // The placeholder's own words in the segment's style.
            const std::string words = s.placeholder->text;
            s.placeholder->copyStyle(*s.text);
            s.placeholder->text = words;
        }
    }
}

void MultiLabel::setBackground(Bitmap* bitmap)
{
    background_ = bitmap;
    relayout();
    invalidateAll();
}

bool MultiLabel::framed() const
{
    // Framed means a non-empty background bitmap, a visible fill, or a visible border of positive
    // width; framing adds frameSpace on every side.
    return (background_ != nullptr && background_->pixelWidth() > 0) || fillColor.value().alpha != 0
        || (borderColor.value().alpha != 0 && borderWidth > 0);
}

Text* MultiLabel::shown(int index) const
{
    const Segment& s = segments_[std::size_t(index)];
    return s.showingPlaceholder ? s.placeholder.get() : s.text.get();
}

float MultiLabel::segmentWidth(int index)
{
    // While a segment is edited with liveEditSize, its size comes from the editor's current text
    // measured in a scratch Text that has the editor's style.
    if (index == editing_ && liveEditSize && editor_) {
        if (!measure_)
            measure_ = userInterface().platform().newText(userInterface());
        if (measure_) {
            std::string t = editor_->text().text;
            // A trailing space lets an empty text, or a last line that is still empty, count in
            // the measure: "ab\n" is measured as "ab\n ", which is two lines.
            if (t.empty() || t.back() == '\n')
                t += ' ';
            measure_->copyStyle(editor_->text());
            measure_->text = t;
            return measure_->width();
        }
    }
    Text* t = shown(index);
    return t != nullptr ? t->width() : 0.0f;
}

float MultiLabel::segmentHeight(int index)
{
    if (index == editing_ && liveEditSize && editor_ && measure_) {
        // Called only for its side effect of loading the editor's current text into measure_.
        segmentWidth(index);
        return measure_->height();
    }
    Text* t = shown(index);
    return t != nullptr ? t->height() : 0.0f;
}

float MultiLabel::blockHeight()
{
    float h = 0;
    // Only the first segmentCount segments count, and spacing goes only between them: three
    // segments of height 10 with lineSpacing 2 give 34.
    for (int i = 0; i < segmentCount; ++i)
        h += segmentHeight(i) + (i > 0 ? lineSpacing.value() : 0.0f);
    return h;
}

float MultiLabel::contentWidth()
{
    // Worked example: segments 40 and 70 wide, minWidth 50, maxWidth 60, framed with frameSpace 3,
    // margins 2 and 2 give 70, limited to 60, plus 6, plus 4, which is 70. A maxWidth of 0 sets no
    // limit.
    float w = minWidth;
    for (int i = 0; i < segmentCount; ++i)
        w = std::max(w, segmentWidth(i));
    if (maxWidth > 0 && maxWidth < w)
        w = maxWidth;
    if (framed())
        w += 2 * frameSpace;
    return w + leftMargin + rightMargin;
}

float MultiLabel::contentHeight()
{
    float h = blockHeight();
    // The first shown text's vertical offset acts as a lower bound on the height.
    if (segmentCount > 0)
        if (Text* t = shown(0))
            h = std::max(h, t->verticalOffset());
    h = std::max(h, minHeight.value());
    if (maxHeight > 0 && maxHeight < h)
        h = maxHeight;
    if (framed())
        h += 2 * frameSpace;
    return h + topMargin + bottomMargin;
}

void MultiLabel::relayout()
{
    // setSize below can lead back into resized or propertyChanged, which call relayout; the flag
    // stops that recursion.
    if (layingOut_)
        return;
    layingOut_ = true;
    const float frameSide = framed() ? 2 * frameSpace : 0.0f;
    // With autoSize, ellipsis lines wrap at maxWidth. Otherwise they wrap at the inner width the
    // control leaves after margins and frame. Negative results are clamped to 0.
    const float limit = autoSize ? maxWidth.value() : width() - leftMargin - rightMargin - frameSide;
    for (Segment& s : segments_)
        if (s.text && s.text->lineStyle == Text::Ellipsis)
            s.text->wrapWidth = std::max(0.0f, limit);
    if (autoSize) {
        const float h = contentHeight();
        // With Layout::Top the height fits the content exactly. The other layouts never shrink
        // below the current height, so centred or bottom text keeps the room it is placed in.
        setSize({ contentWidth(), layout == Layout::Top ? h : std::max(h, height()) });
    }
    layingOut_ = false;
    // The editor is moved after the guard is cleared, using the final size.
    if (editing_ >= 0)
        placeEditor();
}

Point MultiLabel::segmentPosition(int index)
{
    const float fs = framed() ? frameSpace.value() : 0.0f;
    float y = 0;
    for (int i = 0; i < index; ++i)
        y += segmentHeight(i) + lineSpacing;
    const float w = segmentWidth(index);
    float x;
    switch (alignment.value()) {
    case Alignment::Center:
        // Worked example: width 100, margins 10 and 10, segment 30 wide give x = (80 − 30) / 2 +
        // 10 = 35. Frame space is not subtracted here, since it is the same on both sides.
        x = (width() - leftMargin - rightMargin - w) / 2 + leftMargin;
        break;
    case Alignment::Right:
        x = width() - w - fs - rightMargin;
        break;
    default:
        x = fs + leftMargin;
        break;
    }
    switch (layout.value()) {
    case Layout::Center:
        // The whole block of segments is centred, not each line; each line's y is its offset
        // inside the block.
        y += (height() - topMargin - bottomMargin - blockHeight()) / 2 + topMargin;
        break;
    case Layout::Bottom:
        y += height() - blockHeight() - fs - bottomMargin;
        break;
    default:
        y += fs + topMargin;
        break;
    }
    return { x, y };
}

Rect MultiLabel::editRect(int index)
{
    const float fs = framed() ? frameSpace.value() : 0.0f;
    // The edit box spans the full inner width, widened by 2 on each side but kept inside the
    // control, whatever the segment's own width.
    const float left = std::max(0.0f, leftMargin + fs - 2);
    const float right = std::min(width(), width() - rightMargin - fs + 2);
    const Text* t = shown(index);
    // const_cast is needed because verticalOffset is not const.
    const float top = segmentPosition(index).y + (t != nullptr ? const_cast<Text*>(t)->verticalOffset() : 0.0f);
    float h = segmentHeight(index);
    // A positive maxHeight also limits the edit box's height.
    if (maxHeight > 0)
        h = std::min(h, maxHeight.value());
    return { left, top, right, top + h };
}

void MultiLabel::placeEditor()
{
    if (!editor_ || editing_ < 0)
        return;
    // The editor lives in root coordinates, so the local rectangle is offset by the label's root
    // origin and then snapped to the device pixel grid.
    const Rect local = editRect(editing_);
    const Point o = toRoot({ 0, 0 });
    const IDeviceBacking& grid = userInterface().backing();
    editor_->rect = grid.snap(local.offset(o.x, o.y));
}

void MultiLabel::beginEditing(int index)
{
    // A segment can be edited only if it lies within segmentCount and has a platform text.
    if (index < 0 || index >= segmentCount || segment(index) == nullptr)
        return;
    if (!editor_) {
        editor_ = userInterface().platform().newTextEditor(userInterface());
        if (!editor_)
            return;
        editor_->ended.addHandler(NotifyEvent::handler(this, &MultiLabel::onEditorEnded));
        editor_->changed.addHandler(NotifyEvent::handler(this, &MultiLabel::onEditorChanged));
        editor_->tab.addHandler(NotifyEvent::handler(this, &MultiLabel::onEditorTab));
        editor_->typing.addHandler(NotifyEvent::handler(this, &MultiLabel::onEditorTyping));
    }
    // A session already in progress is ended first; editing_ is set only after that.
    if (editor_->active())
        editor_->endEditing();
    // editing_ is set before editingStarted fires, so handlers already see the new
    // editedSegment().
    editing_ = index;
    editingStarted.fire(this);
    // The editor copies the real text's style, even if the segment is showing its placeholder.
    editor_->text().copyStyle(*segment(index));
    editor_->alignment = alignment.value();
    editor_->framed = framed();
    placeEditor();
    editor_->beginEditing();
    invalidateAll();
}

void MultiLabel::onEditorEnded()
{
    editing_ = -1;
    editingEnded.fire(this);
    // Sizes are measured from the shown texts again rather than from the editor, so the layout is
    // redone.
    relayout();
    invalidateAll();
}

void MultiLabel::onEditorChanged()
{
    // The index is read before textEdited fires, so the text still goes to the segment that was
    // edited even if a handler changes editing.
    const int index = editing_;
    textEdited.fire(this);
    // Only an editable label writes the text back. setText then fires the text's changed handler,
    // which redoes placeholders and layout.
    if (editable && index >= 0 && editor_)
        setText(editor_->text().text, index);
}

void MultiLabel::onEditorTyping()
{
    // Only a label that sizes itself to the live text needs a new layout on each keystroke.
    if (liveEditSize && autoSize)
        relayout();
    editSizeChanged.fire(this);
}

void MultiLabel::onEditorTab()
{
    if (!editor_ || editing_ < 0)
        return;
    const int n = segmentCount;
    const int step = editor_->tabAction == TextEditor::Previous ? -1 : 1;
    int j = editing_;
    for (int k = 0; k < n; ++k) {
        // Adding n keeps the index non-negative when stepping backwards: with 3 segments, going
        // back from 0 gives (0 − 1 + 3) % 3 = 2.
        j = (j + step + n) % n;
        if (j == editing_)
            return; // back where it started: editing ends
        if (segmentEditable(j))
            break;
    }
    // Covers the case where the loop finishes without finding an editable segment.
    if (j == editing_ || !segmentEditable(j))
        return;
    editing_ = j;
    placeEditor();
    editor_->setText(text(j));
    // The tab request is reset, so the next tab is read afresh.
    editor_->tabAction = TextEditor::Stay;
    invalidateAll();
}

Rect MultiLabel::hitBounds()
{
    const Rect b = bounds();
    const Rect r { b.left + hitInset, b.top + hitInset, b.right - hitInset, b.bottom - hitInset };
    // A large inset can turn the rectangle inside out: a control 10 wide with inset 6 gives left 6
    // and right 4. That counts as empty and is replaced by an empty Rect.
    return r.isEmpty() ? Rect() : r;
}

void MultiLabel::mouseDown(int button, const Point& point, int flags)
{
    // The press point is kept for the hit test in doubleClicked.
    pressPoint_ = point;
    AnimatedControl::mouseDown(button, point, flags);
}

void MultiLabel::doubleClicked()
{
    if (editable) {
        for (int i = 0; i < segmentCount; ++i) {
            const Point p = segmentPosition(i);
            // Rows span the full width. The first row that holds the point decides; if that
            // segment is not editable, no other row is tried.
            const Rect r = Rect::fromSize(0, p.y, width(), segmentHeight(i));
            if (r.contains(pressPoint_)) {
                if (segmentEditable(i))
                    beginEditing(i);
                break;
            }
        }
    }
    AnimatedControl::doubleClicked();
}

void MultiLabel::mouseEntered()
{
    if (animator.value() != nullptr)
        new ValueAnimation<float, Property<float>>(*animator.value(), hoverAlpha_, 255.0f, this);
    else
        hoverAlpha_ = 255.0f;
    AnimatedControl::mouseEntered();
}

void MultiLabel::mouseLeft()
{
    if (animator.value() != nullptr)
        new ValueAnimation<float, Property<float>>(*animator.value(), hoverAlpha_, textAlpha.value(), this);
    else
        hoverAlpha_ = textAlpha.value();
    AnimatedControl::mouseLeft();
}

void MultiLabel::scaleChanged()
{
    relayout();
    AnimatedControl::scaleChanged();
}

void MultiLabel::relationChanged(Control* control, int code)
{
    // A related control's frame change can move the label in root coordinates, so an open editor
    // is placed again.
    if (code == FrameChanged && editing_ >= 0)
        placeEditor();
    AnimatedControl::relationChanged(control, code);
}

void MultiLabel::resized()
{
    // Without autoSize, wrap widths depend on the width, so the layout is redone. With autoSize
    // the size came from relayout itself, so only the editor moves.
    if (!autoSize)
        relayout();
    else if (editing_ >= 0)
        placeEditor();
    AnimatedControl::resized();
}

void MultiLabel::paintBackground(Canvas& canvas)
{
    // A usable background bitmap replaces the fill and the border entirely.
    if (background_ != nullptr && background_->pixelWidth() > 0) {
        canvas.drawSliced(*background_, background_->logicalBounds(), bounds(), 255, 0);
        return;
    }
    const float bw = borderWidth;
    const Rect b = bounds();
    const Rect inner { b.left + bw, b.top + bw, b.right - bw, b.bottom - bw };
    if (borderColor.value().alpha != 0 && bw > 0) {
        const Color c = borderColor;
        // The border is four strips: top and bottom the full width, the sides only between them.
        // They never overlap each other or the fill, which covers only the inner rectangle.
        canvas.fillRect({ b.left, b.top, b.right, inner.top }, c);
        canvas.fillRect({ b.left, inner.bottom, b.right, b.bottom }, c);
        canvas.fillRect({ b.left, inner.top, inner.left, inner.bottom }, c);
        canvas.fillRect({ inner.right, inner.top, b.right, inner.bottom }, c);
    }
    if (fillColor.value().alpha != 0)
        canvas.fillRect(inner, fillColor);
}

void MultiLabel::paint(Canvas& canvas)
{
    paintBackground(canvas);
    // While a framed label is edited, a 1-pixel outline in the border colour marks the edit box.
    if (editing_ >= 0 && framed()) {
        const Rect r = editRect(editing_);
        const Color c = borderColor;
        canvas.fillRect({ r.left, r.top, r.right, r.top + 1 }, c);
        canvas.fillRect({ r.left, r.bottom - 1, r.right, r.bottom }, c);
        canvas.fillRect({ r.left, r.top, r.left + 1, r.bottom }, c);
        canvas.fillRect({ r.right - 1, r.top, r.right, r.bottom }, c);
    }
    // The animated value is rounded and clamped before use: 127.6 gives 128, and 300.4 gives 255.
    const auto alpha = std::uint8_t(std::clamp(std::lround(hoverAlpha_.value()), 0L, 255L));
    for (int i = 0; i < segmentCount; ++i) {
        // The edited segment is skipped because the editor covers it.
        if (i == editing_)
            continue;
        Text* t = shown(i);
        if (t == nullptr)
            continue;
        const Point p = segmentPosition(i);
        const bool placeholder = segments_[std::size_t(i)].showingPlaceholder;
        // Placeholders use their own dimmed alpha and ignore the hover brightening.
        t->draw(canvas, p.x, p.y, placeholder ? std::uint8_t(placeholderAlpha.value()) : alpha);
    }
}

void MultiLabel::propertyChanged(AbstractProperty* property)
{
    if (property == &hoverAlpha_) {
        invalidateAll();
    } else if (property == &textAlpha) {
        // A change of textAlpha cancels any hover animation still running and jumps straight to
        // the new value.
        if (animator.value() != nullptr)
            animator.value()->cancel(&hoverAlpha_);
        hoverAlpha_ = textAlpha.value();
    } else if (property != &frame && property != &parent && property != &visible && property != &opacity
        && property != &enabled && property != &helpText) {
        relayout();
        invalidateAll();
    }
    AnimatedControl::propertyChanged(property);
}

} // namespace gui
