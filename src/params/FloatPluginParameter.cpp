/*
 * Implements the continuous parameter. Its value is an atomic float. A curve and two linear stages
 * feed an outer function for display, and an optional unit formats and parses the text. The
 * forward map is outer(secondScale * (firstScale * curve(v) + firstOffset) + secondOffset);
 * fromStages and fromDisplay undo it in reverse. The set-up calls run before use.
 * setLinearDisplayRange resets the second stage, and setCurvedDisplayRange reads the first, so set
 * the first stage before the curved range. setValue clamps and reports a change; the owner then
 * calls notifyListeners.
 */
#include "params/FloatPluginParameter.h"

#include "support/TextCompare.h"

#include "params/FloatPluginParameterUnit.h"
#include "params/ValueText.h"

#include <algorithm>
#include <cmath>
#include <utility>

using support::equalsIgnoringCase;
using support::ValueAssignable;

namespace params {

namespace {

constexpr float kChangeThreshold = 1.1920929e-7f; // smaller differences are no change

void skipSpaces(std::string_view text, size_t& pos)
{
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
}

// A number, or the "INF" and "-INF" that the number formatter prints for infinite values.
bool readNumberOrInfinity(std::string_view text, size_t& pos, double& number)
{
    // An ordinary number is tried first; infinity is accepted only if that fails. On failure pos
    // stays untouched, because p is a copy.
    if (ValueText::readNumber(text, pos, number))
        return true;
    size_t p = pos;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
        negative = text[p++] == '-';
    if (p + 3 <= text.size() && equalsIgnoringCase(text.substr(p, 3), "inf")) {
        const size_t end = p + 3;
        // The word has to end at the text end or at a space.
        if (end < text.size() && text[end] != ' ') // "info" is not a number
            return false;
        number = negative ? -INFINITY : INFINITY;
        pos = end;
        return true;
    }
    return false;
}

} // namespace

FloatPluginParameter::FloatPluginParameter(
    GenericParameterResponder& owner, std::string name, float minimum, float maximum, float defaultValue)
    : AbstractPluginParameter(owner, std::move(name), Continuous)
    , separator(nullptr, " ")
    , value_(defaultValue)
    , minimum_(minimum)
    , maximum_(maximum)
    , default_(defaultValue)
    , curve_(&DisplayFunction::identity())
    , outer_(&DisplayFunction::identity())
{
}

FloatPluginParameter::FloatPluginParameter(
    PluginParameterSet& set, std::string name, float minimum, float maximum, float defaultValue)
    : AbstractPluginParameter(set, std::move(name), Continuous)
    , separator(nullptr, " ")
    , value_(defaultValue)
    , minimum_(minimum)
    , maximum_(maximum)
    , default_(defaultValue)
    , curve_(&DisplayFunction::identity())
    , outer_(&DisplayFunction::identity())
{
}

FloatPluginParameter::FloatPluginParameter(std::string name, float minimum, float maximum, float defaultValue)
    : AbstractPluginParameter(std::move(name), Continuous)
    , separator(nullptr, " ")
    , value_(defaultValue)
    , minimum_(minimum)
    , maximum_(maximum)
    , default_(defaultValue)
    , curve_(&DisplayFunction::identity())
    , outer_(&DisplayFunction::identity())
{
}

FloatPluginParameter::~FloatPluginParameter() = default;

void FloatPluginParameter::setRange(float minimum, float maximum, float defaultValue)
{
    minimum_ = minimum;
    maximum_ = maximum;
    default_ = defaultValue;
    // The new default becomes the current value without reportChange, so neither listeners nor the
    // owner hear of it.
    value_.store(defaultValue, std::memory_order_relaxed);
}

void FloatPluginParameter::setFirstStage(double scale, double offset)
{
    firstScale_ = scale;
    firstOffset_ = offset;
}

void FloatPluginParameter::setSecondStage(double scale, double offset)
{
    secondScale_ = scale;
    secondOffset_ = offset;
}

void FloatPluginParameter::setLinearDisplayRange(double a, double b)
{
    const double range = static_cast<double>(maximum_) - minimum_;
    // Linear in the internal value: a range of 0 ... 1 shown as 0 ... 100 gives scale 100 and
    // offset 0. An empty range keeps scale 1.
    firstScale_ = range != 0.0 ? (b - a) / range : 1.0;
    firstOffset_ = a - minimum_ * firstScale_;
    secondScale_ = 1.0;
    secondOffset_ = 0.0;
}

void FloatPluginParameter::setCurvedDisplayRange(double a, double b)
{
    // Uses the current first stage and curve to find the curved ends, then maps them onto a and b.
    // Example: low 0 and high 10 onto 0 ... 100 give scale 10 and offset 0.
    const double low = curve().apply(minimum_) * firstScale_ + firstOffset_;
    const double high = curve().apply(maximum_) * firstScale_ + firstOffset_;
    secondScale_ = high != low ? (b - a) / (high - low) : 1.0;
    secondOffset_ = a - low * secondScale_;
}

void FloatPluginParameter::setUnit(const FloatPluginParameterUnit* unit)
{
    unit_ = unit;
    if (unit != nullptr) {
        label_ = unit->label();
        // attach runs after the label is copied, so the unit sees this parameter with its label
        // already set.
        unit->attach(*this);
    }
}

void FloatPluginParameter::addListener(ValueAssignable<float>* listener)
{
    // Null is ignored, but a duplicate pointer is kept and would be notified twice.
    if (listener != nullptr)
        listeners_.push_back(listener);
}

void FloatPluginParameter::removeListener(ValueAssignable<float>* listener)
{
    // Removes every copy of the pointer; a pointer that is not in the list is ignored.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

double FloatPluginParameter::toCurved(float value) const
{
    return curve().apply(value) * firstScale_ + firstOffset_;
}

double FloatPluginParameter::toDisplay(float value) const
{
    return outerFunction().apply(toCurved(value) * secondScale_ + secondOffset_);
}

float FloatPluginParameter::fromCurved(double curved) const
{
    // Undoes only the first stage and the curve: (curved - offset) / scale, then the curve's
    // inverse.
    return static_cast<float>(curve().invert((curved - firstOffset_) / firstScale_));
}

double FloatPluginParameter::fromStages(double beforeOuter) const
{
    // Undoes the second stage before the first, the reverse of toCurved followed by toDisplay.
    const double curved = (beforeOuter - secondOffset_) / secondScale_;
    return curve().invert((curved - firstOffset_) / firstScale_);
}

float FloatPluginParameter::fromDisplay(double display) const
{
    return static_cast<float>(fromStages(outerFunction().invert(display)));
}

std::string FloatPluginParameter::valueText(float value) const
{
    const double display = toDisplay(value);
    std::string text;
    // A unit that formats the value takes over completely, so no separator or label is added.
    if (unit_ != nullptr && unit_->formatValue(display, text))
        return text;
    // A custom formatter takes precedence over the format string.
    text = formatter_ != nullptr ? formatter_(display) : ValueText::formatNumber(format_, display);
    if (!label_.empty())
        text += separator.value() + label_;
    return text;
}

bool FloatPluginParameter::parseValue(std::string_view input, double& internal) const
{
    // Works on a copy so commas can become decimal points: "1,5" reads as 1.5.
    std::string text(input);
    std::replace(text.begin(), text.end(), ',', '.');

    size_t pos = 0;
    skipSpaces(text, pos);
    const std::string& prefixText = prefix.value();
    // An optional prefix such as "Q:" is skipped, together with the spaces after it.
    if (!prefixText.empty() && std::string_view(text).substr(pos).starts_with(prefixText)) {
        pos += prefixText.size();
        skipSpaces(text, pos);
    }

    double number = 0.0;
    if (!readNumberOrInfinity(text, pos, number)) {
        // No number: the unit may read the whole text (note names).
        std::string_view rest = std::string_view(text).substr(pos);
        // Trailing spaces are trimmed so the unit sees only the word itself.
        while (!rest.empty() && rest.back() == ' ')
            rest.remove_suffix(1);
        double beforeOuter = 0.0;
        if (rest.empty() || unit_ == nullptr || !unit_->parseText(rest, beforeOuter))
            return false;
        // The unit returns a value before the outer function, so fromStages converts it rather
        // than fromDisplay.
        internal = fromStages(beforeOuter);
        return true;
    }

    skipSpaces(text, pos);
    size_t end = pos;
    // The suffix is the next space-free word; anything after it is ignored.
    while (end < text.size() && text[end] != ' ')
        ++end;
    const std::string_view suffix = std::string_view(text).substr(pos, end - pos);

    double display = number;
    if (suffix.empty()) {
        if (unit_ != nullptr) {
            const double low = toDisplay(minimum_), high = toDisplay(maximum_);
            // A bare number may be reinterpreted by the unit from the current display value and
            // the range's display ends. Those ends are ordered first because the mapping can
            // decrease.
            unit_->interpretBareNumber(display, toDisplay(value()), std::min(low, high), std::max(low, high));
        }
    } else if (suffix == "%" && label_ != "%") {
        // A percentage of the range.
        internal = denormalise(static_cast<float>(number * 0.01));
        return true;
    } else if (unit_ != nullptr) {
        const FloatPluginParameterUnit::Suffix* accepted = unit_->findSuffix(suffix);
        if (accepted == nullptr && !label_.empty() && equalsIgnoringCase(suffix, label_))
            accepted = &unit_->suffixes().front();
        if (accepted == nullptr)
            return false;
        display = accepted->apply(number);
    } else if (label_.empty() || !equalsIgnoringCase(suffix, label_)) {
        return false;
    }
    internal = fromDisplay(display);
    return true;
}

bool FloatPluginParameter::limitParsed(double internal, float& out) const
{
    // NaN is rejected, while infinities clamp to the ends of the range.
    if (std::isnan(internal))
        return false;
    out = static_cast<float>(std::clamp(internal, static_cast<double>(minimum_), static_cast<double>(maximum_)));
    return true;
}

bool FloatPluginParameter::parse(std::string_view text, float& out) const
{
    double internal = 0.0;
    // out is written only when both steps succeed, so a failed parse leaves it unchanged.
    return parseValue(text, internal) && limitParsed(internal, out);
}

void FloatPluginParameter::setValue(float value, int flags)
{
    // NaN is dropped without report, since clamping cannot turn it into a number.
    if (std::isnan(value))
        return;
    value = std::clamp(value, minimum_, maximum_);
    // A difference at or below the threshold is neither stored nor reported.
    if (std::fabs(value - value_.load(std::memory_order_relaxed)) > kChangeThreshold) {
        value_.store(value, std::memory_order_relaxed);
        reportChange(value, flags);
    }
}

void FloatPluginParameter::notifyListeners(float value)
{
    // Every listener gets the same value and this parameter as sender, in the order they were
    // added.
    AbstractPluginParameter* sender = this;
    for (ValueAssignable<float>* listener : listeners_)
        listener->assignFrom(sender, value);
}

} // namespace params
