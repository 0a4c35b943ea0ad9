#pragma once
// The layer that draws a toolkit popup menu over the editor and takes its input (X11PopupMenu).

#include "gui/PopupMenu.h"
#include "gui/Text.h"
#include "gui/x11/X11Overlay.h"

#include <functional>
#include <memory>
#include <vector>

namespace gui {

class X11MenuLayer : public X11Overlay
{
public:
    struct Panel
    {
        const std::vector<PopupMenu::Entry>* entries = nullptr;
        Rect frame; // layer coordinates
        std::vector<Rect> rows; // per entry, layer coordinates
        std::vector<std::unique_ptr<Text>> labels; // per entry (null for separators or without text)
        int highlighted = -1;
    };

    // `chosen` receives the command (0: dismissed).
    X11MenuLayer(UserInterface& ui, std::vector<PopupMenu::Entry> entries, std::function<void(int)> chosen);
    ~X11MenuLayer() override;

    // Covers the root and opens the first panel at `at` (root coordinates).
    void attach(RootControl& root, const Point& at);

    int panelCount() const { return int(panels_.size()); }
    const Panel& panel(int index) const { return *panels_[std::size_t(index)]; }

    void paint(Canvas& canvas) override;
    void mouseDown(int button, const Point& point, int flags) override;
    void mouseMoved(const Point& point, int flags) override;
    void mouseUp(int button, const Point& point, int flags) override;
    bool keyPressed(int code, char32_t character) override;
    bool wheelHandler(int phase, const Point& point, int flags, const Point& step, const Point& scroll) override;

private:
    void openPanel(const std::vector<PopupMenu::Entry>& entries, const Point& at, const Rect& besideRow);
    void closePanelsAfter(int level);
    void highlight(int level, int row);
    // Level and row under a point; false outside every panel.
    bool rowAt(const Point& point, int& level, int& row) const;
    void activate(int level, int row, bool byKey);
    void moveHighlight(int direction);
    void finish(int command);

    std::vector<PopupMenu::Entry> entries_;
    std::function<void(int)> chosen_;
    std::vector<std::unique_ptr<Panel>> panels_;
    Point pressPoint_;
    bool armed_ = false; // a release chooses only after a press or a movement inside the layer
    bool finished_ = false;
};

} // namespace gui
