/*
 * Implements the shared behaviour of every parameter. This covers registration at construction,
 * linear normalisation over the virtual minimum and maximum, byte-limited value text,
 * display-proportional scaling and change reporting. The three constructors differ only in where
 * the parameter registers; the set form also fills owner_ from the set's plugin, so a grouped
 * parameter has both pointers. Derived classes supply the range and display mapping through the
 * pure virtuals, which normalise, denormalise and scaleLike call on every use. Changes leave
 * through reportChange, which prefers the set over the owner.
 */
#include "params/AbstractPluginParameter.h"

#include "params/GenericParameterResponder.h"
#include "params/PluginParameterSet.h"

#include <cmath>
#include <utility>

namespace params {

namespace {
// Returned by reference when there is no set or owner, so it has to outlive every caller; a
// namespace-scope object does.
const std::string emptyName;
constexpr double kZeroDisplay = 1.1920929e-7; // a display value this close to 0 counts as 0
} // namespace

AbstractPluginParameter::AbstractPluginParameter(GenericParameterResponder& owner, std::string name, Kind kind)
    : name_(std::move(name))
    , hostName_(name_)
    , owner_(&owner)
    , kind_(kind)
{
    // The owner's registry hands out the index; the free-standing constructor skips registration
    // and keeps -1.
    index_ = owner.registerParameter(this);
}

AbstractPluginParameter::AbstractPluginParameter(PluginParameterSet& set, std::string name, Kind kind)
    : name_(std::move(name))
    , hostName_(name_)
    , set_(&set)
    , owner_(&set.plugin())
    , kind_(kind)
{
    // Registers with the set only; the index comes from the set.
    index_ = set.registerParameter(this);
}

AbstractPluginParameter::AbstractPluginParameter(std::string name, Kind kind)
    : name_(std::move(name))
    , hostName_(name_)
    , kind_(kind)
{
}

AbstractPluginParameter::~AbstractPluginParameter() = default;

float AbstractPluginParameter::normalise(float value) const
{
    const float range = maximum() - minimum();
    // Example: range -30 ... 30 and value 0 give 30 / 60 = 0.5; when minimum equals maximum the
    // division is skipped and 0 comes back.
    return range != 0.0f ? (value - minimum()) / range : 0.0f;
}

float AbstractPluginParameter::normaliseInRange(float value, int) const
{
    // The base class ignores the key and normalises over the whole range.
    return normalise(value);
}

float AbstractPluginParameter::denormalise(float normalised) const
{
    // No clamping: with range -30 ... 30, n 0.75 gives 15, and n 1.5 gives 60, outside the range.
    return minimum() + normalised * (maximum() - minimum());
}

bool AbstractPluginParameter::denormaliseTo(float normalised, float& out) const
{
    out = denormalise(normalised);
    // Always succeeds in the base form.
    return true;
}

std::string AbstractPluginParameter::shortValueText(float value, int maxLength) const
{
    std::string text = valueText(value);
    // A zero or negative maxLength gives limit 0, so any non-empty text is cut to nothing; the
    // limit counts bytes.
    const size_t limit = maxLength > 0 ? static_cast<size_t>(maxLength) : 0;
    if (text.size() > limit) {
        // Never cut a UTF-8 sequence in half.
        size_t cut = limit;
        // Steps back over continuation bytes (10xxxxxx) so the cut lands on the start of a
        // sequence; text[cut] is in bounds because cut < size. Example: with limit 3, if byte 3 is
        // the second byte of a two-byte character, cut becomes 2.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    return text;
}

int AbstractPluginParameter::subRangeFor(int) const
{
    return -1;
}

float AbstractPluginParameter::scaleLike(float reference, float from, float to) const
{
    const double fromDisplay_ = toDisplay(from);
    // A display value of from near zero would make the ratio blow up, so the shift in internal
    // units is used instead. Example with identity display: reference 2, from 4, to 6 gives 2 * 6
    // / 4 = 3; with from 0 it gives 2 + 6 = 8.
    if (std::fabs(fromDisplay_) <= kZeroDisplay)
        return reference + (to - from);
    return fromDisplay(toDisplay(reference) * toDisplay(to) / fromDisplay_);
}

int AbstractPluginParameter::styleCode() const
{
    return 0;
}

bool AbstractPluginParameter::hasValueNames() const
{
    return false;
}

const std::string& AbstractPluginParameter::moduleName() const
{
    // Both pointers are needed, because the owner answers by the set's group index.
    if (set_ == nullptr || owner_ == nullptr)
        return emptyName;
    return owner_->moduleName(set_->groupIndex());
}

const std::string& AbstractPluginParameter::setName() const
{
    return set_ != nullptr ? set_->name() : emptyName;
}

void AbstractPluginParameter::reportChange(float value, int flags)
{
    // A grouped parameter reports to its set only, a top-level one to its owner, and a
    // free-standing one to nobody.
    if (set_ != nullptr)
        set_->parameterChanged(*this, value, flags);
    else if (owner_ != nullptr)
        owner_->onParameterChanged(index_, value, flags);
}

} // namespace params
