// The preset library: folder sort keys, name order, the flattened list and its numbering for program
// changes, neighbours, lookup by name, the favorites file and the preset cache that keeps the
// favorites.

#include "PresetTestSupport.h"

#include "presets/PresetCache.h"
#include "presets/PresetFavorites.h"
#include "presets/PresetManager.h"
#include "presets/UserFolders.h"
#include "support/Paths.h"

#include <gtest/gtest.h>

using namespace presets;
using namespace presettest;
using namespace support;

namespace {

// Turns a list of presets into their names so an ordering can be compared in one expectation.
std::vector<std::string> names(const std::vector<PresetItem*>& items)
{
    std::vector<std::string> out;
    for (const PresetItem* item : items)
        out.push_back(item->name());
    return out;
}

TEST(PresetLibraryTest, FoldersSortByKeyThenNameAndPresetsByName)
{
    ScratchFolder root;
    // Folders named "_<number> " sort by that number and lose the prefix from their name; "_
    // Plain" has no number and gets key 0, a folder without the prefix gets 10000 and so follows
    // every prefixed one, and notes.txt lacks the extension and is not listed.
    for (const char* file : { "b.qwp", "A.qwp", "a2.qwp", "notes.txt", "_10 Bass/x.qwp", "_2 Drums/y.qwp",
             "Ambience/z.qwp", "_ Plain/w.qwp" })
        writeBytes(root.path(file), "x");
    // Scans the root for files ending in the given extension.
    PresetManager manager(root.path(), ".qwp");

    std::vector<std::string> folders;
    std::vector<int> keys;
    for (const auto& sub : manager.subfolders()) {
        folders.push_back(sub->name());
        keys.push_back(sub->sortKey());
    }
    EXPECT_EQ(folders, (std::vector<std::string> { "Plain", "Drums", "Bass", "Ambience" }));
    // Keys compare as numbers, not text: "_10 Bass" (10) comes after "_2 Drums" (2).
    EXPECT_EQ(keys, (std::vector<int> { 0, 2, 10, 10000 }));

    std::vector<std::string> own;
    for (const auto& item : manager.items())
        own.push_back(item->name());
    // The root's own presets appear in name order, without the extension.
    EXPECT_EQ(own, (std::vector<std::string> { "A", "a2", "b" }));
    // Subfolders first, in their order; the root's own presets last.
    EXPECT_EQ(names(manager.allPresets()), (std::vector<std::string> { "w", "y", "x", "z", "A", "a2", "b" }));
}

TEST(PresetLibraryTest, FlatteningPutsDeeperPresetsFirst)
{
    ScratchFolder root;
    writeBytes(root.path("Z.qwp"), "x");
    writeBytes(root.path("S/A.qwp"), "x");
    writeBytes(root.path("S/T/B.qwp"), "x");
    PresetManager manager(root.path(), ".qwp");
    // Flattening goes depth first: B from the deepest folder S/T comes before S's own A, and the
    // root's Z comes last.
    EXPECT_EQ(names(manager.allPresets()), (std::vector<std::string> { "B", "A", "Z" }));
}

TEST(PresetLibraryTest, NumberingNeighboursAndLookup)
{
    ScratchFolder root;
    // 130 presets pass the 128 mark, so numbering has to move into a second bank.
    for (int i = 0; i < 130; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "P%03d.qwp", i);
        writeBytes(root.path(name), "x");
    }
    PresetManager manager(root.path(), ".qwp");
    const auto& all = manager.allPresets();
    ASSERT_EQ(all.size(), 130u);
    // Position i in the flat list maps to bank i / 128 and program i % 128: 127 gives (0, 127),
    // 128 gives (1, 0), 129 gives (1, 1); the label puts "(bank/program)" before the name.
    EXPECT_EQ(all[127]->bank(), 0);
    EXPECT_EQ(all[127]->program(), 127);
    EXPECT_EQ(all[128]->bank(), 1);
    EXPECT_EQ(all[128]->program(), 0);
    EXPECT_EQ(all[128]->label(), "(1/0) P128");
    EXPECT_EQ(manager.presetAt(1, 1), all[129]);
    // Bank 1, program 2 would be position 130, past the end, so the lookup gives null.
    EXPECT_EQ(manager.presetAt(1, 2), nullptr);
    EXPECT_EQ(manager.presetAt(0, 3)->name(), "P003");

