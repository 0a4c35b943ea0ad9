#include "editor/TestEditor.h"

#include "gui/Canvas.h"
#include "gui/InputTypes.h"
#include "gui/Timer.h"
#include "gui/UserInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const gui::Color kBackground(0x1E, 0x22, 0x28);
const gui::Color kPanel(0x2A, 0x30, 0x38);
const gui::Color kPanelEdge(0x3C, 0x44, 0x50);
const gui::Color kAccent(0x4F, 0xB3, 0xE8);
const gui::Color kAccentDim(0x2C, 0x5A, 0x74);
const gui::Color kButtonOn(0xE8, 0xA0, 0x3C);
const gui::Color kFieldBack(0x14, 0x17, 0x1B);
const gui::Color kCell(0xC8, 0xD0, 0xD8);

constexpr int kAnimationPeriodMs = 40;
constexpr int kAnimationSteps = 100;

gui::Rect grow(const gui::Rect& r)
{
    return { r.left - 2, r.top - 2, r.right + 2, r.bottom + 2 };
}

void panel(gui::Canvas& canvas, const gui::Rect& r, const gui::Color& fill)
{
    canvas.fillRect(grow(r), kPanelEdge);
    canvas.fillRect(r, fill);
}

} // namespace

TestEditor::TestEditor(gui::UserInterface& ui, GenericPlugin&)
    : gui::Control(ui)
    , timer_(ui.createTimer())
{
    opaque = true;
    timer_->interval = kAnimationPeriodMs;
    timer_->fired.setHandler(NotifyEvent::handler(this, &TestEditor::onTick));
    // Screenshots and idle measurements want a still picture.
    if (std::getenv("VERRO_TEST_EDITOR_STILL") == nullptr)
        timer_->start();
}

TestEditor::~TestEditor()
{
    timer_->stop();
}

void TestEditor::setAnimating(bool animating)
{
    timer_->running = animating;
}

void TestEditor::onTick()
{
    phase_ = (phase_ + 1) % kAnimationSteps;
    invalidate(kAnimation);
}

void TestEditor::setValue(float value)
{
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == value_)
        return;
    value_ = value;
    invalidate(grow(kValueBar));
}

void TestEditor::paint(gui::Canvas& canvas)
{
    const gui::Rect all = bounds();
    canvas.fillRect(all, kBackground);
    // Title strip with a thin accent line.
    canvas.fillRect({ 0, 0, all.right, 80 }, kPanel);
    canvas.drawLine(all, { 0, 80 }, { all.right, 80 }, kAccent, 2.0f);
    for (int i = 0; i < 12; ++i) {
        const float x = 40.0f + float(i) * 18.0f;
        canvas.drawLine(all, { x, 60 }, { x + 10, 24 }, kAccentDim, 1.5f);
    }

    // The value bar: dragged or wheeled.
    panel(canvas, kValueBar, kFieldBack);
    gui::Rect filled = kValueBar;
    filled.right = kValueBar.left + kValueBar.width() * value_;
    canvas.fillRect(filled, kAccent);

    // The toggle button.
    panel(canvas, kButton, buttonOn_ ? kButtonOn : kPanel);

    // The field: one cell per typed character.
    panel(canvas, kField, kFieldBack);
    const int shown = std::min<int>(int(typed_.size()), kFieldCells);
    for (int i = 0; i < shown; ++i) {
        const float x = kField.left + 8.0f + float(i) * 19.0f;
        const char32_t c = typed_[typed_.size() - std::size_t(shown) + std::size_t(i)];
        const float h = 6.0f + float(c % 16);
        canvas.fillRect({ x, kField.bottom - 8 - h, x + 14, kField.bottom - 8 }, kCell);
    }

    // The animation: a block sweeping along its track.
    panel(canvas, kAnimation, kFieldBack);
    const float t = float(phase_) / float(kAnimationSteps);
    const float x = kAnimation.left + (kAnimation.width() - 60.0f) * (0.5f - 0.5f * std::cos(t * 6.2831853f));
    canvas.fillRect({ x, kAnimation.top + 6, x + 60, kAnimation.bottom - 6 }, kAccent);

    // A diagonal pattern of thin lines at the bottom, to show anti-aliasing at each scale.
    const gui::Rect pattern { 40, 360, 810, all.bottom - 40 };
    panel(canvas, pattern, kPanel);
    for (int i = 0; i <= 20; ++i) {
        const float u = float(i) / 20.0f;
        canvas.drawLine(pattern, { pattern.left + u * pattern.width(), pattern.bottom },
            { pattern.right - u * pattern.width() * 0.5f, pattern.top }, i % 5 == 0 ? kAccent : kAccentDim, 1.0f);
    }
}

void TestEditor::mouseDown(int button, const gui::Point& point, int flags)
{
    gui::Control::mouseDown(button, point, flags);
    if (button != gui::LeftButton)
        return;
    if (kButton.contains(point)) {
        buttonOn_ = !buttonOn_;
        invalidate(grow(kButton));
    } else if (kValueBar.contains(point)) {
        dragging_ = true;
        setValue((point.x - kValueBar.left) / kValueBar.width());
    }
    setFocusChild(nullptr);
}

void TestEditor::mouseMoved(const gui::Point& point, int flags)
{
    gui::Control::mouseMoved(point, flags);
    if (dragging_)
        setValue((point.x - kValueBar.left) / kValueBar.width());
}

void TestEditor::mouseUp(int button, const gui::Point& point, int flags)
{
    gui::Control::mouseUp(button, point, flags);
    if (button == gui::LeftButton)
        dragging_ = false;
}

bool TestEditor::wheelHandler(
    int phase, const gui::Point& point, int flags, const gui::Point& step, const gui::Point& scroll)
{
    // The whole editor takes wheel gestures (phase 0 accepts them).
    if (phase == 0)
        return true;
    return gui::Control::wheelHandler(phase, point, flags, step, scroll);
}

bool TestEditor::wheelStep(const gui::Point&, int, float value, int)
{
    setValue(value_ + 0.05f * value);
    return true;
}

bool TestEditor::keyPressed(int code, char32_t character)
{
    if (code == gui::KeyCharacter && (character == 3 || character == 22)) {
        // Ctrl+C copies the typed text, Ctrl+V pastes the clipboard's.
        if (character == 3) {
            std::string utf8;
            for (char32_t c : typed_)
                if (c < 0x80)
                    utf8.push_back(char(c));
            userInterface().platform().writeClipboardText(utf8);
        } else {
            for (unsigned char c : userInterface().platform().readClipboardText())
                if (c >= 0x20 && c < 0x80)
                    typed_.push_back(c);
            invalidate(kField);
        }
        return true;
    }
    if (code == gui::KeyCharacter && character >= 0x20) {
        typed_.push_back(character);
        invalidate(kField);
        return true;
    }
    if ((code == gui::KeyDelete || (code == gui::KeyCharacter && character == 8)) && !typed_.empty()) {
        typed_.pop_back();
        invalidate(kField);
        return true;
    }
    return false;
}

std::unique_ptr<gui::Control> createTestEditor(gui::UserInterface& ui, GenericPlugin& core)
{
    return std::make_unique<TestEditor>(ui, core);
}
