/*
 * Selects a value from choices shown either as cells of an image strip or as texts, through a
 * pop-up ImageMenu grid placed on the root control. Buttons chained through next_ become sections
 * of one grid: layout walks the chain from the owner until it ends or returns to the owner, giving
 * each enabled choice a cell. The menu holds the mouse capture while open; a press outside or a
 * left release on a cell closes it, and a cell sets its section's value to minimum plus the cell's
 * choice index. Enabled flags and help texts are sized to the larger of the strip count and the
 * item count.
 */
#include "gui/ImageSelectButton.h"

#include "gui/Canvas.h"
#include "gui/RootControl.h"
#include "gui/UserInterface.h"

#include <algorithm>

namespace gui {

// ---- the grid -----------------------------------------------------------------------------------

ImageSelectButton::ImageMenu::ImageMenu(UserInterface& ui, ImageSelectButton& owner)
    : Control(ui)
    , owner_(owner)
{
}

// The cells are rebuilt on every layout, so they follow changes to choices and enabled flags.
void ImageSelectButton::ImageMenu::layout()
{
    cells_.clear();
    const bool horizontal = owner_.gridOrientation == Orientation::Horizontal;
    const IDeviceBacking& grid = userInterface().backing();
    // At a backing scale of 2 cells are separated by 0.5 logical pixels.
    const float line = 1.0f / grid.backingScale(); // one device pixel
    float pos = 0;
    float cross = 0;
    bool firstSection = true;
    // The walk stops at the end of the chain or when it comes back to the owner, so a ring of
    // sections is visited once.
    for (ImageSelectButton* s = &owner_; s != nullptr; s = s->next_) {
        if (!firstSection)
            pos += kSectionGap;
        bool first = true;
        const float w = s->cellWidth(), h = s->cellHeight();
        for (int i = 0; i < s->choiceCount(); ++i) {
            // Disabled choices get no cell, so a cell's position in cells_ can differ from its
            // choice index, which is kept in the cell.
            if (!s->itemEnabled(i))
                continue;
            if (!first)
                pos += line;
            first = false;
            cells_.push_back({ s, i, horizontal ? Rect::fromSize(pos, 0, w, h) : Rect::fromSize(0, pos, w, h) });
            pos += horizontal ? w : h;
            // cross ends as the largest cell size across the direction of the run.
            cross = std::max(cross, horizontal ? h : w);
        }
        firstSection = false;
        if (s->next_ == &owner_)
            break;
    }
    // In text mode the grid is at least as wide as the button: a column's cells widen to it, a row's
    // cells share the difference.
    const float least = owner_.textMode_ ? owner_.width() : 0.0f;
    // Column example: cross 60 and a button 80 wide make every cell 80 wide.
    if (!horizontal && cross < least) {
        cross = least;
        for (Cell& c : cells_)
            c.rect.right = c.rect.left + least;
    } else if (horizontal && pos < least && !cells_.empty()) {
        // Row example: three cells totalling 90 under a button 120 wide give more 10; cell k
        // shifts by 10k and grows by 10, so the last ends at 120.
        const float more = (least - pos) / float(cells_.size());
        float shift = 0;
        for (Cell& c : cells_) {
            c.rect.left += shift;
            shift += more;
            c.rect.right += shift;
        }
        pos = least;
    }
    setSize(horizontal ? Point(pos, cross) : Point(cross, pos));
}

Rect ImageSelectButton::ImageMenu::cellRect(int index) const
{
    // Indices outside the cells give an empty rectangle.
    return index >= 0 && index < int(cells_.size()) ? cells_[std::size_t(index)].rect : Rect();
}

int ImageSelectButton::ImageMenu::itemAt(const Point& p) const
{
    // Returns the first cell that contains the point, or -1.
    for (std::size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i].rect.contains(p))
            return int(i);
    return -1;
}

