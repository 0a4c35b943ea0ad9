#pragma once
// A plain editor shown in the host's window until the product editor exists: panels, a value bar
// that follows drags and the wheel, a button that toggles, a field that collects typed keys and an
// animation, so that a person and the tests can see input and drawing through the real window.

#include "gui/Control.h"

#include <memory>
#include <string>

class GenericPlugin;

namespace gui {
class Timer;
}

class TestEditor : public gui::Control
{
public:
    // Logical areas of the editor's parts (at the default size 850 x 600).
    static constexpr gui::Rect kValueBar { 40, 120, 440, 160 };
    static constexpr gui::Rect kButton { 480, 120, 600, 160 };
    static constexpr gui::Rect kField { 40, 200, 600, 240 };
    static constexpr gui::Rect kAnimation { 40, 280, 810, 320 };
    // How many typed characters the field shows as cells.
    static constexpr int kFieldCells = 28;

    TestEditor(gui::UserInterface& ui, GenericPlugin& core);
    ~TestEditor() override;

    float value() const { return value_; }
    bool buttonOn() const { return buttonOn_; }
    const std::u32string& typed() const { return typed_; }
    // Stops the animation (for still screenshots and idle measurements).
    void setAnimating(bool animating);

    void paint(gui::Canvas& canvas) override;
    void mouseDown(int button, const gui::Point& point, int flags) override;
    void mouseMoved(const gui::Point& point, int flags) override;
    void mouseUp(int button, const gui::Point& point, int flags) override;
    bool wheelHandler(
        int phase, const gui::Point& point, int flags, const gui::Point& step, const gui::Point& scroll) override;
    bool wheelStep(const gui::Point& point, int flags, float value, int axis) override;
    bool keyPressed(int code, char32_t character) override;

private:
    void setValue(float value);
    void onTick();

    float value_ = 0.25f;
    bool buttonOn_ = false;
    bool dragging_ = false;
    std::u32string typed_;
    int phase_ = 0;
    std::unique_ptr<gui::Timer> timer_;
};

// The editor the window opens with.
std::unique_ptr<gui::Control> createTestEditor(gui::UserInterface& ui, GenericPlugin& core);
