#pragma once
// A value control drawn from a shared style of images (background, rollover, pressed, overlay off and
// on), with an optional icon pair and up to sixteen text segments. It tracks a left press (pressed look
// while the pointer is over it), toggles `selected` when asked to, latches momentarily, or opens a
// popup menu below itself.
//
// [UI thread] Every operation. Styles, icons and overlay images are not owned (a style is shared by
// every button of one look); the text segments are.

#include "gui/Bitmap.h"
#include "gui/Component.h"
#include "gui/Direction.h"
#include "gui/RolloverValueControl.h"
#include "gui/Text.h"

#include <array>
#include <memory>
#include <vector>

namespace gui {

class MenuItem;
class PopupMenu;

class Button : public RolloverValueControl
{
public:
    enum BackgroundStyle : int
    {
        SlicedFill = 0, // the image's ends kept, the middle repeated
        Centered = 1, // the image centred at its own size
        SlicedHalves = 2, // left half into the left half, right half into the right, each sliced
    };
    enum ButtonStyle : int
    {
        ShiftWhenPressed = 0, // overlay and labels move 1 pixel right and down; pressed look follows the pointer
        HoldPressed = 1, // no shift; pressed look while held, even outside
    };
    enum OverlayStyle : int
    {
        OwnSize = 0,
        FillFrame = 1,
    };
    enum VisualState : int
    {
        Normal = 0,
        Hover = 1,
        Pressed = 2,
    };
    static constexpr int kMaxLabels = 16;
    static constexpr unsigned kMomentaryMs = 500;

    class Style : public Component
    {
    public:
        enum ImageIndex : int
        {
            Background = 0,
            BackgroundRollover = 1,
            BackgroundPressed = 2,
            OverlayOff = 3,
            OverlayOn = 4,
            kImageCount = 5,
        };
        explicit Style(UserInterface& ui)
            : Component(ui)
        {
        }

        support::Property<int> backgroundStyle { this, SlicedFill };
        support::Property<float> capSize { this, 0.0f };
        support::Property<float> height { this, 0.0f };
        support::Property<float> width { this, 0.0f };
        support::Property<int> idleAlpha { this, 255 };
        support::Property<Alignment> overlayAlignment { this, Alignment::Left };
        support::Property<float> overlayMargin { this, 0.0f };
        support::Property<int> overlayAlpha { this, 255 };
        support::Property<int> selectedOverlayAlpha { this, -1 };
        support::Property<int> overlayStyle { this, OwnSize };
        support::Property<Alignment> labelAlignment { this, Alignment::Center };
        support::Property<Color> labelColor { this, Color(0, 0, 0, 255) };
        support::Property<int> labelAlpha { this, 255 };
        support::Property<float> labelOffset { this, 0.0f };
        support::Property<int> selectedLabelAlpha { this, -1 };
        support::Property<float> labelVerticalOffset { this, 0.0f };
        support::Property<float> hitInset { this, 0.0f };
        support::Property<Rect> hitMargins { this, Rect() };

        // Not owned; null when missing.
        std::array<Bitmap*, kImageCount> images {};
        Bitmap* image(int index) const
        {
            Bitmap* b = index >= 0 && index < kImageCount ? images[std::size_t(index)] : nullptr;
            return b != nullptr && b->pixelWidth() > 0 ? b : nullptr;
        }
    };

    // Takes its size and look from `style`; without one it makes (and owns) an empty style.
    Button(UserInterface& ui, Style* style = nullptr, Animator* animator = nullptr);
    ~Button() override;

