#pragma once
// The root of a preset library: the folder tree of the preset folder, flattened into one list that
// numbers every preset for MIDI program changes (128 per bank), finds neighbours for the previous
// and next buttons and finds presets by name. One per process for the plug-in's own presets.

#include "presets/PresetFolder.h"

#include <string>
#include <vector>

namespace presets {

class PresetCache;

class PresetManager : public PresetFolder
{
public:
    static constexpr int kScanBudgetMs = 2500;
    static constexpr int kProgramsPerBank = 128;

    enum class Direction
    {
        Previous = -1,
        Same = 0,
        Next = 1,
    };

    // [main-thread] Scans `rootPath` (nothing when it is empty).
    PresetManager(const std::string& rootPath, const std::string& extension);
    ~PresetManager() override;

    const std::string& rootPath() const { return rootPath_; }

    // [main-thread] Rescans the tree from `rootPath` and renumbers every preset.
    void refresh(const std::string& rootPath);
    // [main-thread] Rescans the current root and, with a cache attached, indexes the library into it.
    void refreshAll();

    // The flattened list: within every folder the presets of its subfolders come first (each
    // subtree again deepest first), then the folder's own presets.
    const std::vector<PresetItem*>& allPresets() const { return flat_; }
    // The first preset whose name equals `name` exactly, or null.
    PresetItem* findByName(const std::string& name) const;
    // The preset before or after the one at `path` (wrapping), or null when `path` is not listed.
    PresetItem* neighbour(const std::string& path, Direction direction) const;
    // The preset at flat position bank * 128 + program, or null.
    PresetItem* presetAt(int bank, int program) const;

    // The preset cache (favorites), when the product keeps one; not owned.
    PresetCache* cache() const { return cache_; }
    // [main-thread] Attaches a loaded cache (or null) and indexes the library into it.
    void attachCache(PresetCache* cache);

private:
    void rebuildList();

    std::string rootPath_;
    std::vector<PresetItem*> flat_;
    PresetCache* cache_ = nullptr;
};

} // namespace presets