void ImageSelectButton::ImageMenu::holdCapture()
{
    if (RootControl* r = root()) {
        r->setCapture(this);
        // Holding the capture lets presses outside the menu reach mouseDown here.
        setCaptureState(kMenuCapture);
    }
}

void ImageSelectButton::ImageMenu::mouseMoved(const Point& point, int flags)
{
    // A point outside the menu counts as no hovered cell.
    const int h = bounds().contains(point) ? itemAt(point) : -1;
    if (h != hovered_) {
        hovered_ = h;
        invalidateAll();
        const auto& help = h >= 0 ? cells_[std::size_t(h)].section->help_ : owner_.help_;
        const int index = h >= 0 ? cells_[std::size_t(h)].index : -1;
        // Without a hovered cell the index is -1, so the help text is cleared.
        userInterface().showHelpText(index >= 0 && index < int(help.size()) ? help[std::size_t(index)] : "");
    }
    Control::mouseMoved(point, flags);
}

void ImageSelectButton::ImageMenu::mouseDown(int button, const Point& point, int flags)
{
    if (bounds().contains(point)) {
        pressedInside_ = true;
        Control::mouseDown(button, point, flags);
        return;
    }
    // A press outside closes the menu and finishes the button's press.
    ImageSelectButton& owner = owner_;
    owner.closeMenu();
    // The press is finished with a release at (-1, -1).
    owner.mouseUp(LeftButton, { -1, -1 }, 0);
}

void ImageSelectButton::ImageMenu::mouseUp(int button, const Point& point, int flags)
{
    const int item = bounds().contains(point) ? itemAt(point) : -1;
    // A release outside any cell, or with another button, leaves the menu open.
    if (item < 0 || button != LeftButton) {
        Control::mouseUp(button, point, flags);
        return;
    }
    ImageSelectButton* section = cells_[std::size_t(item)].section;
    const int index = cells_[std::size_t(item)].index;
    ImageSelectButton& owner = owner_;
    owner.closeMenu();
    // The button's press is finished only if it is still tracking.
    if (owner.tracking())
        owner.mouseUp(LeftButton, { -1, -1 }, 0);
    UserInterface& ui = owner.userInterface();
    // The value is set on the cell's own section, after the menu is closed and the press finished.
    section->setValueDirect(section->minimum + index);
    ui.beginQuietPeriod();
}

void ImageSelectButton::ImageMenu::paint(Canvas& canvas)
{
    if (owner_.menuBackground_ != nullptr && owner_.menuBackground_->pixelWidth() > 0)
        canvas.drawSliced(*owner_.menuBackground_, owner_.menuBackground_->logicalBounds(), bounds(), 255, 0);
    const Color sep = owner_.separatorColor;
    const bool horizontal = owner_.gridOrientation == Orientation::Horizontal;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const Cell& c = cells_[i];
        // The hovered cell and each section's current choice draw at full alpha; other cells use
        // the section's itemAlpha clamped to 0..255.
        const bool current = c.section->value - c.section->minimum == c.index;
        const std::uint8_t a
            = int(i) == hovered_ || current ? 255 : std::uint8_t(std::clamp(c.section->itemAlpha.value(), 0, 255));
        c.section->drawItem(canvas, c.index, c.rect, a);
        if (i + 1 < cells_.size() && sep.alpha != 0) {
            const Rect n = cells_[i + 1].rect;
            const bool gap = cells_[i + 1].section != c.section;
            const Rect between
                = horizontal ? Rect(c.rect.right, 0, n.left, height()) : Rect(0, c.rect.bottom, width(), n.top);
            // The gap between two sections gets half the separator's alpha: 200 becomes 100.
            canvas.fillRect(between, gap ? sep.withAlpha(std::uint8_t(sep.alpha / 2)) : sep);
        }
    }
}

// ---- the button ---------------------------------------------------------------------------------

ImageSelectButton::ImageSelectButton(UserInterface& ui, Style* style, Animator* animator)
    : SelectButtonBase(ui, style, animator)
{
}

