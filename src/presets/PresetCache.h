#pragma once
// The preset cache of a product whose flags ask for one: what the library knew about every preset
// (path, modification time, bank and program, metadata), the library's root folders and the user's
// favorite presets, kept in "PresetCache.dat" in the product's data folder and, for the favorites,
// in each root's "Favorites.txt" (so favorites survive a new cache and travel with the presets).
//
// "PresetCache.dat" (binary encoding): header "qwPC", version 4; root count and roots (from version
// 3); item count; per item path, modification time (8 bytes), name, bank, program, author,
// description, tag count and tags; versions 2 and 3 also held the favorites (count and full paths),
// which are moved into the favorites files on reading. A missing, damaged or foreign file reads as an
// empty cache.
//
// Items are keyed by the 64-bit FNV-1a hash of the preset's full path. Indexing runs on the main
// thread when the library is refreshed: it takes the library's own scan (no file is opened again)
// and saves only when something changed.
//
// [main-thread] Every operation.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace presets {

class PresetItem;

class PresetCache
{
public:
    static constexpr char kFileName[] = "PresetCache.dat";
    static constexpr char kTag[] = "qwPC";
    static constexpr int32_t kVersion = 4;

    struct Item
    {
        std::string path;
        int64_t modificationTime = 0;
        std::string name;
        int32_t bank = -1;
        int32_t program = -1;
        std::string author;
        std::string description;
        std::vector<std::string> tags;
    };

    // The cache file lives in `dataFolder` (created when the cache is first saved).
    explicit PresetCache(std::string dataFolder);

    static uint64_t hash(const std::string& path);
    std::string filePath() const;

    // Reads the cache file and then the favorites files of its roots (and of `roots`, the library's
    // roots in effect). False when the file was missing or unreadable (the cache is then empty).
    bool load(const std::vector<std::string>& roots);
    // Takes the library's presets and roots; saves when anything changed.
    void index(const std::vector<PresetItem*>& presets, const std::vector<std::string>& roots);
    // Writes the cache file and every root's favorites file; false when any could not be written.
    bool save();

    bool isFavorite(const std::string& path) const;
    // Adds or removes `path` from the favorites and saves; false when the files could not be
    // written (the mark is kept in memory all the same).
    bool toggleFavorite(const std::string& path);

    const std::vector<std::string>& roots() const { return roots_; }
    const std::map<uint64_t, Item>& items() const { return items_; }

private:
    void readFavoritesFiles();

    std::string dataFolder_;
    std::vector<std::string> roots_;
    std::map<uint64_t, Item> items_;
    std::map<uint64_t, std::string> favorites_; // hash to full path
};

} // namespace presets
