#pragma once
// A message box on Linux, drawn by the toolkit: a layer over the whole editor that dims it and takes
// every press and key while it shows (modal to the editor; the host's main loop keeps running, so
// the editor lock is never held across it). A panel with the title of MessageBox.h, the text broken
// between words, and OK (with Cancel when the flags ask for it). Enter or OK completes; Escape,
// Cancel or closing the editor dismisses without calling the completion.

#include "gui/Text.h"
#include "gui/x11/X11Overlay.h"

#include <functional>
#include <memory>
#include <string>

namespace gui {

class X11MessageBox : public X11Overlay
{
public:
    static constexpr float kWidth = 360;
    static constexpr float kButtonWidth = 84;
    static constexpr float kButtonHeight = 24;

    // `done` receives true for OK, false otherwise, after the layer left the tree.
    X11MessageBox(UserInterface& ui, const std::string& text, int flags, std::function<void(bool)> done);
    ~X11MessageBox() override;

    // Covers the root, on top of everything, holding the keys.
    void attach(RootControl& root);
    bool finished() const { return finished_; }
    void setDone(std::function<void(bool)> done) { done_ = std::move(done); }
    void finish(bool ok);

    const std::string& title() const { return title_; }
    Rect panel() const { return panel_; }
    Rect okButton() const { return ok_; }
    Rect cancelButton() const { return cancel_; } // empty without Cancel

    void paint(Canvas& canvas) override;
    void mouseDown(int button, const Point& point, int flags) override;
    bool keyPressed(int code, char32_t character) override;
    bool wheelHandler(int phase, const Point& point, int flags, const Point& step, const Point& scroll) override;

private:
    void layout();

    std::string title_;
    std::unique_ptr<Text> titleText_;
    std::unique_ptr<Text> body_;
    std::unique_ptr<Text> okLabel_;
    std::unique_ptr<Text> cancelLabel_;
    std::function<void(bool)> done_;
    Rect panel_, ok_, cancel_;
    bool finished_ = false;
};

} // namespace gui
