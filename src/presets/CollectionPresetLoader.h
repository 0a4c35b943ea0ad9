#pragma once
// Loads a preset into a PresetParameterCollection. Text presets use the collection's name as their
// header section, and parameter names may leave out the name of the group the collection's
// parameters share (the name prefix).

#include "presets/PresetLoader.h"

namespace presets {

class PresetParameterCollection;

class CollectionPresetLoader : public PresetLoader
{
public:
    explicit CollectionPresetLoader(PresetParameterCollection& collection);

    const std::string& namePrefix() const { return prefix_; }
    // The name written for a parameter in text saves of the collection.
    static std::string writtenName(const std::string& name, const std::string& prefix);
    // The prefix the collection's parameters share ("" when they do not).
    static std::string computePrefix(const PresetParameterCollection& collection);

protected:
    int parameterCount() const override;
    void prepareLoad(int32_t version) override;
    void setParameterToDefault(int position) override;
    int setParameterByName(const std::string& name, float value) override;
    void setParameterValue(int position, float value) override;

private:
    PresetParameterCollection& collection_;
    std::string prefix_;
};

} // namespace presets