    support::Property<int> backgroundStyle { this, SlicedFill };
    support::Property<float> capSize { this, 0.0f };
    support::Property<int> buttonStyle { this, ShiftWhenPressed };
    support::Property<bool> selected { this, false };
    support::Property<bool> rectHitTest { this, true };
    support::Property<bool> toggles { this, false };
    support::Property<MenuItem*> menu { this, nullptr }; // not owned
    support::Property<int> labelCount { this, 1 }; // kept within 1..16
    support::Property<Alignment> overlayAlignment { this, Alignment::Left };
    support::Property<float> overlayMargin { this, 0.0f };
    support::Property<int> overlayAlpha { this, 255 };
    support::Property<int> selectedOverlayAlpha { this, -1 };
    support::Property<int> overlayStyle { this, OwnSize };
    support::Property<Alignment> labelAlignment { this, Alignment::Center };
    support::Property<float> labelMargin { this, 6.0f };
    support::Property<int> labelAlpha { this, 255 };
    support::Property<float> labelOffset { this, 0.0f };
    support::Property<int> selectedLabelAlpha { this, -1 };
    support::Property<float> labelSpacing { this, 0.0f };
    support::Property<float> labelVerticalOffset { this, 0.0f };
    support::Property<bool> momentary { this, false };
    support::Property<float> hitInset { this, 0.0f };
    support::Property<Rect> hitMargins { this, Rect() };

    virtual void setStyle(Style* style);
    // Draws `image` over `rect` by the background rules of `mode`.
    virtual void drawImage(Canvas& canvas, Bitmap& image, const Rect& rect, int mode, std::uint8_t alpha);
    virtual void drawLabels(Canvas& canvas, const Point& shift);
    virtual void iconChanged() { invalidateAll(); }

    Style* style() const { return style_; }
    // Segment `index` (0..labelCount-1), made through the platform on first use; null without a platform.
    Text* label(int index = 0);
    void setText(const std::string& text, int index = 0);
    std::string text(int index = 0) const;
    void setIcons(Bitmap* normal, Bitmap* selectedIcon);
    void setOverlayImages(Bitmap* off, Bitmap* on);
    int visualState() const { return visual_; }
    bool tracking() const { return tracking_; }
    // The popup that a `menu` opens in (made on first use).
    PopupMenu* popup() const { return popup_.get(); }

    void mouseDown(int button, const Point& point, int flags) override;
    void mouseMoved(const Point& point, int flags) override;
    void mouseUp(int button, const Point& point, int flags) override;
    void mouseEntered() override;
    void mouseLeft() override;
    Rect hitBounds() override;
    int hitAlpha(const Point& point) override;
    void paint(Canvas& canvas) override;
    void propertyChanged(support::AbstractProperty* property) override;

protected:
    void setVisual(int state);
    // Opens `menu` below the button (called from a left press).
    void openMenu(int button, const Point& point, int flags);
    // Whether a left press opens a menu: such a press starts no gesture of its own, so that the host
    // sees one gesture per change (the choice's), not an empty one before it.
    virtual bool pressOpensMenu() const { return menu.value() != nullptr; }
    // The background image for the current state, or null.
    Bitmap* backgroundImage(std::uint8_t& alpha);
    Bitmap* currentOverlay() const;
    Bitmap* currentIcon() const;
    // The text segments' drawing colour alpha, blended up by the rollover level.
    std::uint8_t blendedAlpha(int base) const;
    // Where a label run `total` wide starts, and its vertical middle, under the label alignment,
    // margin and offsets, moved by `shift` (the pressed offset).
    Point labelOrigin(float total, const Point& shift) const;

private:
    void applyStyle();

    Style* style_ = nullptr;
    std::unique_ptr<Style> ownStyle_;
    std::vector<std::unique_ptr<Text>> labels_;
    Bitmap* icon_ = nullptr;
    Bitmap* selectedIcon_ = nullptr;
    Bitmap* overlayOff_ = nullptr;
    Bitmap* overlayOn_ = nullptr;
    std::unique_ptr<PopupMenu> popup_;
    int visual_ = Normal;
    bool tracking_ = false;
    bool momentaryPress_ = false;
    unsigned pressMs_ = 0;
};

} // namespace gui
