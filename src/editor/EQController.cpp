/*
 * An interactive EQ display that draws each group's summed filter response and lets the user add,
 * drag, select, delete, copy and paste filter bands whose settings live in plugin parameters. Each
 * Curve maps its channels (enable, shape, frequency, gain, Q) to parameters, and the controller
 * reads them back to place handles and build one ResultCurve per group. Geometry is rebuilt
 * lazily: edits call invalidateCurves, and hit tests or painting call updateCurves before reading
 * handles or graphs. Every edit goes through setChannel, which opens a gesture per channel, and a
 * later commit ends those gestures and records a single undo step.
 */
#include "editor/EQController.h"

#include "gui/Bitmap.h"
#include "gui/Canvas.h"
#include "gui/MessageBox.h"
#include "gui/UserInterface.h"
#include "params/AbstractPluginParameter.h"
#include "params/ParameterCollection.h"
#include "params/PluginParameterSet.h"
#include "params/TypedPluginParameter.h"
#include "presets/PresetFile.h"
#include "presets/TextSectionReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>

namespace PresetFile = presets::PresetFile;
using core::GenericPlugin;
using core::PluginListener;
using gui::Curve;
using params::AbstractPluginParameter;
using params::IndexedPluginParameter;
using params::ItemEnableState;
using params::ParameterCollection;
using params::TypedPluginParameter;
using presets::TextSectionReader;
using wave::AnalogFilterPrototype;

