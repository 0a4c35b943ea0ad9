/*
 * A parameter collection that can load and save itself as a preset. addParameter keeps a map from
 * names to positions so that entries can be found by name. Loads go through a
 * CollectionPresetLoader built over this collection, and saves go through PresetFile. Both use
 * signature(), which falls back to the host's preset signature.
 */
#include "presets/PresetParameterCollection.h"

#include "params/AbstractPluginParameter.h"
#include "presets/CollectionPresetLoader.h"
#include "presets/PresetFile.h"
#include "presets/PresetHost.h"
#include "support/Paths.h"

using params::AbstractPluginParameter;
using params::ParameterCollection;
using support::fileExists;
using support::openFileStream;

namespace presets {

PresetParameterCollection::PresetParameterCollection(PresetHost* host, const std::string& name)
    : name(nullptr, name)
    , host_(host)
{
}

PresetParameterCollection::~PresetParameterCollection() = default;

int PresetParameterCollection::addParameter(AbstractPluginParameter* parameter)
{
    const int position = ParameterCollection::addParameter(parameter);
    // A null parameter still takes a position in the base collection but gets no name entry.
    if (parameter != nullptr) {
        positions_[parameter->name()] = position;
        for (const std::string& alias : parameter->aliasNames())
            positions_[alias] = position;
    }
    return position;
}

int PresetParameterCollection::findPosition(const std::string& name) const
{
    auto it = positions_.find(name);
    return it == positions_.end() ? -1 : it->second;
}

std::string PresetParameterCollection::signature()
{
    // Once the host's signature has been copied into the override, later calls keep returning that
    // copy.
    if (signatureOverride.empty() && host_ != nullptr)
        signatureOverride = host_->presetSignature();
    return signatureOverride;
}

ErrorResult PresetParameterCollection::load(std::istream& stream, int32_t requiredVersion)
{
    CollectionPresetLoader loader(*this);
    return loader.load(stream, requiredVersion, signature());
}

ErrorResult PresetParameterCollection::load(const std::string& path, int32_t requiredVersion)
{
    auto stream = openFileStream(path, std::ios::in | std::ios::binary);
    // The same code -1 and the same text as PresetMessages::kUnreadable are returned whether the
    // stream failed to open or the path does not exist.
    if (!*stream || !fileExists(path))
        return ErrorResult(-1, "Incorrect file permissions or corrupt preset file.");
    return load(*stream, requiredVersion);
}

ErrorResult PresetParameterCollection::save(const std::string& path, int32_t version, int firstIndex, int count)
{
    return PresetFile::save(*this, nullptr, path, signature(), version, firstIndex, count);
}

} // namespace presets
