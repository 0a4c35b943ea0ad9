#pragma once
// A subset of the plug-in's parameters that can be saved and loaded as a preset of its own. The
// core keeps one, "InterfaceSettings" (Lock Mix and Analyzer Mode), whose last values live in
// "InterfaceDefaults.qwd" so that new instances start with them.

#include "params/ParameterCollection.h"
#include "presets/ErrorResult.h"
#include "support/Property.h"

#include <cstdint>
#include <istream>
#include <map>
#include <string>

namespace presets {

class PresetHost;

class PresetParameterCollection : public params::ParameterCollection
{
public:
    // `host` gives the preset signature and may be null (then the signature override must be set).
    PresetParameterCollection(PresetHost* host, const std::string& name);
    ~PresetParameterCollection() override;

    // [main-thread] Appends the parameter and maps its name and alias names to its position (a later
    // mapping of the same name replaces an earlier one).
    int addParameter(params::AbstractPluginParameter* parameter) override;
    // The position of the parameter with this name, or -1.
    int findPosition(const std::string& name) const;

    // The signature override when set, otherwise the host's preset signature (stored as the
    // override for later calls).
    std::string signature();
    std::string signatureOverride;

    support::Property<std::string> name;
    PresetHost* host() const { return host_; }

    // [main-thread] Loads a binary preset of this collection; `requiredVersion` -1 accepts any.
    ErrorResult load(const std::string& path, int32_t requiredVersion);
    ErrorResult load(std::istream& stream, int32_t requiredVersion);
    // [main-thread] Saves all (firstIndex -1) or rewrites the collection parameters whose plug-in
    // index lies in [firstIndex, firstIndex + count) in the existing file.
    ErrorResult save(const std::string& path, int32_t version, int firstIndex = -1, int count = 0);

private:
    PresetHost* host_;
    std::map<std::string, int> positions_;
};

} // namespace presets