namespace editor {

namespace {

// Measured in pixels between the click and the group's 0 dB line, and applied only when the click
// landed on that group's result curve.
constexpr float kZeroSnap = 2.0f; // a band created this close to 0 dB on a result curve sits on 0 dB
// With kHoverGrowth the radius is 20 + (h - 200) * 0.2667 clamped to 20..100, so a 350 pixel
// display gets 60 and 500 pixels reaches 100.
constexpr float kSmallHover = 20.0f; // the hover radius of a display up to 200 pixels high
constexpr float kHoverGrowth = 0.26666668f; // ... growing to 100 pixels at 500
constexpr float kLargeHover = 100.0f;
constexpr const char* kClipboardSection = "EQ Band";
constexpr const char* kClipboardSignature = "QWvo";
constexpr int kClipboardVersion = 4;

// A non-finite input yields the parameter's current value, so setChannel sees no change and writes
// nothing.
float clampToParameter(const AbstractPluginParameter& p, float v)
{
    if (!std::isfinite(v))
        return p.value();
    return std::clamp(v, p.minimum(), p.maximum());
}

// A collection of a band's parameters for the clipboard text.
class BandParameters : public ParameterCollection
{
};

} // namespace

// ---- Curve

EQController::Curve::Curve(int group, int number, gui::Color colour)
    : group(group)
    , number(number)
    , colour(colour)
{
}

// Channels outside 0..ChannelCount-1 are ignored, so a bad index leaves the band's bindings
// unchanged.
void EQController::Curve::bind(int channel, AbstractPluginParameter* parameter)
{
    if (channel >= 0 && channel < ChannelCount)
        channels_[static_cast<size_t>(channel)] = parameter;
}

// An unbound channel reads as 0, so callers need not check for a parameter first.
float EQController::Curve::value(int channel) const
{
    const AbstractPluginParameter* p = parameter(channel);
    return p != nullptr ? p->value() : 0.0f;
}

// The Q handle needs a bound Q parameter and a Bell or Notch shape; shelves and cuts never show
// one.
bool EQController::Curve::showsQHandle() const
{
    const Shape s = shape();
    return bound(QChannel) && (s == Shape::Bell || s == Shape::Notch);
}

// Converts Q to half the bandwidth in octaves as asinh(0.5 / q) / ln 2; q = 0.7071 gives 0.95. Q
// is floored at 1e-6 so the division stays finite.
float EQController::halfBandwidth(float q)
{
    const double safe = std::max(double(q), 1e-6);
    return static_cast<float>(std::asinh(0.5 / safe) / std::numbers::ln2);
}

// The inverse of halfBandwidth, 0.5 / sinh(ln 2 * half), so 0.95 half-octaves gives back q of
// about 0.7071. The floor at kMinimumHalfBandwidth keeps sinh above zero.
float EQController::qForHalfBandwidth(float halfOctaves)
{
    const double half = std::max(double(halfOctaves), double(kMinimumHalfBandwidth));
    return static_cast<float>(0.5 / std::sinh(std::numbers::ln2 * half));
}

// A band whose enable channel is unbound or not an ItemEnableState parameter counts as Unused.
ItemEnableState EQController::Curve::enableState() const
{
    const auto* p = dynamic_cast<const TypedPluginParameter<ItemEnableState>*>(parameter(EnableChannel));
    if (p != nullptr)
        return p->itemValue();
    return ItemEnableState::Unused;
}

EQController::Shape EQController::Curve::shape() const
{
    // Bell is the fallback when the shape channel is missing or is not an indexed Shape parameter.
    const auto* p = dynamic_cast<const IndexedPluginParameter<Shape>*>(parameter(ShapeChannel));
    return p != nullptr ? p->itemValue() : Shape::Bell;
}

std::vector<EQController::Shape> EQController::Curve::shapes() const
{
    const auto* p = dynamic_cast<const IndexedPluginParameter<Shape>*>(parameter(ShapeChannel));
    // The shape parameter's item table lists the shapes this band's slot offers, in index order;
    // createBandAt writes a shape as its position in this table.
    return p != nullptr ? p->itemTable() : std::vector<Shape> { Shape::Bell };
}

float EQController::Curve::handleValue() const
{
    // Shapes without gain put their handle on the 0 value line.
    return hasGain() ? value(GainChannel) : 0.0f;
}

// ---- Controller

EQController::EQController(gui::UserInterface& ui, GenericPlugin& plugin, gui::Animator* animator)
    : FrequencyGainDisplay(ui, animator)
    , plugin_(plugin)
{
    // The display attaches its value popup as a hidden child, then subscribes to plugin changes so
    // external edits refresh the bands.
    frequencyZoom = true;
    buildMenu();
    valueDisplay_ = std::make_unique<EQParameterValueDisplay>(ui, *this);
    valueDisplay_->visible = false;
    valueDisplay_->parent = this;
    plugin_.changes().addListener(this);
}

EQController::~EQController()
{
    // Unsubscribing first stops notifications from reaching a half-destroyed controller; the value
    // display is detached because it is owned here but parented to this control.
    plugin_.changes().removeListener(this);
    if (popup_ && popup_->showing())
        popup_->dismiss();
    valueDisplay_->parent = nullptr;
}

void EQController::setValueDisplay(std::unique_ptr<EQParameterValueDisplay> display)
{
    // A null display is ignored, keeping the current one.
    if (!display)
        return;
    // The old display is detached before it is released; the new one is shown for the current
    // band, which may be null when no band is current.
    valueDisplay_->parent = nullptr;
    valueDisplay_ = std::move(display);
    valueDisplay_->visible = false;
    valueDisplay_->parent = this;
    valueDisplay_->show(bandFromIndex(currentBand.value()));
}

EQController::Curve& EQController::addBand(std::unique_ptr<Curve> band)
{
    // capturedSelection_ grows to one entry per band, and cached handle tints are dropped because
    // they are indexed by band position.
    bands_.push_back(std::move(band));
    capturedSelection_.resize(bands_.size());
    tints_.clear();
    invalidateCurves();
    return *bands_.back();
}

EQController::ResultCurve& EQController::addResultCurve(int group)
{
    // The new curve's graph stays empty until the next updateCurves sizes and fills it.
    results_.push_back(std::make_unique<ResultCurve>(group));
    invalidateCurves();
    return *results_.back();
}

EQController::ResultCurve* EQController::resultCurve(int group)
{
    // Linear search by group; returns null when no result curve was added for that group.
    for (auto& r : results_)
        if (r->group == group)
            return r.get();
    return nullptr;
}

void EQController::setHandleImages(gui::Bitmap* handle, gui::Bitmap* selected)
{
    // Tints are built by masking with these images, so the cache is cleared and rebuilt on the
    // next paint.
    handleImage_ = handle;
    selectedImage_ = selected;
    tints_.clear();
    invalidateAll();
}

int EQController::indexOf(const Curve* band) const
{
    // Returns -1 when the band does not belong to this controller.
    for (size_t i = 0; i < bands_.size(); ++i)
        if (bands_[i].get() == band)
            return static_cast<int>(i);
    return -1;
}

EQController::Curve* EQController::bandFromIndex(int index) const
{
    // Out-of-range indexes, including -1 for no current band, return null.
    return index >= 0 && index < static_cast<int>(bands_.size()) ? bands_[static_cast<size_t>(index)].get() : nullptr;
}

void EQController::invalidateCurves()
{
    // Only marks the geometry stale; updateCurves rebuilds it on the next hit test or paint.
    curvesDirty_ = true;
    invalidateAll();
}

const std::vector<double>& EQController::columnFrequencies()
{
    // Brings the column table up to date before handing it out.
    updateCurves();
    return columnHz_;
}

// Rebuilds only when an edit marked curves dirty or the backing scale or width changed the column
// count.
void EQController::updateCurves()
{
    const float scale = std::max(userInterface().backingScale(), 1.0f);
    // Two extra columns on each side: column c maps to x = (c - 2) / scale. A 300 pixel display at
    // scale 2 gets 604 columns, spanning x = -1 to 300.5.
    const int columns = static_cast<int>(std::ceil(std::max(width(), 0.0f) * scale)) + 4;
    if (!curvesDirty_ && curvesScale_ == scale && static_cast<int>(columnHz_.size()) == columns)
        return;
    curvesDirty_ = false;
    curvesScale_ = scale;
    columnHz_.resize(static_cast<size_t>(columns));
    response_.resize(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        columnHz_[static_cast<size_t>(c)] = std::exp2(double(frequencyAtX((static_cast<float>(c) - 2.0f) / scale)));
    // The sample rate is floored at 1 so a zero or unset rate cannot reach the filter maths.
    const double rate = std::max(double(sampleRate.value()), 1.0);
    // Each group's curve is the sum of its enabled bands' responses per column; disabled and free
    // bands add nothing.
    for (auto& r : results_) {
        r->values.assign(static_cast<size_t>(columns), 0.0);
        for (auto& b : bands_) {
            if (b->group != r->group || !b->enabled())
                continue;
            b->response(columnHz_.data(), response_.data(), columns, rate);
            for (int c = 0; c < columns; ++c)
                r->values[static_cast<size_t>(c)] += response_[static_cast<size_t>(c)];
        }
        if (r->graph.count() != columns)
            r->graph.resize(columns);
        for (int c = 0; c < columns; ++c) {
            float y = valueY(r->group, static_cast<float>(r->values[static_cast<size_t>(c)]));
            // A non-finite value is placed just below the bottom edge, and every point is kept
            // within one pixel outside the display.
            if (!std::isfinite(y))
                y = height() + 1.0f;
            r->graph[c] = std::clamp(y, -1.0f, height() + 1.0f);
        }
    }
    for (auto& b : bands_) {
        // Handles are rounded to whole pixels; frequency() is in the same log2 units that
        // xOfFrequency takes.
        b->handle = { std::round(xOfFrequency(b->frequency())), std::round(valueY(b->group, b->handleValue())) };
        if (b->showsQHandle()) {
            // The Q handle sits at the frequency plus the half bandwidth. It is kept at least
            // kQHandleMinimumOffset right of the main handle so that narrow bands stay grabbable.
            const float edge = xOfFrequency(b->frequency() + halfBandwidth(b->filterQ(b->value(Curve::QChannel))));
            b->qHandle = { std::round(std::max(edge, b->handle.x + kQHandleMinimumOffset)), b->handle.y };
        }
    }
}

bool EQController::qHandleShown(const Curve& band) const
{
    // Q handles are shown only for bands that are selected, hovered or current.
    return band.inUse() && band.showsQHandle()
        && (band.selected || band.hover > 0 || indexOf(&band) == currentBand.value());
}

EQController::Curve* EQController::qHandleAt(const gui::Point& point)
{
    // A main handle under the point wins, so Q handles are hit only where no band handle is.
    updateCurves();
    if (bandAt(point) != nullptr)
        return nullptr;
    Curve* best = nullptr;
    float bestDistance = kHitRadius;
    for (auto& b : bands_) {
        if (!qHandleShown(*b))
            continue;
        const float d = std::hypot(point.x - b->qHandle.x, point.y - b->qHandle.y);
        // Nearest handle within kHitRadius; on equal distance the later band wins because of the
        // <= test.
        if (d <= bestDistance) {
            bestDistance = d;
            best = b.get();
        }
    }
    return best;
}

EQController::Curve* EQController::bandAt(const gui::Point& point)
{
    updateCurves();
    Curve* best = nullptr;
    float bestDistance = kHitRadius;
    for (auto& b : bands_) {
        // Free slots have no handle and are never hit.
        if (!b->inUse())
            continue;
        const float d = std::hypot(point.x - b->handle.x, point.y - b->handle.y);
        if (d <= bestDistance) {
            bestDistance = d;
            best = b.get();
        }
    }
    return best;
}

int EQController::resultCurveAt(const gui::Point& point, float pixels)
{
    updateCurves();
    const float scale = std::max(userInterface().backingScale(), 1.0f);
    // The same column mapping as updateCurves: x = 10 at scale 2 reads column 22.
    const int c = static_cast<int>(std::lround(point.x * scale)) + 2;
    // Searched in reverse, so the curve added last, which is also painted last, wins where curves
    // overlap.
    for (auto it = results_.rbegin(); it != results_.rend(); ++it) {
        const ResultCurve& r = **it;
        if (c < 0 || c >= r.graph.count())
            continue;
        bool any = false;
        for (auto& b : bands_)
            any = any || (b->group == r.group && b->enabled());
        // Groups without any enabled band have a flat curve that is not offered as a target.
        if (!any)
            continue;
        if (std::abs(r.graph.values()[c] - point.y) <= pixels)
            return r.group;
    }
    return -1;
}

float EQController::hoverRadius() const
{
    // A visible value display gets the large radius regardless of height.
    if (valueDisplay_->visible.value())
        return kLargeHover;
    const float h = height();
    return std::clamp(kSmallHover + (h - 200.0f) * kHoverGrowth, kSmallHover, kLargeHover);
}

// ---- Editing through the core

void EQController::setChannel(Curve& band, int channel, float value)
{
    // Unbound channels are skipped silently, so callers can set every channel without checking
    // each band's layout.
    AbstractPluginParameter* p = band.parameter(channel);
    if (p == nullptr)
        return;
    // The band's own limit applies first, then the parameter's range; an unchanged result writes
    // nothing and opens no gesture.
    const float v = clampToParameter(*p, band.limit(channel, value));
    if (v == p->value())
        return;
    // A gesture opens once per channel and stays open until commit, however many drag steps
    // follow.
    if (!band.gesture[static_cast<size_t>(channel)]) {
        band.gesture[static_cast<size_t>(channel)] = true;
        plugin_.changes().beginGesture(p->index());
    }
    p->setValue(v, 0);
    changed_ = true;
    invalidateCurves();
}

void EQController::commit()
{
    // Every channel with an open gesture is closed. The undo history then records one step only if
    // some value actually changed since the last commit.
    for (auto& b : bands_)
        for (int ch = 0; ch < Curve::ChannelCount; ++ch)
            if (b->gesture[static_cast<size_t>(ch)]) {
                b->gesture[static_cast<size_t>(ch)] = false;
                if (AbstractPluginParameter* p = b->parameter(ch))
                    plugin_.changes().endGesture(p->index());
            }
    if (changed_) {
        changed_ = false;
        plugin_.state().undoHistory().record();
    }
    valueDisplay_->refresh();
}

void EQController::pluginNotification(int32_t code, int32_t argument)
{
    // ParametersChanged carries the changed index; PresetChanged is passed as -1, meaning
    // everything may have changed.
    if (code == PluginListener::ParametersChanged || code == PluginListener::PresetChanged)
        parametersChanged(code == PluginListener::ParametersChanged ? argument : -1);
}

void EQController::parametersChanged(int index)
{
    // The display range is re-read only when its own parameter changed or on a full change.
    if (displayRangeParameter() != nullptr && (index < 0 || index == displayRangeParameter()->index()))
        refreshDisplayRange();
    // A band that became free loses its selection and stops being current.
    for (auto& b : bands_)
        if (!b->inUse())
            b->selected = false;
    // A current band that was freed externally stops being current.
    if (Curve* c = bandFromIndex(currentBand.value()); c != nullptr && !c->inUse())
        setCurrent(-1);
    invalidateCurves();
    valueDisplay_->refresh();
}

void EQController::setCurrent(int band)
{
    currentBand = band;
}

void EQController::selectOnly(Curve* band)
{
    // Sets the anchor that a later selectRange extends from; passing null clears every selection.
    for (auto& b : bands_)
        b->selected = b.get() == band;
    anchor_ = band;
    invalidateAll();
}

void EQController::selectRange(Curve* from, Curve* to)
{
    // Without an anchor the range collapses to the target's own x position.
    if (from == nullptr)
        from = to;
    const float lo = std::min(from->handle.x, to->handle.x), hi = std::max(from->handle.x, to->handle.x);
    // Selection is by handle position, so it takes in every in-use band between the two
    // frequencies, whatever its group.
    for (auto& b : bands_)
        b->selected = b->inUse() && b->handle.x >= lo && b->handle.x <= hi;
    invalidateAll();
}

void EQController::chooseCurrentFromSelection()
{
    // A current band chosen explicitly by the user is kept.
    if (explicitCurrent_)
        return;
    Curve* best = nullptr;
    // The selected band furthest from 0 on its value axis becomes current; on a tie the earlier
    // band stays.
    for (auto& b : bands_)
        if (b->selected && (best == nullptr || std::abs(b->handleValue()) > std::abs(best->handleValue())))
            best = b.get();
    if (best != nullptr)
        setCurrent(indexOf(best));
}

bool EQController::groupAllows(int group, Shape shape) const
{
    // The first band of a group speaks for the whole group's shape table; a group with no bands
    // allows nothing.
    for (const auto& b : bands_)
        if (b->group == group) {
            const std::vector<Shape> s = b->shapes();
            return std::find(s.begin(), s.end(), shape) != s.end();
        }
    return false;
}

EQController::Shape EQController::shapeForPoint(const gui::Point& point, int& group)
{
    const float w = width();
    // Zones are fractions of the width: on a 390 pixel display, x < 40 picks LowCut, x < 60
    // LowShelf, x >= 350 HighCut and x >= 330 HighShelf, each only if the group allows it, else
    // Bell.
    auto pick = [&](int g) {
        if (point.x < w * 4.0f / 39.0f && groupAllows(g, Shape::LowCut))
            return Shape::LowCut;
        if (point.x < w * 2.0f / 13.0f && groupAllows(g, Shape::LowShelf))
            return Shape::LowShelf;
        if (point.x >= w - w * 4.0f / 39.0f && groupAllows(g, Shape::HighCut))
            return Shape::HighCut;
        if (point.x >= w - w * 2.0f / 13.0f && groupAllows(g, Shape::HighShelf))
            return Shape::HighShelf;
        return Shape::Bell;
    };
    // A group found from a click on its curve keeps that group.
    if (group >= 0)
        return pick(group);
    if (point.y > 0.8f * height()) {
        // The bottom fifth asks for a notch; the EQ that offers one takes the band.
        for (const auto& b : bands_)
            if (groupAllows(b->group, Shape::Notch)) {
                group = b->group;
                return pick(group);
            }
    }
    // Otherwise the first group that offers no notch is used; with no such group this stays the
    // first band's group, or 0 when there are no bands.
    group = bands_.empty() ? 0 : bands_.front()->group;
    for (const auto& b : bands_)
        if (!groupAllows(b->group, Shape::Notch)) {
            group = b->group;
            break;
        }
    return pick(group);
}

EQController::Curve* EQController::createBandAt(const gui::Point& point)
{
    // A click near a result curve targets that curve's group; otherwise shapeForPoint chooses the
    // group.
    int group = resultCurveAt(point, kCurveNear);
    const bool onCurve = group >= 0;
    const Shape shape = shapeForPoint(point, group);
    Curve* slot = nullptr;
    // The first free slot of the group with a bound enable channel is reused; with none left,
    // nothing is created.
    for (auto& b : bands_)
        if (b->group == group && b->bound(Curve::EnableChannel) && !b->inUse()) {
            slot = b.get();
            break;
        }
    if (slot == nullptr)
        return nullptr;
    float v = valueAtY(group, point.y);
    // On-curve clicks within kZeroSnap pixels of the 0 line snap to exactly 0.
    if (onCurve && std::abs(valueY(group, 0.0f) - point.y) <= kZeroSnap)
        v = 0.0f;
    for (auto& b : bands_)
        b->selected = false;
    // The shape is written as its index in the slot's shape table, falling back to index 0 when
    // the slot does not offer it.
    setChannel(*slot, Curve::ShapeChannel, static_cast<float>(std::max(0, [&] {
        const std::vector<Shape> s = slot->shapes();
        const auto it = std::find(s.begin(), s.end(), shape);
        return it == s.end() ? 0 : static_cast<int>(it - s.begin());
    }())));
    setChannel(*slot, Curve::FrequencyChannel, frequencyAtX(point.x));
    // Shapes without gain reset the gain to its default so a stale value from a previous band does
    // not linger.
    if (AnalogFilterPrototype::hasGain(shape))
        setChannel(*slot, Curve::GainChannel, slot->gainFromValue(v));
    else if (AbstractPluginParameter* g = slot->parameter(Curve::GainChannel))
        setChannel(*slot, Curve::GainChannel, g->defaultValue());
    if (AbstractPluginParameter* q = slot->parameter(Curve::QChannel))
        setChannel(*slot, Curve::QChannel, q->defaultValue());
    // Enabling comes last, so the band appears with all its settings already in place.
    setChannel(*slot, Curve::EnableChannel, static_cast<float>(ItemEnableState::Enabled));
    // One commit makes the whole creation a single undo step before the new band becomes selected,
    // anchored and current.
    commit();
    slot->selected = true;
    anchor_ = slot;
    setCurrent(indexOf(slot));
    fitGainRange();
    return slot;
}

void EQController::deleteBands(Curve* target)
{
    std::vector<Curve*> doomed;
    // An unselected target is deleted alone; otherwise the whole in-use selection goes.
    if (target != nullptr && !target->selected)
        doomed.push_back(target);
    else
        for (auto& b : bands_)
            if (b->selected && b->inUse())
                doomed.push_back(b.get());
    for (Curve* b : doomed) {
        setChannel(*b, Curve::EnableChannel, static_cast<float>(ItemEnableState::Unused));
        b->selected = false;
    }
    // Freeing every band before one commit makes the deletion a single undo step.
    commit();
    if (Curve* c = bandFromIndex(currentBand.value()); c != nullptr && !c->inUse())
        setCurrent(-1);
}

std::string EQController::copyText(Curve* target)
{
    std::vector<Curve*> chosen;
    // An unselected target comes first, followed by the selection. A selected target is moved to
    // the front of the selection. With neither, every in-use band is copied.
    if (target != nullptr && !target->selected)
        chosen.push_back(target);
    for (auto& b : bands_)
        if (b->selected && b->inUse() && b.get() != target)
            chosen.push_back(b.get());
    if (target != nullptr && target->selected)
        chosen.insert(chosen.begin(), target);
    if (chosen.empty())
        for (auto& b : bands_)
            if (b->inUse())
                chosen.push_back(b.get());
    std::ostringstream out;
    for (Curve* b : chosen) {
        // Each band becomes its own section named with its group, which pasteText uses to find a
        // slot of the same group.
        BandParameters parameters;
        for (int ch = 0; ch < Curve::ChannelCount; ++ch)
            if (AbstractPluginParameter* p = b->parameter(ch))
                parameters.addParameter(p);
        // Keys name the member within its band ("Frequency", "Gain"...), so a band pastes into any slot.
        const auto memberName = [](const AbstractPluginParameter& p) {
            // Strips the set name and one separator character: for a parameter named "Band 3 Gain"
            // in set "Band 3" the key becomes "Gain". Names not starting with the set name are
            // kept whole.
            const std::string& full = p.name();
            const std::string& setName = p.setName();
            return full.size() > setName.size() + 1 && full.compare(0, setName.size(), setName) == 0
                ? full.substr(setName.size() + 1)
                : full;
        };
        PresetFile::writeText(out, parameters, nullptr, std::string(kClipboardSection) + " " + std::to_string(b->group),
            kClipboardSignature, kClipboardVersion, false, memberName);
    }
    return out.str();
}

bool EQController::pasteText(const std::string& text)
{
    std::istringstream in(text);
    TextSectionReader reader(&in);
    // Reading the first key positions the reader on the first section header.
    reader.nextKey(); // the first header names the first section
    const std::string prefix = std::string(kClipboardSection) + " ";
    bool any = false;
    // The loop ends when the reader reports no section name, at the end of the text.
    while (!reader.sectionName().empty()) {
        const std::string section = reader.sectionName();
        // Sections from other content are drained key by key and skipped.
        if (section.compare(0, prefix.size(), prefix) != 0) {
            while (!reader.nextKey().empty()) { }
            continue;
        }
        // "EQ Band <group>" with the signature, then "Parameters" with the band's members.
        const int group = std::atoi(section.c_str() + prefix.size());
        std::string signature;
        for (std::string key = reader.nextKey(); !key.empty(); key = reader.nextKey())
            if (key == "Signature")
                signature = reader.value();
        // A wrong signature or a missing Parameters section stops the whole paste, though bands
        // pasted so far stay and are still committed.
        if (signature != kClipboardSignature || reader.sectionName() != "Parameters")
            break;
        std::vector<std::pair<std::string, float>> values;
        for (std::string key = reader.nextKey(); !key.empty(); key = reader.nextKey()) {
            char* end = nullptr;
            const float v = std::strtof(reader.value().c_str(), &end);
            // Values that do not parse as numbers, or are not finite, are dropped.
            if (end != reader.value().c_str() && std::isfinite(v))
                values.emplace_back(key, v);
        }
        Curve* slot = nullptr;
        for (auto& b : bands_)
            if (b->group == group && b->bound(Curve::EnableChannel) && !b->inUse()) {
                slot = b.get();
                break;
            }
        // Bands with no usable values, or with no free slot in their group, are skipped without
        // stopping the paste.
        if (values.empty() || slot == nullptr)
            continue;
        for (int ch = 0; ch < Curve::ChannelCount; ++ch) {
            AbstractPluginParameter* p = slot->parameter(ch);
            // The enable channel is set separately below, after the other values.
            if (p == nullptr || ch == Curve::EnableChannel)
                continue;
            // The member name is derived the same way copyText builds keys, so "Band 3 Gain"
            // matches the key "Gain" from any band's text.
            const std::string member = p->name().substr(std::min(p->name().size(), p->setName().size() + 1));
            for (const auto& [key, v] : values)
                if (key == member)
                    setChannel(*slot, ch, v);
        }
        // A pasted band is enabled unless the text holds a State other than Unused, so a paste
        // never produces a free slot.
        float state = static_cast<float>(ItemEnableState::Enabled);
        for (const auto& [key, v] : values)
            if (key == "State" && v != static_cast<float>(ItemEnableState::Unused))
                state = v;
        setChannel(*slot, Curve::EnableChannel, state);
        any = true;
    }
    // All pasted bands share one commit and so form one undo step; the result tells whether
    // anything was pasted.
    commit();
    return any;
}

int EQController::parameterAtPosition(const gui::Point& point)
{
    // Values in the popup take precedence over a handle beneath it; the point is made relative to
    // the popup first.
    if (valueDisplay_->visible.value()) {
        const gui::Point local = point - valueDisplay_->position();
        if (AbstractPluginParameter* p = valueDisplay_->parameterAt(local))
            return p->index();
    }
    // A band handle reports its frequency parameter; -1 means nothing is under the point.
    if (Curve* b = bandAt(point))
        if (AbstractPluginParameter* p = b->parameter(Curve::FrequencyChannel))
            return p->index();
    return -1;
}

// ---- Drawing

void EQController::paintHandle(gui::Canvas& canvas, Curve& band, int alpha)
{
    const float half = kHandleSize * 0.5f;
    const gui::Rect r { band.handle.x - half, band.handle.y - half, band.handle.x + half, band.handle.y + half };
    // Disabled bands are drawn at half the group's alpha.
    const int a = band.enabled() ? alpha : alpha / 2;
    gui::Bitmap* image = band.selected && selectedImage_ != nullptr ? selectedImage_ : handleImage_;
    if (image != nullptr) {
        // The tint cache holds one square per band position, filled with the band's colour and
        // built on first use; the handle image then masks it into shape.
        const size_t i = static_cast<size_t>(indexOf(&band));
        if (tints_.size() != bands_.size())
            tints_.resize(bands_.size());
        if (!tints_[i]) {
            tints_[i] = std::make_unique<gui::Bitmap>(&userInterface().backing());
            tints_[i]->setLogicalSize(kHandleSize, kHandleSize);
            tints_[i]->clear();
            tints_[i]->fillRect({ 0, 0, kHandleSize, kHandleSize }, band.colour);
        }
        canvas.drawMaskedBitmap(*tints_[i], r, { 0, 0 }, *image, { 0, 0 }, static_cast<std::uint8_t>(a));
        if (band.selected && image != selectedImage_ && selectedImage_ != nullptr)
            canvas.drawBitmap(*selectedImage_, r, { 0, 0 }, static_cast<std::uint8_t>(a));
        return;
    }
    // Without art: a ring in the band's colour, filled while selected.
    const float radius = 6.0f + band.hover / 255.0f;
    const gui::Color c = band.colour.withAlpha(static_cast<std::uint8_t>(a));
    constexpr int kSegments = 20;
    // The ring is approximated by 20 straight segments two pixels wide.
    for (int k = 0; k < kSegments; ++k) {
        const float a0 = 2.0f * std::numbers::pi_v<float> * k / kSegments,
                    a1 = 2.0f * std::numbers::pi_v<float> * (k + 1) / kSegments;
        canvas.drawLine(bounds(), { band.handle.x + radius * std::cos(a0), band.handle.y + radius * std::sin(a0) },
            { band.handle.x + radius * std::cos(a1), band.handle.y + radius * std::sin(a1) }, c, 2.0f);
    }
    if (band.selected)
        canvas.fillRect({ band.handle.x - 3, band.handle.y - 3, band.handle.x + 3, band.handle.y + 3 }, c);
}

void EQController::paintQHandle(gui::Canvas& canvas, Curve& band, int alpha)
{
    // A small ring at the band's edge, joined to the band by a faint line.
    const int a = band.enabled() ? alpha : alpha / 2;
    // The joining line is a third as opaque as the ring and starts four pixels inside the handle's
    // right edge.
    const gui::Color line = band.colour.withAlpha(static_cast<std::uint8_t>(a / 3));
    const float from = band.handle.x + kHandleSize * 0.5f - 4.0f;
    const float radius = 4.0f;
    // The line is drawn only when the ring lies clear of that starting point.
    if (band.qHandle.x - radius > from)
        canvas.fillRect({ from, band.qHandle.y - 0.5f, band.qHandle.x - radius, band.qHandle.y + 0.5f }, line);
    const gui::Color c = band.colour.withAlpha(static_cast<std::uint8_t>(a));
    constexpr int kSegments = 16;
    for (int k = 0; k < kSegments; ++k) {
        const float a0 = 2.0f * std::numbers::pi_v<float> * k / kSegments,
                    a1 = 2.0f * std::numbers::pi_v<float> * (k + 1) / kSegments;
        canvas.drawLine(bounds(), { band.qHandle.x + radius * std::cos(a0), band.qHandle.y + radius * std::sin(a0) },
            { band.qHandle.x + radius * std::cos(a1), band.qHandle.y + radius * std::sin(a1) }, c, 1.5f);
    }
}

void EQController::paintCurvesAndBands(gui::Canvas& canvas)
{
    updateCurves();
    const gui::Rect r { 0.0f, 0.0f, width(), height() };
    for (auto& result : results_) {
        bool any = false;
        // Groups with no in-use band draw no curve at all.
        for (auto& b : bands_)
            any = any || (b->group == result->group && b->inUse());
        if (!any)
            continue;
        const int alpha = groupAlpha(result->group);
        gui::GraphLayer layer;
        layer.curve = &result->graph;
        layer.lineColor = result->firstColour.value();
        layer.widthFactor = 1.5f;
        canvas.drawGraph({ &layer, 1 }, r, r, { 0.0f, 0.0f }, static_cast<std::uint8_t>(alpha), false);
        // The fill between the curve and the group's centre line: the curve's fill downwards clipped
        // above the line, and its fill upwards clipped below it.
        const gui::Color fill = result->secondColour.value();
        // A fully transparent second colour skips the fill.
        if (fill.alpha > 0) {
            const float zero = valueY(result->group, 0.0f);
            gui::GraphLayer area;
            area.curve = &result->graph;
            area.fillColor = fill;
            const gui::Canvas::State saved = canvas.state();
            const float ty = canvas.translation().y;
            const gui::Rect clip = canvas.clip();
            // The clip is in canvas space, so the zero line is shifted by the canvas translation.
            // The first pass clips to the area above the line and the second to the area below it;
            // the saved state restores the original clip afterwards.
            canvas.setClip(clip.intersect({ clip.left, clip.top, clip.right, zero + ty }));
            canvas.drawGraph({ &area, 1 }, r, r, { 0.0f, 0.0f }, static_cast<std::uint8_t>(alpha), false);
            canvas.setClip(clip.intersect({ clip.left, zero + ty, clip.right, clip.bottom }));
            canvas.drawGraph({ &area, 1 }, r, r, { 0.0f, 0.0f }, static_cast<std::uint8_t>(alpha), true);
            canvas.setState(saved);
        }
    }
    // The selection rectangle is drawn with a faint fill and a one pixel edge on each side.
    if (rubberShown_ && state_ == 3) {
        const gui::Color edge(255, 255, 255, 90);
        canvas.fillRect(rubber_, gui::Color(255, 255, 255, 20));
        canvas.fillRect({ rubber_.left, rubber_.top, rubber_.right, rubber_.top + 1 }, edge);
        canvas.fillRect({ rubber_.left, rubber_.bottom - 1, rubber_.right, rubber_.bottom }, edge);
        canvas.fillRect({ rubber_.left, rubber_.top, rubber_.left + 1, rubber_.bottom }, edge);
        canvas.fillRect({ rubber_.right - 1, rubber_.top, rubber_.right, rubber_.bottom }, edge);
    }
    // Q handles are drawn before main handles so that a main handle covers any overlap.
    for (auto& b : bands_)
        if (qHandleShown(*b))
            paintQHandle(canvas, *b, groupAlpha(b->group));
    for (auto& b : bands_)
        if (b->inUse())
            paintHandle(canvas, *b, groupAlpha(b->group));
}

void EQController::paint(gui::Canvas& canvas)
{
    // The base display is painted first, and the curves and handles are drawn over it.
    FrequencyGainDisplay::paint(canvas);
    paintCurvesAndBands(canvas);
}

} // namespace editor
