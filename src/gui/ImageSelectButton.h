#pragma once
// A select button whose items are images from a strip, chosen from a grid (its image menu) that opens
// below the button (above when there is no room below, moved left to stay inside the window). Several
// buttons can share one grid, each a section (setNext), separated by a 2-pixel gap. Hovering an item
// shows its help text; releasing on an item sets that section's button; the wheel steps through the
// enabled items as on a text select button.
//
// Text mode: once items are named (addItem), the button shows its label like a select button instead of
// the current image, and its grid is at least as wide as the button. Without an image strip the grid's
// cells show the item names, each cell as wide as the widest name plus `extraWidth`.
//
// [UI thread] Every operation. The image strip, the background and the chained buttons are not owned;
// the image menu is.

#include "gui/SelectButtonBase.h"

#include <memory>
#include <string>
#include <vector>

namespace gui {

class ImageSelectButton : public SelectButtonBase
{
public:
    static constexpr float kSectionGap = 2.0f;
    static constexpr int kMenuCapture = 4; // capture held by the menu until it closes

    class ImageMenu : public Control
    {
    public:
        ImageMenu(UserInterface& ui, ImageSelectButton& owner);
        int hoveredItem() const { return hovered_; }
        // The cell of flat item `index` (over all sections) in menu coordinates.
        Rect cellRect(int index) const;
        // The flat item under a point, or -1.
        int itemAt(const Point& p) const;
        void layout();
        void holdCapture();

        void mouseDown(int button, const Point& point, int flags) override;
        void mouseMoved(const Point& point, int flags) override;
        void mouseUp(int button, const Point& point, int flags) override;
        void paint(Canvas& canvas) override;

    private:
        friend class ImageSelectButton;
        struct Cell
        {
            ImageSelectButton* section;
            int index;
            Rect rect;
        };
        ImageSelectButton& owner_;
        std::vector<Cell> cells_;
        int hovered_ = -1;
        bool pressedInside_ = false;
    };

    ImageSelectButton(UserInterface& ui, Style* style = nullptr, Animator* animator = nullptr);
    ~ImageSelectButton() override;

    support::Property<Color> separatorColor { this, Color(0, 0, 0, 0) };
    support::Property<int> itemAlpha { this, 255 }; // items neither hovered nor current
    support::Property<float> itemHeight { this, 0.0f }; // 0: the image height
    support::Property<Point> menuOffset { this, Point() };
    support::Property<Orientation> gridOrientation { this, Orientation::Horizontal };
    support::Property<float> extraWidth { this, 0.0f }; // text mode without images: added to the widest name

    // The strip holds `count` images side by side, each `width` wide (logical).
    void setItemImages(Bitmap* strip, int count, float width);
    void setItemEnabled(int index, bool enabled);
    bool itemEnabled(int index) const override;
    void setItemHelp(int index, const std::string& help);
    // Chains another button as the next section of this button's menu (null: none).
    void setNext(ImageSelectButton* next) { next_ = next; }
    void setMenuBackground(Bitmap* background) { menuBackground_ = background; }

    void addItem(const std::string& name, const std::string& label = {}, const std::string& submenu = {}) override;
    void clearItems() override;
    bool textMode() const { return textMode_; }

    int imageCount() const { return count_; }
    ImageMenu* menuControl() const { return menu_.get(); }
    bool menuOpen() const { return menu_ && menu_->parentControl() != nullptr; }
    void openMenu();
    void closeMenu();

    void mouseDown(int button, const Point& point, int flags) override;
    bool wheel(int kind, int phase, const Point& point, int flags, const Point& step, const Point& scroll) override;
    void paint(Canvas& canvas) override;

protected:
    int choiceCount() const override { return textMode_ ? itemCount() : count_; }
    bool pressOpensMenu() const override { return choiceCount() > 0; }

private:
    friend class ImageMenu;
    void drawItem(Canvas& canvas, int index, const Rect& rect, std::uint8_t alpha);
    float cellWidth();
    float cellHeight();
    // Text mode: the name of item `index` as the grid draws it (made on first use; null without a platform).
    Text* cellText(int index);

    Bitmap* strip_ = nullptr;
    Bitmap* menuBackground_ = nullptr;
    int count_ = 0;
    float itemWidth_ = 0;
    std::vector<bool> enabled_;
    std::vector<std::string> help_;
    ImageSelectButton* next_ = nullptr;
    bool textMode_ = false;
    std::vector<std::unique_ptr<Text>> cellTexts_;
    ValueDragTracker tracker_;
    std::unique_ptr<ImageMenu> menu_;
};

} // namespace gui
