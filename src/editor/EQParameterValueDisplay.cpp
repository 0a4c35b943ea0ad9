/*
 * Shows a small readout beside an EQ band's handle with its frequency, its gain when the band has
 * gain, and its Q. show picks the band, and refresh rebuilds the text lines, the matching
 * lineParameters_ list and one platform text per line, then sizes and places the frame. lineRect,
 * parameterAt and paint all measure lines the same way down from the top pad, so a line index maps
 * to the same strip and parameter in each. The text and frame change only in refresh, so it must
 * run again after the values or the handle move.
 */
#include "editor/EQController.h"

#include "gui/Canvas.h"
#include "gui/UserInterface.h"
#include "params/AbstractPluginParameter.h"

#include <algorithm>
#include <cmath>

using gui::Curve;
using params::AbstractPluginParameter;

namespace editor {

namespace {

constexpr float kReadoutPad = 6.0f; // around the readout's lines
constexpr float kReadoutIndent = 8.0f; // text from the readout's left edge (past the colour strip)
constexpr float kReadoutLine = 12.0f; // a line's height without a platform text
constexpr float kReadoutFontSize = 8.0f;

} // namespace

// ---- Value readout

EQController::EQParameterValueDisplay::EQParameterValueDisplay(gui::UserInterface& ui, EQController& owner)
    : gui::Control(ui)
    , owner_(owner)
{
}

EQController::EQParameterValueDisplay::~EQParameterValueDisplay() = default;

void EQController::EQParameterValueDisplay::show(Curve* band)
{
    // A null band hides the readout; refresh also hides it for an unused band.
    band_ = band;
    visible = band != nullptr;
    refresh();
}

void EQController::EQParameterValueDisplay::refresh()
{
    // lines_ and lineParameters_ are refilled together so that entry i of one matches entry i of
    // the other.
    lines_.clear();
    lineParameters_.clear();
    // On an unused band texts_ is left as it is, ready for reuse.
    if (band_ == nullptr || !band_->inUse()) {
        visible = false;
        return;
    }
    if (AbstractPluginParameter* f = band_->parameter(Curve::FrequencyChannel)) {
        lines_.push_back(f->valueText());
        lineParameters_.push_back(f);
    }
    if (band_->hasGain())
        if (AbstractPluginParameter* g = band_->parameter(Curve::GainChannel)) {
            lines_.push_back(g->valueText());
            lineParameters_.push_back(g);
        }
    if (AbstractPluginParameter* q = band_->parameter(Curve::QChannel)) {
        std::string text = q->valueText();
        // rfind at position 0 tests whether the text starts with "Q:"; the prefix is added only
        // when it is missing.
        if (text.rfind("Q:", 0) != 0)
            text = "Q: " + text;
        lines_.push_back(text);
        lineParameters_.push_back(q);
    }
    float w = 0.0f, h = 0.0f;
    // Existing text objects are reused and new slots are filled on demand. If a text cannot be
    // created, its slot stays null and that line adds nothing to the box size.
    texts_.resize(lines_.size());
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (!texts_[i])
            texts_[i] = userInterface().platform().newText(userInterface());
        if (!texts_[i])
            continue;
        texts_[i]->fontSize = kReadoutFontSize;
        texts_[i]->text = lines_[i];
        // The Q line is dimmed to the owner's label colour when the band has no gain.
        const bool dim = !band_->hasGain() && lineParameters_[i] == band_->parameter(Curve::QChannel);
        texts_[i]->textColor = dim ? owner_.valueLabelColour.value() : gui::Color(255, 255, 255, 230);
        w = std::max(w, texts_[i]->width());
        h += texts_[i]->height();
    }
    // Beside the handle, on the side with room, kept inside the display.
    const float pad = kReadoutPad;
    const float boxWidth = w + kReadoutIndent + pad;
    const gui::Point at = band_->handle;
    // The box goes to the right of the handle, past half the handle and a pad, and flips to the
    // left when it would cross the owner's right edge.
    float x = at.x + kHandleSize * 0.5f + pad;
    if (x + boxWidth > owner_.width())
        x = at.x - kHandleSize * 0.5f - pad - boxWidth;
    // The box is centred on the handle and clamped between 0 and the owner's height minus the box
    // height. The max with 0 keeps the upper bound at or above the lower bound when the owner is
    // shorter than the box, as std::clamp requires.
    float y = std::clamp(at.y - h * 0.5f - pad, 0.0f, std::max(owner_.height() - h - 2 * pad, 0.0f));
    setFrame({ std::round(x), std::round(y), std::round(x + boxWidth), std::round(y + h + 2 * pad) });
    visible = true;
    invalidateAll();
}

gui::Rect EQController::EQParameterValueDisplay::lineRect(int line) const
{
    // Starts below the top pad and adds each line's height; an index out of range gives an empty
    // rect.
    float y = kReadoutPad;
    for (int i = 0; i < static_cast<int>(texts_.size()); ++i) {
        const float h = texts_[static_cast<size_t>(i)] ? texts_[static_cast<size_t>(i)]->height() : kReadoutLine;
        if (i == line)
            return { 0.0f, y, width(), y + h };
        y += h;
    }
    return {};
}

AbstractPluginParameter* EQController::EQParameterValueDisplay::lineParameter(int line) const
{
    // An index out of range yields null.
    return line >= 0 && line < static_cast<int>(lineParameters_.size()) ? lineParameters_[static_cast<size_t>(line)]
                                                                        : nullptr;
}

void EQController::EQParameterValueDisplay::drawLine(gui::Canvas& canvas, int line, float x, float y)
{
    if (line >= 0 && line < static_cast<int>(texts_.size()) && texts_[static_cast<size_t>(line)])
        texts_[static_cast<size_t>(line)]->draw(canvas, x + kReadoutIndent, y, 255);
}

AbstractPluginParameter* EQController::EQParameterValueDisplay::parameterAt(const gui::Point& point) const
{
    // Returns the parameter of the first line whose strip contains the point.
    for (int i = 0; i < lineCount(); ++i)
        if (lineRect(i).contains(point))
            return lineParameters_[static_cast<size_t>(i)];
    return nullptr;
}

void EQController::EQParameterValueDisplay::paint(gui::Canvas& canvas)
{
    canvas.fillRect({ 0, 0, width(), height() }, gui::Color(12, 18, 26, 200));
    if (band_ != nullptr)
        canvas.fillRect({ 0, 0, 2, height() }, band_->colour);
    for (int i = 0; i < lineCount(); ++i)
        drawLine(canvas, i, 0.0f, lineRect(i).top);
}

} // namespace editor
