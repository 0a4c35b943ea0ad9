/*
 * Builds one node of the preset-library tree by scanning a directory. The constructor calls scan,
 * which takes the display name and sort key from the last path component, then creates a child
 * PresetFolder for each subdirectory (recursing at once) and a PresetItem for each file matching
 * the extension. Each child gets what is left of the time budget, so once it is spent later
 * children only name themselves and stay empty. Both lists are stable-sorted with nameLess, a
 * case-insensitive ASCII ordering.
 */
#include "presets/PresetFolder.h"

#include "support/FileEnumerator.h"
#include "support/Paths.h"

#include <algorithm>
#include <cctype>
#include <chrono>

using support::FileEnumerator;
using support::kPathSeparator;

namespace presets {

namespace {

int64_t elapsedMs(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

unsigned char lowerByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Only ASCII A to Z are folded, so bytes from 0x80 up, as in UTF-8 names, compare by raw
    // value.
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

} // namespace

bool PresetFolder::nameLess(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = lowerByte(a[i]);
        const unsigned char y = lowerByte(b[i]);
        if (x != y)
            return x < y;
    }
    // Equal over the shorter length: the shorter name sorts first, so "Pad" comes before "pad 2",
    // while "Pad" and "pad" are equal.
    return a.size() < b.size();
}

PresetFolder::PresetFolder(const std::string& path, const std::string& extension, int budgetMs)
    : extension_(extension)
{
    scan(path, budgetMs);
}

PresetFolder::~PresetFolder() = default;

void PresetFolder::scan(const std::string& path, int budgetMs)
{
    const auto start = std::chrono::steady_clock::now();
    subfolders_.clear();
    items_.clear();

    path_ = path;
    // path_ ends in a separator unless empty, so path_ + entry and path_ + "*" form valid paths
    // below.
    if (!path_.empty() && path_.back() != kPathSeparator)
        path_ += kPathSeparator;

    // The name is the last path component; a "_n" prefix becomes the sort key.
    std::string trimmed = path_.empty() ? std::string() : path_.substr(0, path_.size() - 1);
    const size_t separator = trimmed.rfind(kPathSeparator);
    // For "/lib/_2 Drums/" the trimmed path is "/lib/_2 Drums" and the name is "_2 Drums".
    name_ = separator == std::string::npos ? trimmed : trimmed.substr(separator + 1);
    sortKey_ = kUnsortedKey;
    if (!name_.empty() && name_[0] == '_') {
        size_t i = 1;
        int64_t key = 0;
        while (i < name_.size() && std::isdigit(static_cast<unsigned char>(name_[i]))) {
            // The key is clamped to INT32_MAX so a long digit run cannot overflow; "_" with no
            // digits gives key 0, which sorts before unprefixed folders.
            key = std::min<int64_t>(key * 10 + (name_[i] - '0'), INT32_MAX);
            ++i;
        }
        while (i < name_.size() && (name_[i] == ' ' || name_[i] == '\t'))
            ++i;
        sortKey_ = static_cast<int32_t>(key);
        // Spaces and tabs after the digits are dropped: "_2 Drums" gets key 2 and shows as
        // "Drums".
        name_ = name_.substr(i);
    }

    // An empty path or a spent budget leaves the folder named but with no subfolders or items.
    if (path.empty() || budgetMs <= 0)
        return;

    auto folders = FileEnumerator::create(path_ + "*", FileEnumerator::Folders);
    while (folders->next()) {
        const std::string entry = folders->currentName();
        if (entry == "." || entry == "..")
            continue;
        // With a budget of 500 and 120 ms elapsed the child gets 380; once 500 or more have
        // elapsed it gets 0 and returns after naming itself.
        const int remaining = budgetMs - static_cast<int>(std::min<int64_t>(elapsedMs(start), budgetMs));
        subfolders_.push_back(std::make_unique<PresetFolder>(path_ + entry, extension_, remaining));
    }
    // Sort key first, then name; stable sorting keeps enumeration order for equal names such as
    // "Pad" and "pad".
    std::stable_sort(subfolders_.begin(), subfolders_.end(), [](const auto& a, const auto& b) {
        if (a->sortKey() != b->sortKey())
            return a->sortKey() < b->sortKey();
        return nameLess(a->name(), b->name());
    });

    auto files = FileEnumerator::create(path_ + "*" + extension_, FileEnumerator::Files);
    while (files->next())
        items_.push_back(std::make_unique<PresetItem>(path_ + files->currentName(), files->currentModificationTime()));
    std::stable_sort(
        items_.begin(), items_.end(), [](const auto& a, const auto& b) { return nameLess(a->name(), b->name()); });
}

} // namespace presets
