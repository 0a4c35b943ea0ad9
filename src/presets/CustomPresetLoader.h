#pragma once
// The loader of the plug-in's own presets. Presets of the current version map position i to
// parameter i; presets of an earlier version go through that version's preset map, so that every
// value lands on the parameter it belonged to and parameters the version did not have get their
// defaults. Text presets find parameters by name or by any of their alias names.

#include "presets/PresetLoader.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace params {
class AbstractPluginParameter;
class ParameterCollection;
}

namespace presets {

class CustomPresetLoader : public PresetLoader
{
public:
    // `parameters` is the plug-in's collection in index order (not owned).
    CustomPresetLoader(PresetHost* host, const params::ParameterCollection& parameters, const std::string& signature,
        int32_t currentVersion);
    ~CustomPresetLoader() override;

    // Only the current version is accepted (off for this product).
    bool currentVersionOnly = false;
    // Further accepted (signature, version) pairs, for products whose signature changed.
    std::vector<std::pair<std::string, int32_t>> additionalSignatures;

protected:
    int parameterCount() const override { return static_cast<int>(table_.size()); }
    void prepareLoad(int32_t version) override;
    bool acceptsSignature(const std::string& signature, int32_t version) const override;
    bool supportsVersion(int32_t version) override;
    void setParameterToDefault(int position) override;
    int setParameterByName(const std::string& name, float value) override;
    void setParameterValue(int position, float value) override;

private:
    struct Position
    {
        params::AbstractPluginParameter* parameter = nullptr; // null: the parameter no longer exists
        float value = 0.0f;
    };

    void buildCurrentTable();
    void buildNameMap();
    bool checkMapChain() const;

    const params::ParameterCollection& parameters_;
    int32_t currentVersion_;
    int32_t tableVersion_ = -1;
    std::vector<Position> table_;
    std::map<std::string, int> names_;
    std::vector<params::AbstractPluginParameter*> absent_;
};

} // namespace presets
