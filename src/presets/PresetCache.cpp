/*
 * Keeps the preset cache file and the favorites in step with the library. load reads the versioned
 * binary file into the items, roots and favorites maps, drops everything on any read failure,
 * merges the caller's roots and then reads each root's favorites file. index compares the
 * library's scan with the items and saves only when something differs. save writes the cache
 * through a temporary file, then rewrites every root's favorites file, so once a version 4 file is
 * written the favorites live only in memory and in those files.
 */
#include "presets/PresetCache.h"

#include "presets/BinaryDataReader.h"
#include "presets/BinaryFileReader.h"
#include "presets/BinaryFileWriter.h"
#include "presets/FileReplace.h"
#include "presets/PresetFavorites.h"
#include "presets/PresetItem.h"
#include "support/Paths.h"

#include <algorithm>
#include <set>

using support::ensureFolder;
using support::joinPath;
using support::kPathSeparator;

namespace presets {

namespace {

// Bounds that keep a damaged file from being read as millions of entries.
constexpr int32_t kMaxRoots = 1000;
constexpr int32_t kMaxItems = 1000000;
constexpr int32_t kMaxTags = 1000;

int64_t readInt64(BinaryDataReader& in)
{
    // Reads the 8 bytes least significant first; a short read gives 0 rather than a partly filled
    // value.
    unsigned char bytes[8] = {};
    if (!in.readBytes(bytes, sizeof bytes))
        return 0;
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | bytes[i];
    return static_cast<int64_t>(v);
}

void writeInt64(BinaryDataWriter& out, int64_t value)
{
    unsigned char bytes[8];
    // Mirrors readInt64: the low byte goes first, so 0x0102 is written as 02 01 followed by six
    // zero bytes.
    uint64_t v = static_cast<uint64_t>(value);
    for (unsigned char& b : bytes) {
        b = static_cast<unsigned char>(v & 0xff);
        v >>= 8;
    }
    out.writeBytes(bytes, sizeof bytes);
}

bool countInRange(int32_t count, int32_t maximum)
{
    // Counts are read as signed values, so a damaged file can yield a negative one, and that is
    // refused here.
    return count >= 0 && count <= maximum;
}

} // namespace

PresetCache::PresetCache(std::string dataFolder)
    : dataFolder_(std::move(dataFolder))
{
}

uint64_t PresetCache::hash(const std::string& path)
{
    // FNV-1a: start from the offset basis, then XOR in each byte and multiply by the prime.
    // Unsigned overflow wraps, and the algorithm relies on that.
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : path) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string PresetCache::filePath() const
{
    return joinPath(dataFolder_, kFileName);
}

bool PresetCache::load(const std::vector<std::string>& roots)
{
    // Cleared first, so a load replaces the cache's contents rather than merging into them.
    items_.clear();
    favorites_.clear();
    roots_.clear();
    bool favoritesInFile = false;
    bool ok = false;
    {
        BinaryFileReader in(filePath());
        // A version above kVersion leaves ok false, so a file from a newer build is treated like a
        // damaged one.
        if (in.good() && in.readHeader(kTag) && in.version >= 1 && in.version <= kVersion) {
            const int32_t version = in.version;
            ok = true;
            // Roots are stored only from version 3 on.
            if (version >= 3) {
                const int32_t count = in.readInt32();
                ok = in.good() && countInRange(count, kMaxRoots);
                for (int32_t i = 0; ok && i < count; ++i) {
                    std::string root = in.readString();
                    ok = in.good();
                    if (ok)
                        roots_.push_back(std::move(root));
                }
            }
            // Each later step runs only while ok is true, so the first failed read stops all
            // further reading.
            const int32_t count = ok ? in.readInt32() : 0;
            ok = ok && in.good() && countInRange(count, kMaxItems);
            for (int32_t i = 0; ok && i < count; ++i) {
                Item item;
                item.path = in.readString();
                ok = in.good();
                if (!ok || item.path.empty())
                    break; // an empty path ends the list early
                item.modificationTime = readInt64(in);
                item.name = in.readString();
                item.bank = in.readInt32();
                item.program = in.readInt32();
                item.author = in.readString();
                item.description = in.readString();
                const int32_t tags = in.readInt32();
                ok = in.good() && countInRange(tags, kMaxTags);
                for (int32_t t = 0; ok && t < tags; ++t) {
                    item.tags.push_back(in.readString());
                    ok = in.good();
                }
                if (ok)
                    items_[hash(item.path)] = std::move(item);
            }
            // Only versions 2 and 3 carry a favorites list after the items; version 4 files have
            // none.
            if (ok && (version == 2 || version == 3)) {
                const int32_t favorites = in.readInt32();
                ok = in.good() && countInRange(favorites, kMaxItems);
                for (int32_t i = 0; ok && i < favorites; ++i) {
                    std::string path = in.readString();
                    ok = in.good();
                    if (ok && !path.empty())
                        favorites_[hash(path)] = std::move(path);
                }
                // Setting this makes load save at once, so the file is rewritten as version 4
                // without the favorites list.
                favoritesInFile = ok;
            }
        }
    }
    if (!ok) {
        // Whatever part of a damaged file was read is dropped: the next indexing rebuilds it.
        items_.clear();
        roots_.clear();
        favorites_.clear();
    }
    // The caller's roots are appended after those from the file, skipping duplicates. After a
    // failed read, only the caller's roots remain.
    for (const std::string& root : roots)
        if (std::find(roots_.begin(), roots_.end(), root) == roots_.end())
            roots_.push_back(root);
    // The favorites files are read even when the cache file failed, so favorites outlive a damaged
    // cache.
    readFavoritesFiles();
    if (favoritesInFile)
        save(); // the favorites move into the favorites files
    return ok;
}

void PresetCache::readFavoritesFiles()
{
    // favorites_ is added to but not cleared, so favorites of a root that is no longer listed stay
    // in memory.
    for (const std::string& root : roots_)
        for (std::string& path : PresetFavorites::read(root))
            favorites_[hash(path)] = std::move(path);
}

void PresetCache::index(const std::vector<PresetItem*>& presets, const std::vector<std::string>& roots)
{
    bool changed = false;
    // Any difference in the roots, even only in their order, counts as a change: the new roots'
    // favorites are read in and a save follows.
    if (roots != roots_) {
        roots_ = roots;
        readFavoritesFiles();
        changed = true;
    }
    std::set<uint64_t> listed;
    for (const PresetItem* preset : presets) {
        const uint64_t key = hash(preset->path());
        listed.insert(key);
        auto found = items_.find(key);
        // An item is reused only when its stored path matches (two paths can share a hash) and the
        // modification time is unchanged. Only bank and program are then refreshed, so metadata
        // stored earlier is kept.
        if (found != items_.end() && found->second.path == preset->path()
            && found->second.modificationTime == preset->modificationTime()) {
            Item& item = found->second;
            if (item.bank != preset->bank() || item.program != preset->program()) {
                item.bank = preset->bank();
                item.program = preset->program();
                changed = true;
            }
            continue;
        }
        // A new or modified preset gets a fresh item with no author, description or tags; nothing
        // from the earlier item is carried over.
        Item item;
        item.path = preset->path();
        item.modificationTime = preset->modificationTime();
        item.name = preset->name();
        item.bank = preset->bank();
        item.program = preset->program();
        items_[key] = std::move(item);
        changed = true;
    }
    // Items whose hash the scan did not list belong to presets that are gone, so they are erased.
    for (auto it = items_.begin(); it != items_.end();) {
        if (listed.count(it->first) == 0) {
            it = items_.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    if (changed)
        save();
}

bool PresetCache::save()
{
    // When the folder cannot be made, the cache file is skipped, but the favorites files are still
    // updated and false is returned.
    bool ok = ensureFolder(dataFolder_);
    if (ok) {
        const std::string target = filePath();
        const std::string temporary = temporaryPathFor(target);
        // The temporary file replaces the target only when every write and the flush left the
        // writer good.
        bool written = false;
        {
            BinaryFileWriter out(temporary);
            out.writeHeader(kTag, kVersion);
            // Writes version 4 layout: roots, then items, with no favorites section.
            out.writeInt32(static_cast<int32_t>(roots_.size()));
            for (const std::string& root : roots_)
                out.writeString(root);
            out.writeInt32(static_cast<int32_t>(items_.size()));
            for (const auto& [key, item] : items_) {
                out.writeString(item.path);
                writeInt64(out, item.modificationTime);
                out.writeString(item.name);
                out.writeInt32(item.bank);
                out.writeInt32(item.program);
                out.writeString(item.author);
                out.writeString(item.description);
                out.writeInt32(static_cast<int32_t>(item.tags.size()));
                for (const std::string& tag : item.tags)
                    out.writeString(tag);
            }
            written = out.good();
            if (written)
                out.file().flush();
            written = written && out.good();
        }
        ok = written && replaceFile(temporary, target);
    }
    // The favorites files: each favorite not yet listed goes under the first root it lies in.
    const auto isFavorite = [this](const std::string& path) { return favorites_.count(hash(path)) != 0; };
    // Collects every path already listed in some root's favorites file, so it is not appended a
    // second time.
    std::set<std::string> listed;
    for (const std::string& root : roots_)
        for (std::string& entry : PresetFavorites::read(root))
            listed.insert(std::move(entry));
    std::map<std::string, std::vector<std::string>> added;
    // A favorite that is not yet listed goes under the first root whose path plus separator
    // prefixes it. For example, root "/P" takes "/P/Bass/A.qwp" but not "/PX/A.qwp"; a favorite
    // under no root is written nowhere.
    for (const auto& [key, path] : favorites_) {
        if (listed.count(path) != 0)
            continue;
        for (const std::string& root : roots_) {
            std::string prefix = root;
            if (!prefix.empty() && prefix.back() != kPathSeparator)
                prefix += kPathSeparator;
            if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) {
                added[root].push_back(path);
                break;
            }
        }
    }
    // Every root's file is rewritten even when nothing was added, so lines of presets that are no
    // longer favorites are dropped. update is the left-hand operand, so it runs for every root
    // even after an earlier failure.
    for (const std::string& root : roots_)
        ok = PresetFavorites::update(root, isFavorite, added[root]) && ok;
    return ok;
}

bool PresetCache::isFavorite(const std::string& path) const
{
    // An empty path is never a favorite.
    return !path.empty() && favorites_.count(hash(path)) != 0;
}

bool PresetCache::toggleFavorite(const std::string& path)
{
    if (path.empty())
        return false;
    const uint64_t key = hash(path);
    // erase returns 0 when the path was not marked, so one call removes an existing mark or adds a
    // missing one. The change stays in memory even when save fails.
    if (favorites_.erase(key) == 0)
        favorites_[key] = path;
    return save();
}

} // namespace presets
