/*
 * Builds and serves the flat preset list of the library. The constructor and refresh scan the
 * folder tree through PresetFolder. rebuildList then walks that tree into flat_ and gives each
 * item a bank and program number. The lookups search flat_ from the front. refreshAll and
 * attachCache pass flat_ and rootPath_ to an attached cache, so the list must be rebuilt before
 * they index it.
 */
#include "presets/PresetManager.h"

#include "presets/PresetCache.h"

#include <algorithm>

namespace presets {

PresetManager::PresetManager(const std::string& rootPath, const std::string& extension)
    : PresetFolder(rootPath, extension, kScanBudgetMs)
    , rootPath_(rootPath)
{
    rebuildList();
}

PresetManager::~PresetManager() = default;

void PresetManager::refresh(const std::string& rootPath)
{
    rootPath_ = rootPath;
    // flat_ is emptied before the rescan and refilled only by rebuildList afterwards.
    flat_.clear();
    scan(rootPath, kScanBudgetMs);
    rebuildList();
}

void PresetManager::refreshAll()
{
    refresh(rootPath_);
    if (cache_ != nullptr)
        cache_->index(flat_, { rootPath_ });
}

void PresetManager::attachCache(PresetCache* cache)
{
    cache_ = cache;
    if (cache_ != nullptr)
        cache_->index(flat_, { rootPath_ });
}

void PresetManager::rebuildList()
{
    // Two-stack walk: folders leave stack B deepest first, so every folder's subfolders (in their
    // sorted order) contribute their presets before the folder's own.
    std::vector<const PresetFolder*> pending { this };
    std::vector<const PresetFolder*> visited;
    while (!pending.empty()) {
        const PresetFolder* folder = pending.back();
        pending.pop_back();
        visited.push_back(folder);
        for (const auto& sub : folder->subfolders())
            pending.push_back(sub.get());
    }
    flat_.clear();
    while (!visited.empty()) {
        for (const auto& item : visited.back()->items())
            flat_.push_back(item.get());
        visited.pop_back();
    }

    // Numbers run in flat order with 128 programs per bank, so index 129 (the 130th preset) gets
    // bank 1, program 1.
    int32_t bank = 0;
    int32_t program = 0;
    for (PresetItem* item : flat_) {
        item->setNumber(bank, program);
        if (++program == kProgramsPerBank) {
            program = 0;
            ++bank;
        }
    }
}

PresetItem* PresetManager::findByName(const std::string& name) const
{
    for (PresetItem* item : flat_)
        if (item->name() == name)
            return item;
    return nullptr;
}

PresetItem* PresetManager::neighbour(const std::string& path, Direction direction) const
{
    const auto it = std::find_if(flat_.begin(), flat_.end(), [&](const PresetItem* p) { return p->path() == path; });
    if (it == flat_.end())
        return nullptr;
    const size_t n = flat_.size();
    const size_t i = static_cast<size_t>(it - flat_.begin());
    switch (direction) {
    case Direction::Next:
        return flat_[(i + 1) % n];
    case Direction::Previous:
        // n is added before subtracting so that the unsigned index cannot go below zero: for i 0
        // and n 5, (5 + 0 - 1) % 5 = 4, the last preset. n is at least 1 here because a match was
        // found.
        return flat_[(n + i - 1) % n];
    case Direction::Same:
        break;
    }
    return flat_[i];
}

PresetItem* PresetManager::presetAt(int bank, int program) const
{
    if (bank < 0 || program < 0)
        return nullptr;
    // The product is taken in 64 bits so that a large bank cannot overflow int; bank 2, program 5
    // gives position 261.
    const int64_t position = int64_t(bank) * kProgramsPerBank + program;
    return position < static_cast<int64_t>(flat_.size()) ? flat_[static_cast<size_t>(position)] : nullptr;
}

} // namespace presets
