#pragma once
// What a preset load or save needs of the plug-in core: its preset signature and version, its
// custom values (preset metadata lives there), its current-preset record and its update bracket.
// The core implements it; loaders without a host only touch parameters.

#include "presets/CustomValues.h"

#include <cstdint>
#include <string>

namespace presets {

class PresetHost
{
public:
    virtual ~PresetHost() = default;

    // The four-character code ("QWvo") and the preset version (4) of the plug-in.
    virtual std::string presetSignature() const = 0;
    virtual int32_t presetVersion() const = 0;

    // [main-thread] Custom values: read, replace, and tell listeners that they changed.
    virtual const CustomValueMap& presetCustomValues() const = 0;
    virtual void replacePresetCustomValues(const CustomValueMap& values) = 0;

    // [main-thread] A text preset named itself: adopt the name and its modified flag.
    virtual void adoptTextPresetName(const std::string& name, bool modified) = 0;
    // The current preset's name and modified flag (for text copies).
    virtual std::string currentPresetName() const = 0;
    virtual bool currentPresetModified() const = 0;

    // Update bracket around the values a load applies.
    virtual void beginPresetLoad() = 0;
    virtual void endPresetLoad() = 0;

    // True when binary saves append the custom values (not for this product).
    virtual bool writesPresetCustomValues() const { return false; }
};

} // namespace presets
