#pragma once
// [main-thread] What every core of this library shares in the process: the library's settings,
// the preset library (with its cache when the product keeps one) and the MIDI controller map. The
// first core to start sets it up; the parts of each core reach it through their own accessors.

#include "core/Settings.h"
#include "midi/ControllerMapping.h"
#include "presets/PresetCache.h"
#include "presets/PresetManager.h"

#include <memory>

namespace core {

struct SharedLibrary
{
    SharedSettings settings;
    presets::PresetManager presets;
    std::unique_ptr<presets::PresetCache> cache; // when the product keeps one
    midi::ControllerMapping controllerMap;
    bool initialised = false;

    SharedLibrary();
    static SharedLibrary& get();
};

} // namespace core
