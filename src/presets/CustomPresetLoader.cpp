/*
 * Keeps a position table that maps each slot of the preset being loaded to a parameter of the
 * collection. Next to it are a name map over that table and a list of parameters to reset.
 * supportsVersion picks or rebuilds the table for a preset's version: identity for the current
 * version, a loaded PresetMap for older ones. prepareLoad resets the parameters listed for the old
 * version, and the setters then write through the table. tableVersion_ records which version the
 * table describes, so repeated loads of that version reuse it.
 */
#include "presets/CustomPresetLoader.h"

#include "params/AbstractPluginParameter.h"
#include "params/ParameterCollection.h"
#include "presets/PresetMap.h"

#include <algorithm>
#include <cstdio>

using params::AbstractPluginParameter;
using params::ParameterCollection;

namespace presets {

CustomPresetLoader::CustomPresetLoader(
    PresetHost* host, const ParameterCollection& parameters, const std::string& signature, int32_t currentVersion)
    : PresetLoader(host, signature)
    , parameters_(parameters)
    , currentVersion_(currentVersion)
{
    // Starts with the identity table, so the loader works for the current version before any call
    // to supportsVersion.
    buildCurrentTable();
    tableVersion_ = currentVersion;
}

CustomPresetLoader::~CustomPresetLoader() = default;

void CustomPresetLoader::buildCurrentTable()
{
    table_.clear();
    for (AbstractPluginParameter* parameter : parameters_)
        table_.push_back(Position { parameter, parameter != nullptr ? parameter->value() : 0.0f });
    absent_.clear();
    buildNameMap();
}

void CustomPresetLoader::buildNameMap()
{
    names_.clear();
    for (size_t i = 0; i < table_.size(); ++i) {
        AbstractPluginParameter* parameter = table_[i].parameter;
        if (parameter == nullptr)
            continue;
        // Names and aliases share one map; when two parameters claim the same name, the later
        // position wins.
        names_[parameter->name()] = static_cast<int>(i);
        for (const std::string& alias : parameter->aliasNames())
            names_[alias] = static_cast<int>(i);
    }
}

bool CustomPresetLoader::acceptsSignature(const std::string& signature, int32_t version) const
{
    if (signature == signatureForVersion(version))
        return true;
    return std::any_of(additionalSignatures.begin(), additionalSignatures.end(),
        [&](const auto& pair) { return pair.first == signature && pair.second == version; });
}

bool CustomPresetLoader::checkMapChain() const
{
    // Walks back from the version before the current one and stops at the first version that has
    // no map; a map that does not fit the collection's size fails the chain.
    for (int32_t version = currentVersion_ - 1; version > 0; --version) {
        PresetMap map;
        if (!PresetMap::loadResource(expectedSignature(), version, map))
            return true;
        if (!map.fits(parameters_.size()))
            return false;
    }
    return true;
}

bool CustomPresetLoader::supportsVersion(int32_t version)
{
    for (const auto& pair : additionalSignatures)
        if (pair.first == signature())
            return true;
    // A current version of -1 accepts any version and leaves the table as it is.
    if (currentVersion_ == -1)
        return true;
    if (currentVersionOnly)
        return version == currentVersion_;
    // A failed chain check only prints a message; the version check goes on.
    if (!checkMapChain())
        std::fputs("release_assert failed\n", stderr);
    // The table already describes this version, so it is reused as is.
    if (version == tableVersion_)
        return true;
    if (version == currentVersion_) {
        buildCurrentTable();
        tableVersion_ = version;
        return true;
    }
    if (version > 0 && version < currentVersion_) {
        PresetMap map;
        if (!PresetMap::loadResource(signature(), version, map) || !map.fits(parameters_.size()))
            return false;
        table_.clear();
        // For each slot of the old version, moved holds the current index it moves to. A negative
        // index gives a null entry, whose values stay in the table but reach no parameter.
        for (const int32_t target : map.moved) {
            AbstractPluginParameter* parameter = target >= 0 ? parameters_.parameter(target) : nullptr;
            table_.push_back(Position { parameter, parameter != nullptr ? parameter->value() : 0.0f });
        }
        absent_.clear();
        // missing lists current parameters that the old version lacked; prepareLoad sets them to
        // their defaults.
        for (const int32_t target : map.missing)
            if (AbstractPluginParameter* parameter = parameters_.parameter(target))
                absent_.push_back(parameter);
        buildNameMap();
        tableVersion_ = version;
        return true;
    }
    // Versions of 0 or less, and versions newer than the current one, are refused.
    return false;
}

void CustomPresetLoader::prepareLoad(int32_t version)
{
    // With currentVersionOnly set, the table is reset to identity for every load.
    if (currentVersionOnly) {
        buildCurrentTable();
        tableVersion_ = currentVersion_;
        return;
    }
    // absent_ is filled only when supportsVersion loads an older version's map; for the current
    // version it is empty, so nothing is reset here.
    for (AbstractPluginParameter* parameter : absent_)
        parameter->setToDefault(0);
}

void CustomPresetLoader::setParameterToDefault(int position)
{
    if (position < 0 || position >= parameterCount())
        return;
    Position& entry = table_[static_cast<size_t>(position)];
    if (entry.parameter != nullptr) {
        entry.parameter->setToDefault(0);
        // After the reset, the table's value follows the parameter's default.
        entry.value = entry.parameter->value();
    }
}

int CustomPresetLoader::setParameterByName(const std::string& name, float value)
{
    auto it = names_.find(name);
    if (it == names_.end()) {
        setError(PresetMessages::kUnknownParameter + name);
        return -1;
    }
    setParameterValue(it->second, value);
    return it->second;
}

void CustomPresetLoader::setParameterValue(int position, float value)
{
    if (position < 0 || position >= parameterCount())
        return;
    Position& entry = table_[static_cast<size_t>(position)];
    // The value is stored even when the parameter no longer exists, so the table keeps every
    // slot's last value.
    entry.value = value;
    if (entry.parameter != nullptr)
        entry.parameter->setValue(value, 0);
}

} // namespace presets