ImageSelectButton::~ImageSelectButton()
{
    // Detaches the menu from the root and releases its capture before the menu is destroyed with
    // the button.
    closeMenu();
}

void ImageSelectButton::setItemImages(Bitmap* strip, int count, float width)
{
    strip_ = strip;
    // Negative counts and widths become 0.
    count_ = std::max(0, count);
    itemWidth_ = std::max(0.0f, width);
    const std::size_t n = std::size_t(std::max(count_, itemCount()));
    enabled_.resize(n, true);
    help_.resize(n);
    // The maximum is set only for more than one choice: minimum 0 and 5 choices give 4.
    if (choiceCount() > 1)
        maximum = minimum + choiceCount() - 1;
    invalidateAll();
}

void ImageSelectButton::addItem(const std::string& name, const std::string& label, const std::string& submenu)
{
    // Any text item switches the button to text mode.
    textMode_ = true;
    SelectButtonBase::addItem(name, label, submenu);
    const std::size_t n = std::size_t(std::max(count_, itemCount()));
    enabled_.resize(n, true);
    help_.resize(n);
}

void ImageSelectButton::clearItems()
{
    closeMenu();
    textMode_ = false;
    cellTexts_.clear();
    SelectButtonBase::clearItems();
    // Flags and help beyond the strip's count are dropped along with the text items.
    enabled_.resize(std::size_t(count_));
    help_.resize(std::size_t(count_));
    if (count_ > 1)
        maximum = minimum + count_ - 1;
}

void ImageSelectButton::setItemEnabled(int index, bool enabled)
{
    if (index >= 0 && std::size_t(index) < enabled_.size()) {
        enabled_[std::size_t(index)] = enabled;
        // Only in text mode is the label refreshed.
        if (textMode_)
            refreshLabel();
    }
}

bool ImageSelectButton::itemEnabled(int index) const
{
    // A choice is enabled only when it is within choiceCount and has a true flag.
    return index >= 0 && index < choiceCount() && std::size_t(index) < enabled_.size() && enabled_[std::size_t(index)];
}

void ImageSelectButton::setItemHelp(int index, const std::string& help)
{
    if (index >= 0 && std::size_t(index) < help_.size())
        help_[std::size_t(index)] = help;
}

Text* ImageSelectButton::cellText(int index)
{
    if (!textMode_ || index < 0 || index >= itemCount())
        return nullptr;
    // Text slots grow on demand to the item count and are made once each.
    if (cellTexts_.size() < std::size_t(itemCount()))
        cellTexts_.resize(std::size_t(itemCount()));
    auto& slot = cellTexts_[std::size_t(index)];
    if (!slot)
        slot = userInterface().platform().newText(userInterface());
    if (!slot)
        return nullptr;
    // Each call copies the label's style again and resets single-line layout and the text, so
    // cells follow style changes.
    if (Text* look = label())
        slot->copyStyle(*look);
    slot->lineStyle = Text::SingleLine;
    slot->wrapWidth = 0.0f;
    slot->text = itemName(index);
    return slot.get();
}

float ImageSelectButton::cellWidth()
{
    // A strip, or image mode, uses the fixed item width; text cells take the widest text plus
    // extraWidth, which is floored at 0.
    if (!textMode_ || strip_ != nullptr)
        return itemWidth_;
    float widest = 0;
    for (int i = 0; i < itemCount(); ++i)
        if (Text* t = cellText(i))
            widest = std::max(widest, t->width());
    return widest + std::max(0.0f, extraWidth.value());
}

float ImageSelectButton::cellHeight()
{
    // An explicit itemHeight wins; otherwise the strip's height, or in text mode the tallest text;
    // image mode without a strip gives 0.
    if (itemHeight > 0)
        return itemHeight;
    if (strip_ != nullptr || !textMode_)
        return strip_ != nullptr ? strip_->logicalHeight() : 0.0f;
    float h = 0;
    for (int i = 0; i < itemCount(); ++i)
        if (Text* t = cellText(i))
            h = std::max(h, t->height());
    return h;
}