    using D = PresetManager::Direction;
    // Neighbours wrap around: next of the last is the first, previous of the first is the last; a
    // path not in the library gives null.
    EXPECT_EQ(manager.neighbour(all.back()->path(), D::Next), all.front());
    EXPECT_EQ(manager.neighbour(all.front()->path(), D::Previous), all.back());
    EXPECT_EQ(manager.neighbour(all[5]->path(), D::Next), all[6]);
    EXPECT_EQ(manager.neighbour(root.path("missing.qwp"), D::Next), nullptr);
    EXPECT_EQ(manager.findByName("P042"), all[42]);
    // Lookup by name is case sensitive.
    EXPECT_EQ(manager.findByName("p042"), nullptr);
}

TEST(PresetLibraryTest, MissingRootAndSpentBudgetGiveEmptyFolders)
{
    ScratchFolder root;
    // A root that does not exist gives an empty library, not an error.
    PresetManager missing(root.path("nowhere"), ".qwp");
    EXPECT_TRUE(missing.allPresets().empty());

    writeBytes(root.path("S/A.qwp"), "x");
    // A folder built with zero as its third argument lists nothing, though S/A.qwp exists on disk.
    PresetFolder spent(root.path(), ".qwp", 0);
    EXPECT_TRUE(spent.empty());

    PresetManager manager(root.path(), ".qwp");
    EXPECT_EQ(manager.allPresets().size(), 1u);
    writeBytes(root.path("S/B.qwp"), "x");
    // The library only sees the new file after refreshAll rescans, when the count goes from 1 to
    // 2.
    manager.refreshAll();
    EXPECT_EQ(manager.allPresets().size(), 2u);
}

TEST(PresetLibraryTest, FavoritesFileLines)
{
    ScratchFolder root;
    // Lines are trimmed of spaces and carriage returns, lines starting with '#' and empty lines
    // are skipped, the 5000-character line is not returned, and the last line counts without a
    // newline; entries come back as full paths under the root.
    writeBytes(root.path("Favorites.txt"),
        "# == header ==\r\n  Bass/Test.qwp  \r\n#Bass/Hidden.qwp\r\n\r\nTop.qwp\n" + std::string(5000, 'x')
            + "\nLast.qwp");
    const std::vector<std::string> favorites = PresetFavorites::read(root.path());
    EXPECT_EQ(favorites,
        (std::vector<std::string> { root.path("Bass/Test.qwp"), root.path("Top.qwp"), root.path("Last.qwp") }));
    // A folder without the file reads as an empty list.
    EXPECT_TRUE(PresetFavorites::read(root.path("none")).empty());

    // A rewrite keeps comments, empty lines and the entries still wanted, and appends new ones.
    const auto only = [&](std::vector<std::string> wanted) {
        // Builds the keep test passed to update: true exactly for the listed full paths.
        return
            [wanted](const std::string& path) { return std::find(wanted.begin(), wanted.end(), path) != wanted.end(); };
    };
    // Keeping only Top.qwp and adding A/B.qwp drops Bass/Test.qwp, the long line and Last.qwp;
    // comments and the empty line stay, every line ends in CRLF, and the new entry follows the
    // kept ones.
    ASSERT_TRUE(PresetFavorites::update(root.path(), only({ root.path("Top.qwp") }), { root.path("A/B.qwp") }));
    EXPECT_EQ(
        readBytes(root.path("Favorites.txt")), "# == header ==\r\n#Bass/Hidden.qwp\r\n\r\nTop.qwp\r\nA/B.qwp\r\n");
    // A new file starts with the header lines; nothing to list writes no file.
    ScratchFolder other;
    // With nothing to keep or add in a folder without the file, update still reports success and
    // the file reads back empty.
    ASSERT_TRUE(PresetFavorites::update(other.path(), only({}), {}));
    EXPECT_TRUE(readBytes(other.path("Favorites.txt")).empty());
    // A first entry in a new file comes after the header lines and an empty line; the header's
    // last line ends in "ignored.".
    ASSERT_TRUE(PresetFavorites::update(other.path(), only({}), { other.path("A/B.qwp") }));
    const std::string written = readBytes(other.path("Favorites.txt"));
    // rfind at position 0 checks that the text starts with the header.
    EXPECT_EQ(written.rfind("# == Drovanell Preset Favorites File ==\r\n", 0), 0u);
    EXPECT_NE(written.find("ignored.\r\n\r\nA/B.qwp\r\n"), std::string::npos);
    // The header lines are comments, so reading back gives only the one entry.
    EXPECT_EQ(PresetFavorites::read(other.path()), (std::vector<std::string> { other.path("A/B.qwp") }));
}

