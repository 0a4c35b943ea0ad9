/*
 * Opens a popup by laying an X11MenuLayer over the root control and handing it a callback that
 * completes the menu with the chosen command. Closing detaches the layer and retires it instead of
 * destroying it. The layer keeps a stack of panels, one for each open submenu level. Each panel
 * points at the entries it shows and holds a label Text and a row rectangle in editor coordinates
 * for each entry. Pointer and key handlers find rows with rowAt, move the highlight, open or close
 * deeper levels through activate and closePanelsAfter, and end in finish, which calls the callback
 * at most once.
 */
#include "gui/x11/X11PopupMenu.h"

#include "gui/Canvas.h"
#include "gui/InputTypes.h"
#include "gui/RootControl.h"
#include "gui/UserInterface.h"
#include "gui/x11/X11MenuLayer.h"

#include <algorithm>

namespace gui {

namespace {

const Color kPanelFill(0x26, 0x2B, 0x32);
const Color kPanelEdge(0x55, 0x60, 0x6C);
const Color kHighlight(0x2F, 0x6F, 0x94);
const Color kLabel(0xE6, 0xEA, 0xEE);
const Color kGreyed(0x70, 0x7A, 0x86);
const Color kSeparator(0x44, 0x4C, 0x56);

// Only enabled non-separator entries can be highlighted or chosen: moveHighlight skips the others,
// activate ignores them and mouseMoved treats them as empty space.
bool selectable(const PopupMenu::Entry& e)
{
    return !e.separator && e.enabled;
}

} // namespace

X11PopupMenu::X11PopupMenu(UserInterface& ui)
    : PopupMenu(ui)
{
}

X11PopupMenu::~X11PopupMenu()
{
    if (layer_ != nullptr)
        layer_->detach();
}

void X11PopupMenu::open(const std::vector<Entry>& entries, const Point& at)
{
    RootControl* root = userInterface().rootControl();
    // With no root to draw over, or nothing to show, the menu completes at once with command 0,
    // the same value a dismissal gives.
    if (root == nullptr || entries.empty()) {
        finish(0);
        return;
    }
    // The layer reports a choice through this menu's finish; the layer is only ever held by this
    // menu (layer_ or the retired slots), so the captured pointer lives at least as long as the
    // layer.
    layer_ = std::make_unique<X11MenuLayer>(userInterface(), entries, [this](int command) { finish(command); });
    layer_->attach(*root, at);
}

void X11PopupMenu::closeNative()
{
    if (layer_ == nullptr)
        return;
    // Detached first so it stops drawing and taking input; the layer itself is only moved, because
    // this can run from inside its own handler, and the layer retired two closes ago is destroyed
    // here.
    layer_->detach();
    retiredEarlier_ = std::move(retired_);
    retired_ = std::move(layer_);
}

X11MenuLayer::X11MenuLayer(UserInterface& ui, std::vector<PopupMenu::Entry> entries, std::function<void(int)> chosen)
    : X11Overlay(ui)
    , entries_(std::move(entries))
    , chosen_(std::move(chosen))
{
}

X11MenuLayer::~X11MenuLayer()
{
    detach();
}

void X11MenuLayer::attach(RootControl& root, const Point& at)
{
    // Starting pressPoint_ at the pointer's last position means a release within 2 pixels of the
    // press that opened the menu does not choose the item under it (see mouseMoved and mouseUp).
    pressPoint_ = root.lastPointer();
    // The layer covers the whole root so that any click reaches it; a press outside every panel
    // dismisses the menu.
    setFrame(root.bounds());
    showOver(root);
    // The top panel has no parent row, so the empty rectangle tells openPanel not to flip it
    // beside one.
    openPanel(entries_, at, Rect());
}

void X11MenuLayer::openPanel(const std::vector<PopupMenu::Entry>& entries, const Point& at, const Rect& besideRow)
{
    auto p = std::make_unique<Panel>();
    // A pointer, not a copy: the top panel points into entries_ and each submenu into an entry's
    // children, so those vectors must not change while panels exist; mouseMoved also compares
    // these pointers to recognise an open submenu.
    p->entries = &entries;
    float labelWidth = 0;
    for (const PopupMenu::Entry& e : entries) {
        std::unique_ptr<Text> label;
        if (!e.separator) {
            // Separators (and a failed newText) get a null label, which keeps labels, rows and
            // entries index-aligned.
            label = userInterface().platform().newText(userInterface());
            if (label != nullptr) {
                label->fontSize = 9;
                label->textColor = e.enabled ? kLabel : kGreyed;
                label->text = e.text;
                labelWidth = std::max(labelWidth, label->width());
            }
        }
        p->labels.push_back(std::move(label));
    }
    // For example, labels at most 60 wide give 24 + 60 + 24 = 108, raised to the minimum of 120; a
    // 100-wide label gives 148.
    const float columnWidth
        = std::max(X11PopupMenu::kMinimumWidth, X11PopupMenu::kLabelLeft + labelWidth + X11PopupMenu::kArrowColumn);
    const Rect area = bounds();

    // Rows top to bottom, in further columns to the right when the menu is taller than the editor
    // (a folder of many presets), so that every item stays on screen and reachable.
    const float usable = std::max(X11PopupMenu::kRowHeight, area.height() - 4);
    int column = 0;
    float y = 0, height = 0;
    for (const PopupMenu::Entry& e : entries) {
        const float h = e.separator ? X11PopupMenu::kSeparatorHeight : X11PopupMenu::kRowHeight;
        // A column breaks only once it holds a row (y > 0), so an entry taller than the usable
        // height still gets placed. For example, an editor 204 tall gives usable 200: ten rows of
        // 20 fill it exactly, and the eleventh starts column 1 at y 0.
        if (y > 0 && y + h > usable) {
            ++column;
            y = 0;
        }
        // Row rectangles start relative to the panel and are inset one pixel from each side of
        // their column; they are shifted to editor coordinates once the frame is known.
        p->rows.push_back({ column * columnWidth + 1, y, (column + 1) * columnWidth - 1, y + h });
        y += h;
        height = std::max(height, y);
    }
    // Four extra pixels leave a 2-pixel margin above and below the rows, matching the +2 shift
    // applied to the rows further down.
    height += 4;
    const float width = (column + 1) * columnWidth;

    // Inside the editor: a submenu that does not fit to the right of its row opens to its left.
    float left = at.x, top = at.y;
    // For example, with the editor's right edge at 800, a panel 120 wide asked for at x 750 moves
    // to 680 when it is the top panel, or to 480 when its parent panel's left edge is 600.
    if (left + width > area.right) {
        left = besideRow.isEmpty() ? area.right - width : besideRow.left - width;
        if (left < area.left) // fits on neither side: against the right edge, over its parent
            left = area.right - width;
    }
    if (top + height > area.bottom)
        top = area.bottom - height;
    // These clamps come last, so a panel larger than the editor is pinned to the editor's top-left
    // corner and overflows to the right or bottom.
    left = std::max(area.left, left);
    top = std::max(area.top, top);
    p->frame = { left, top, left + width, top + height };
    for (Rect& r : p->rows)
        r = { r.left + left, r.top + top + 2, r.right + left, r.bottom + top + 2 };
    invalidate(p->frame);
    panels_.push_back(std::move(p));
}

void X11MenuLayer::closePanelsAfter(int level)
{
    while (int(panels_.size()) > level + 1) {
        invalidate(panels_.back()->frame);
        panels_.pop_back();
    }
}

void X11MenuLayer::highlight(int level, int row)
{
    // A row of -1 clears the highlight; only the old and the new row are repainted.
    Panel& p = *panels_[std::size_t(level)];
    if (p.highlighted == row)
        return;
    if (p.highlighted >= 0)
        invalidate(p.rows[std::size_t(p.highlighted)]);
    p.highlighted = row;
    if (row >= 0)
        invalidate(p.rows[std::size_t(row)]);
}

// True whenever the point lies in some panel, even in its margin or a gap, where row stays -1; a
// false result means the point is outside every panel.
bool X11MenuLayer::rowAt(const Point& point, int& level, int& row) const
{
    // The deepest panel is on top.
    for (int l = int(panels_.size()) - 1; l >= 0; --l) {
        const Panel& p = *panels_[std::size_t(l)];
        if (!p.frame.contains(point))
            continue;
        level = l;
        row = -1;
        for (std::size_t r = 0; r < p.rows.size(); ++r)
            if (p.rows[r].contains(point))
                row = int(r);
        return true;
    }
    return false;
}

void X11MenuLayer::activate(int level, int row, bool byKey)
{
    const Panel& p = *panels_[std::size_t(level)];
    // `row` must be a valid index into this panel, as rowAt and a non-negative highlight provide.
    const PopupMenu::Entry& e = (*p.entries)[std::size_t(row)];
    if (!selectable(e))
        return;
    if (e.children.empty()) {
        finish(e.command);
        return;
    }
    // Any deeper panels go first; the submenu opens 2 pixels inside the parent's right edge and 2
    // above the row, so its first row lines up with the parent row. The parent frame lets
    // openPanel flip it to the left.
    closePanelsAfter(level);
    const Rect r = p.rows[std::size_t(row)];
    openPanel(e.children, { p.frame.right - 2, r.top - 2 }, p.frame);
    if (byKey)
        moveHighlight(1);
}

void X11MenuLayer::moveHighlight(int direction)
{
    Panel& p = *panels_.back();
    const int n = int(p.entries->size());
    int row = p.highlighted;
    for (int step = 0; step < n; ++step) {
        // Wraps at both ends: with 5 entries, stepping down from row 4 reaches 0, and stepping up
        // with no highlight starts at 4. The loop stops after n steps, so a panel with nothing
        // selectable keeps its highlight.
        row = row < 0 ? (direction > 0 ? 0 : n - 1) : (row + direction + n) % n;
        if (selectable((*p.entries)[std::size_t(row)])) {
            highlight(int(panels_.size()) - 1, row);
            return;
        }
    }
}

void X11MenuLayer::finish(int command)
{
    // The callback runs at most once, however many events arrive before the layer is detached.
    if (finished_)
        return;
    finished_ = true;
    // The owner detaches this layer; nothing of it is used afterwards.
    chosen_(command);
}

void X11MenuLayer::paint(Canvas& canvas)
{
    for (const auto& panel : panels_) {
        const Panel& p = *panel;
        // The edge colour filled under a one-pixel inset fill gives each panel a one-pixel border.
        canvas.fillRect(p.frame, kPanelEdge);
        canvas.fillRect({ p.frame.left + 1, p.frame.top + 1, p.frame.right - 1, p.frame.bottom - 1 }, kPanelFill);
        for (std::size_t i = 0; i < p.rows.size(); ++i) {
            const PopupMenu::Entry& e = (*p.entries)[i];
            const Rect r = p.rows[i];
            if (e.separator) {
                const float y = (r.top + r.bottom) * 0.5f;
                canvas.fillRect({ r.left + 6, y - 0.5f, r.right - 6, y + 0.5f }, kSeparator);
                continue;
            }
            if (int(i) == p.highlighted)
                canvas.fillRect(r, kHighlight);
            const Color ink = e.enabled ? kLabel : kGreyed;
            if (e.ticked) {
                // A check mark in the first column.
                const float x = r.left + 7, y = r.top + 10;
                canvas.drawLine(r, { x, y }, { x + 3.5f, y + 3.5f }, ink, 1.6f);
                canvas.drawLine(r, { x + 3.5f, y + 3.5f }, { x + 10, y - 4 }, ink, 1.6f);
            }
            if (!e.children.empty()) {
                // An arrow at the right end.
                const float x = r.right - 14, y = r.top + 10;
                canvas.drawLine(r, { x, y - 4 }, { x + 4, y }, ink, 1.4f);
                canvas.drawLine(r, { x + 4, y }, { x, y + 4 }, ink, 1.4f);
            }
            // Row rectangles start one pixel inside the column, so the -1 puts the label
            // kLabelLeft from the column's edge, centred vertically in the row.
            if (Text* label = p.labels[i].get())
                label->draw(canvas, r.left + X11PopupMenu::kLabelLeft - 1,
                    r.top + std::max(0.0f, (r.height() - label->height()) * 0.5f), 255);
        }
    }
}

void X11MenuLayer::mouseDown(int button, const Point& point, int flags)
{
    Control::mouseDown(button, point, flags);
    // A press arms the layer so the following release can choose; a press inside a panel but not
    // on a selectable row does nothing.
    armed_ = true;
    pressPoint_ = point;
    int level = 0, row = -1;
    if (!rowAt(point, level, row))
        finish(0); // a click outside dismisses
}

void X11MenuLayer::mouseMoved(const Point& point, int flags)
{
    Control::mouseMoved(point, flags);
    if (finished_)
        return;
    // Moving more than 2 pixels from the press point arms the layer, unless the flags carry
    // MoveBeforeButton.
    if ((flags & MoveBeforeButton) == 0
        && (std::abs(point.x - pressPoint_.x) > 2 || std::abs(point.y - pressPoint_.y) > 2))
        armed_ = true;
    int level = 0, row = -1;
    if (!rowAt(point, level, row))
        return;
    const Panel& p = *panels_[std::size_t(level)];
    // Separators and disabled entries count as no row, which clears the highlight.
    if (row >= 0 && !selectable((*p.entries)[std::size_t(row)]))
        row = -1;
    highlight(level, row);
    if (row < 0)
        return;
    // Hovering a row closes deeper panels, and opens its submenu.
    if (int(panels_.size()) > level + 1
        && panels_[std::size_t(level) + 1]->entries != &(*p.entries)[std::size_t(row)].children)
        closePanelsAfter(level);
    if (!(*p.entries)[std::size_t(row)].children.empty() && int(panels_.size()) == level + 1)
        activate(level, row, false);
}

void X11MenuLayer::mouseUp(int button, const Point& point, int flags)
{
    Control::mouseUp(button, point, flags);
    // An unarmed release, such as the release of the press that opened the menu, chooses nothing.
    if (finished_ || !armed_)
        return;
    int level = 0, row = -1;
    if (rowAt(point, level, row) && row >= 0)
        activate(level, row, false);
}

bool X11MenuLayer::keyPressed(int code, char32_t character)
{
    if (finished_)
        return true;
    // Keys act on the deepest open panel.
    Panel& p = *panels_.back();
    const int level = int(panels_.size()) - 1;
    switch (code) {
    case KeyUp:
        moveHighlight(-1);
        break;
    case KeyDown:
        moveHighlight(1);
        break;
    case KeyRight:
        if (p.highlighted >= 0 && !(*p.entries)[std::size_t(p.highlighted)].children.empty())
            activate(level, p.highlighted, true);
        break;
    case KeyLeft:
        if (level > 0)
            closePanelsAfter(level - 1);
        break;
    case KeyEscape:
        if (level > 0)
            closePanelsAfter(level - 1);
        else
            finish(0);
        break;
    case KeyCharacter:
        if ((character == U'\r' || character == U'\n' || character == U' ') && p.highlighted >= 0)
            activate(level, p.highlighted, true);
        break;
    default:
        break;
    }
    return true; // the menu takes every key while it shows
}

bool X11MenuLayer::wheelHandler(int phase, const Point&, int, const Point&, const Point&)
{
    return phase == 0; // wheel gestures stop at the menu
}

} // namespace gui