void ImageSelectButton::drawItem(Canvas& canvas, int index, const Rect& rect, std::uint8_t alpha)
{
    if (strip_ != nullptr) {
        if (strip_->pixelWidth() <= 0 || index < 0 || index >= count_)
            return;
        const float h = strip_->logicalHeight();
        // The item is centred in the cell and read from the strip at itemWidth_ times its index:
        // width 24 and index 3 read from x 72.
        const Rect r = Rect::fromSize(
            rect.left + (rect.width() - itemWidth_) / 2, rect.top + (rect.height() - h) / 2, itemWidth_, h);
        canvas.drawBitmap(*strip_, r, { itemWidth_ * float(index), 0 }, alpha);
    } else if (Text* t = cellText(index)) {
        t->draw(
            canvas, rect.left + (rect.width() - t->width()) / 2, rect.top + (rect.height() - t->height()) / 2, alpha);
    }
}

void ImageSelectButton::openMenu()
{
    RootControl* r = userInterface().rootControl();
    if (r == nullptr || choiceCount() == 0)
        return;
    if (!menu_)
        menu_ = std::make_unique<ImageMenu>(userInterface(), *this);
    menu_->layout();
    // The menu's default place is just below the button in root coordinates, moved by menuOffset.
    const Point below = toRoot({ 0, height() }) + menuOffset.value();
    Point at = below;
    // It flips above the button only when it overflows the root's bottom and fits above;
    // menuOffset's y is then subtracted.
    if (at.y + menu_->height() > r->height() && toRoot({ 0, 0 }).y - menu_->height() >= 0)
        at.y = toRoot({ 0, 0 }).y - menu_->height() - menuOffset.value().y;
    // It is shifted left to fit the root's width, but never past 0.
    if (at.x + menu_->width() > r->width())
        at.x = std::max(0.0f, r->width() - menu_->width());
    menu_->setPosition(at);
    // Making the root its parent shows the menu; the same menu object is reused on every opening.
    menu_->parent = r;
    menu_->holdCapture();
}

void ImageSelectButton::closeMenu()
{
    // A menu that was never made or is not attached needs no closing.
    if (!menu_ || menu_->parentControl() == nullptr)
        return;
    if (RootControl* r = root(); r != nullptr && r->capturedControl() == menu_.get())
        r->setCapture(nullptr);
    menu_->parent = nullptr;
    // Clearing the hover keeps a reopened menu from showing a stale highlight.
    menu_->hovered_ = -1;
}

void ImageSelectButton::mouseDown(int button, const Point& point, int flags)
{
    // The token is read after the base handler so the menu opens only while *life is still true.
    const std::shared_ptr<bool> life = lifeToken();
    SelectButtonBase::mouseDown(button, point, flags);
    // A double-click does not open the menu when doubleClickEnabled is set.
    if (*life && button == LeftButton && !((flags & DoubleClickFlag) && doubleClickEnabled))
        openMenu();
}

bool ImageSelectButton::wheel(
    int kind, int phase, const Point& point, int flags, const Point& step, const Point& scroll)
{
    // Wheel kind 0 first goes to wheelChoices; when it does not handle the event the base handler
    // gets it.
    if (kind == 0 && wheelChoices(tracker_, phase, step, scroll, flags))
        return true;
    return SelectButtonBase::wheel(kind, phase, point, flags, step, scroll);
}

void ImageSelectButton::paint(Canvas& canvas)
{
    Button::paint(canvas);
    // In image mode the button shows the current item's image.
    const int i = value - minimum;
    if (!textMode_ && i >= 0 && i < count_)
        drawItem(canvas, i, Rect::fromSize((width() - itemWidth_) / 2, 0, itemWidth_, height()), 255);
}

} // namespace gui
