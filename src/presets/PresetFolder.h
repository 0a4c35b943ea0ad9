#pragma once
// A folder of the preset library: its presets sorted by name and its subfolders sorted by their
// sort key ("_2 Drums" has key 2 and shows as "Drums"; folders without a prefix have key 10000),
// then by name. A scan works within a time budget so that a huge or slow folder cannot freeze the
// editor: folders reached after the budget is spent stay empty.

#include "presets/PresetItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace presets {

class PresetFolder
{
public:
    static constexpr int32_t kUnsortedKey = 10000;

    // [main-thread] Scans `path` for files ending in `extension` within `budgetMs` milliseconds.
    PresetFolder(const std::string& path, const std::string& extension, int budgetMs);
    virtual ~PresetFolder();
    PresetFolder(const PresetFolder&) = delete;
    PresetFolder& operator=(const PresetFolder&) = delete;

    // Display name (without a "_n" prefix), full path ending in a separator, sort key.
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    const std::string& extension() const { return extension_; }
    int32_t sortKey() const { return sortKey_; }

    const std::vector<std::unique_ptr<PresetFolder>>& subfolders() const { return subfolders_; }
    const std::vector<std::unique_ptr<PresetItem>>& items() const { return items_; }
    bool empty() const { return subfolders_.empty() && items_.empty(); }

    // Byte-wise comparison of the lower-cased bytes; a prefix sorts first.
    static bool nameLess(const std::string& a, const std::string& b);

protected:
    // [main-thread] Discards the contents and scans `path` again.
    void scan(const std::string& path, int budgetMs);

private:
    std::vector<std::unique_ptr<PresetFolder>> subfolders_;
    std::string name_;
    std::string extension_;
    int32_t sortKey_ = kUnsortedKey;
    std::vector<std::unique_ptr<PresetItem>> items_;
    std::string path_;
};

} // namespace presets
