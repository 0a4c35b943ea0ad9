#pragma once
// A button that shows a panel: on click (behaviour 0, the button toggles it), on hover (1: after the
// pointer rests 150 ms on the button, at once on the panel; a click pins it) or modally (2: over a
// background that covers the window; a press outside the panel closes it and still reaches the control
// beneath). Items are controls inside the panel bound to rectangles of the button: dragging or wheeling
// on such a rectangle adjusts the item as if the pointer were on it, without reaching into the panel.
//
// [UI thread] Every operation. The panel and the items are not owned (a destroyed panel or item is
// forgotten); the modal background is.

#include "gui/Button.h"

#include <memory>
#include <vector>

namespace gui {

class Timer;

class PopupButton : public Button
{
public:
    enum PopupBehavior : int
    {
        ClickToggles = 0,
        Hover = 1,
        Modal = 2,
    };
    enum PendingAction : int
    {
        OpenAction = 0,
        CloseAction = 1,
        NoAction = -1,
    };
    static constexpr int kHoverDelayMs = 150;
    static constexpr float kDragThreshold = 4.0f;

    // Covers the root while a modal panel is open.
    class ModalBackground : public Control
    {
    public:
        ModalBackground(UserInterface& ui, PopupButton& owner);
        int hitAlpha(const Point& point) override;
        void mouseDown(int button, const Point& point, int flags) override;

    private:
        PopupButton& owner_;
    };

    PopupButton(UserInterface& ui, Style* style = nullptr, Animator* animator = nullptr);
    ~PopupButton() override;

    support::Property<int> topHitMargin { this, 0 };
    support::Property<int> popupBehavior { this, ClickToggles };
    support::NotifyEvent opened, closed;

    void setPanel(Control* panel);
    Control* panel() const { return panel_; }
    void addItem(Control& control, const Rect& rect);
    void open();
    void close();
    bool isOpen() const { return open_; }
    bool pinned() const { return pinned_; }
    ModalBackground* modalBackground() const { return background_; }

    Rect hitBounds() override;
    void mouseDown(int button, const Point& point, int flags) override;
    void mouseMoved(const Point& point, int flags) override;
    void mouseUp(int button, const Point& point, int flags) override;
    void mouseEntered() override;
    void mouseLeft() override;
    bool wheel(int kind, int phase, const Point& point, int flags, const Point& step, const Point& scroll) override;
    void propertyChanged(support::AbstractProperty* property) override;
    void removeObserver(Component* observer) override;
    void componentNotification(int code) override;

private:
    struct Item
    {
        Control* control;
        Rect rect;
    };
    void startTimer(int action);
    void onTimer();
    void panelEntered();
    void panelLeft();
    int itemAt(const Point& p) const;
    Point itemCentre(int index) const;
    void backgroundPressed(int button, const Point& rootPoint, int flags);

    Control* panel_ = nullptr;
    Control* panelHome_ = nullptr; // the panel's parent outside modal display
    std::vector<Item> items_;
    bool open_ = false;
    bool pinned_ = false;
    bool hoveringButton_ = false;
    bool hoveringPanel_ = false;
    int pressedItem_ = -1;
    int itemState_ = 0; // 0 none, 1 pressed, 2 forwarding
    Point pressPoint_;
    int wheelItem_ = -1;
    ModalBackground* background_ = nullptr;
    std::vector<ModalBackground*> doomed_;
    std::unique_ptr<Timer> timer_;
    int pending_ = NoAction;
    bool syncing_ = false;
};

} // namespace gui
