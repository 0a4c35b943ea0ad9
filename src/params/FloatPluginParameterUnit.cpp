/*
 * Base behaviour shared by the parameter units: a label, the list of suffixes the parser accepts,
 * and default hooks that leave formatting, text parsing and set-up to the parameter. Derived units
 * add their suffixes in their constructors, and findByLabel searches a fixed set of unit
 * singletons.
 */
#include "params/FloatPluginParameterUnit.h"

#include "support/TextCompare.h"

#include "params/ParameterUnits.h"

#include <utility>

using support::equalsIgnoringCase;

namespace params {

namespace {

} // namespace

FloatPluginParameterUnit::FloatPluginParameterUnit(std::string label)
    : label_(std::move(label))
{
    // The label goes in first so that text such as "12 dB" parses through the same suffix lookup,
    // with factor 1.
    suffixes_.push_back(Suffix { label_, 1.0f, nullptr });
}

FloatPluginParameterUnit::~FloatPluginParameterUnit() = default;

const FloatPluginParameterUnit::Suffix* FloatPluginParameterUnit::findSuffix(std::string_view text) const
{
    // The exact pass covers every suffix before the case-insensitive pass starts, so "DB" still
    // finds "dB", but an exact match later in the list beats an earlier match that differs only in
    // case.
    for (const Suffix& suffix : suffixes_)
        if (suffix.text == text)
            return &suffix;
    for (const Suffix& suffix : suffixes_)
        if (equalsIgnoringCase(suffix.text, text))
            return &suffix;
    return nullptr;
}

bool FloatPluginParameterUnit::formatValue(double, std::string&) const
{
    return false;
}

bool FloatPluginParameterUnit::parseText(std::string_view, double&) const
{
    return false;
}

void FloatPluginParameterUnit::attach(FloatPluginParameter&) const
{
}

void FloatPluginParameterUnit::interpretBareNumber(double&, double, double, double) const
{
}

void FloatPluginParameterUnit::addSuffix(std::string text, float factor, double (*convert)(double))
{
    suffixes_.push_back(Suffix { std::move(text), factor, convert });
}

const FloatPluginParameterUnit* FloatPluginParameterUnit::findByLabel(std::string_view label)
{
    // Built on first use, so the order of static initialisation never matters.
    static const FloatPluginParameterUnit* const registered[] = {
        &HzParameterUnit::instance(),
        &MsParameterUnit::instance(),
        &SecParameterUnit::instance(),
        &DBParameterUnit::dB(),
        &DBParameterUnit::dBTP(),
        &OctavesParameterUnit::instance(),
        &PercentParameterUnit::instance(),
    };
    // Searched in array order, so a shared label returns the earlier entry; units left out of this
    // array, such as the ratio or slope units, are never found.
    for (const FloatPluginParameterUnit* unit : registered)
        if (unit->label() == label)
            return unit;
    return nullptr;
}

} // namespace params
