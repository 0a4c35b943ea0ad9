/*
 * Connects PresetLoader to a PresetParameterCollection: positions are the collection's own
 * indices, and names are resolved through the collection. The shared name prefix is recomputed
 * before each load. Text presets can then write parameter names without it, and setParameterByName
 * puts it back. computePrefix and writtenName apply the same rule in the other direction, turning
 * full names into written ones.
 */
#include "presets/CollectionPresetLoader.h"

#include "params/AbstractPluginParameter.h"
#include "presets/PresetParameterCollection.h"

using params::AbstractPluginParameter;

namespace presets {

namespace {

constexpr char kNumActive[] = "Num Active ";

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0;
}

} // namespace

CollectionPresetLoader::CollectionPresetLoader(PresetParameterCollection& collection)
    : PresetLoader(nullptr, collection.signature())
    , collection_(collection)
{
    // Text presets use this as their header section.
    sectionName = collection.name.value();
}

int CollectionPresetLoader::parameterCount() const
{
    return collection_.size();
}

std::string CollectionPresetLoader::computePrefix(const PresetParameterCollection& collection)
{
    const AbstractPluginParameter* first = collection.parameter(0);
    if (first == nullptr || first->setName().empty())
        return {};
    // With set name "Osc" the prefix is "Osc ". It holds only if every name starts with it or with
    // "Num Active Osc "; otherwise no prefix is used.
    const std::string prefix = first->setName() + " ";
    for (const AbstractPluginParameter* parameter : collection)
        if (!startsWith(parameter->name(), prefix) && !startsWith(parameter->name(), kNumActive + prefix))
            return {};
    return prefix;
}

std::string CollectionPresetLoader::writtenName(const std::string& name, const std::string& prefix)
{
    if (prefix.empty())
        return name;
    if (startsWith(name, prefix))
        return name.substr(prefix.size());
    if (startsWith(name, kNumActive + prefix))
        return kNumActive + name.substr(std::string(kNumActive).size() + prefix.size());
    return name;
}

void CollectionPresetLoader::prepareLoad(int32_t version)
{
    // Recomputed at each load, not once in the constructor, so it follows the collection's members
    // at load time; the version is not used.
    prefix_ = computePrefix(collection_);
}

void CollectionPresetLoader::setParameterToDefault(int position)
{
    // A position for which the collection yields no parameter is ignored.
    if (AbstractPluginParameter* parameter = collection_.parameter(position))
        parameter->setToDefault(0);
}

void CollectionPresetLoader::setParameterValue(int position, float value)
{
    if (AbstractPluginParameter* parameter = collection_.parameter(position))
        parameter->setValue(value, 0);
}

int CollectionPresetLoader::setParameterByName(const std::string& name, float value)
{
    // Undoes writtenName. "Pitch" is tried as "Osc Pitch". "Num Active Voices" is tried first as
    // "Osc Num Active Voices", then as "Num Active Osc Voices".
    int position = collection_.findPosition(prefix_ + name);
    if (position < 0 && !prefix_.empty() && startsWith(name, kNumActive))
        position = collection_.findPosition(kNumActive + prefix_ + name.substr(std::string(kNumActive).size()));
    if (position < 0) {
        setError(PresetMessages::kUnknownParameter + name);
        return -1;
    }
    setParameterValue(position, value);
    return position;
}

} // namespace presets