TEST(PresetLibraryTest, FavoritesSurviveARestartThroughTheCacheAndTheFavoritesFile)
{
    ScratchFolder root;
    ScratchFolder data;
    writeBytes(root.path("Bass/Deep.qwp"), "x");
    writeBytes(root.path("Room.qwp"), "x");
    const std::string deep = root.path("Bass/Deep.qwp");
    {
        PresetManager library(root.path(), ".qwp");
        PresetCache cache(data.path());
        // load returns false while PresetCache.dat does not exist yet.
        EXPECT_FALSE(cache.load({ root.path() })); // no file yet
        // Attaching the library fills the cache with both presets on disk.
        library.attachCache(&cache);
        EXPECT_EQ(cache.items().size(), 2u);
        EXPECT_FALSE(cache.isFavorite(deep));
        EXPECT_TRUE(cache.toggleFavorite(deep));
        EXPECT_TRUE(cache.isFavorite(deep));
        // toggleFavorite returns true both when turning on and when turning off, so Room.qwp ends
        // up not a favourite.
        EXPECT_TRUE(cache.toggleFavorite(root.path("Room.qwp")));
        EXPECT_TRUE(cache.toggleFavorite(root.path("Room.qwp"))); // and off again
    }
    // Once the first cache is gone, Favorites.txt in the preset root lists only Deep.
    EXPECT_EQ(PresetFavorites::read(root.path()), (std::vector<std::string> { deep }));
    {
        PresetCache cache(data.path());
        // The second cache reads the file the first one wrote and holds items, roots and
        // favourites with no library attached.
        EXPECT_TRUE(cache.load({ root.path() }));
        EXPECT_EQ(cache.items().size(), 2u);
        EXPECT_EQ(cache.roots(), (std::vector<std::string> { root.path() }));
        EXPECT_TRUE(cache.isFavorite(deep));
        EXPECT_FALSE(cache.isFavorite(root.path("Room.qwp")));
        // Items are keyed by PresetCache::hash of the full path.
        const PresetCache::Item& item = cache.items().at(PresetCache::hash(deep));
        EXPECT_EQ(item.name, "Deep");
        EXPECT_EQ(item.bank, 0);
    }
    // The cache file is the data folder's "PresetCache.dat", tagged "qwPC" version 4.
    const std::string file = readBytes(data.path("PresetCache.dat"));
    ASSERT_GE(file.size(), 8u);
    // Byte 4 holds the version number.
    EXPECT_EQ(file.substr(0, 4), "qwPC");
    EXPECT_EQ(file[4], 4);
}

TEST(PresetLibraryTest, ADamagedCacheFileReadsAsAnEmptyCache)
{
    ScratchFolder root;
    writeBytes(root.path("A.qwp"), "x");
    const std::string favorites = "Gone.qwp\r\nA.qwp\r\n";
    writeBytes(root.path("Favorites.txt"), favorites);
    std::string huge("qwPC\x04\0\0\0", 8);
    huge += std::string("\xff\xff\xff\x7f", 4); // two billion roots
    // Four damaged files: not a cache, an unknown version, a root count far beyond the file's
    // size, and an item count with no items after it; each must load as false and leave the cache
    // empty.
    for (const std::string& bytes : { std::string("garbage"), std::string("qwPC\x09\0\0\0", 8), huge,
             std::string("qwPC\x04\0\0\0\0\0\0\0\x05\0\0\0", 16) /* items cut off */ }) {
        ScratchFolder data;
        writeBytes(data.path("PresetCache.dat"), bytes);
        PresetCache cache(data.path());
        EXPECT_FALSE(cache.load({ root.path() }));
        EXPECT_TRUE(cache.items().empty());
        // The favorites file still counts.
        EXPECT_TRUE(cache.isFavorite(root.path("A.qwp")));
        // Attaching a library afterwards still fills the cache from disk, so a damaged file only
        // loses the cached data.
        PresetManager library(root.path(), ".qwp");
        library.attachCache(&cache);
        EXPECT_EQ(cache.items().size(), 1u);
    }
    // An old cache that held the favorites moves them into the favorites file.
    ScratchFolder data;
    {
        // Builds a version 3 cache by hand: header, root count and root path, item count, then a
        // favourites count and one path, each string preceded by its int32 length.
        std::string old("qwPC\x03\0\0\0", 8);
        // Copies the int's bytes as they lie in memory, so the file uses the machine's byte order.
        auto int32 = [&](int v) { old += std::string(reinterpret_cast<const char*>(&v), 4); };
        auto text = [&](const std::string& s) {
            int32(static_cast<int>(s.size()));
            old += s;
        };
        int32(1);
        text(root.path());
        int32(0); // items
        int32(1); // favorites
        text(root.path("Old.qwp"));
        writeBytes(data.path("PresetCache.dat"), old);
    }
    PresetCache cache(data.path());
    // The version 3 file loads, and Old.qwp becomes a favourite and is written into Favorites.txt
    // although no such preset exists on disk.
    EXPECT_TRUE(cache.load({ root.path() }));
    EXPECT_TRUE(cache.isFavorite(root.path("Old.qwp")));
    const std::vector<std::string> listed = PresetFavorites::read(root.path());
    EXPECT_NE(std::find(listed.begin(), listed.end(), root.path("Old.qwp")), listed.end());
}

TEST(PresetLibraryTest, UserFoldersOfTheProduct)
{
    // Paths are joined with the platform separator.
    const std::string sep(1, kPathSeparator);
    const std::string documents = UserFolders::documentsFolder();
    const std::string data = UserFolders::applicationDataFolder();
    ASSERT_FALSE(documents.empty());
    ASSERT_FALSE(data.empty());
    std::string documentsRoot = documents;
    // documentsRoot gets exactly one trailing separator before the comparison.
    if (documentsRoot.back() != kPathSeparator)
        documentsRoot += sep;
    EXPECT_EQ(
        UserFolders::defaultPresetFolder("Verro"), documentsRoot + "Drovanell" + sep + "Presets" + sep + "Verro" + sep);
    // The product's data folder lies inside the application data folder.
    EXPECT_EQ(UserFolders::dataFolder("Verro").rfind(data, 0), 0u);
    EXPECT_EQ(UserFolders::productFolderName("Verro", 1, 1), "Verro");
    // With 1 as second argument the bare name is returned; 2 appends " 2".
    EXPECT_EQ(UserFolders::productFolderName("Verro", 2, 1), "Verro 2");
#ifdef _WIN32
    // The system's own folders (the test prefix has real ones).
    EXPECT_TRUE(folderExists(documents)) << documents;
    EXPECT_TRUE(folderExists(data)) << data;
#endif
}

} // namespace
