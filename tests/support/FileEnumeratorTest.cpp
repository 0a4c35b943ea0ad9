/*
 * Tests FileEnumerator against real files created in a TestFolder. It covers listing by wildcard
 * pattern, choosing files or folders by mode, reporting modification times in seconds since the
 * Unix epoch, and staying exhausted when the folder does not exist.
 */
#include "TestFolder.h"

#include "support/FileEnumerator.h"
#include "support/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

using namespace support;

namespace {

// Maps each name the enumerator yields to its modification time, reading currentName and
// currentModificationTime only after next() has returned true.
std::map<std::string, int64_t> list(const std::string& pattern, FileEnumerator::Mode mode)
{
    std::map<std::string, int64_t> entries;
    auto e = FileEnumerator::create(pattern, mode);
    while (e->next())
        entries[e->currentName()] = e->currentModificationTime();
    EXPECT_FALSE(e->next()); // stays exhausted
    return entries;
}

TEST(FileEnumerator, ListsFilesOrFoldersWithTheirTimes)
{
    TestFolder root("enum");
    std::string a = root.writeFile("a.qwp");
    root.writeFile("B \xC3\xA9.qwp");
    ASSERT_TRUE(createFolder(root.path() + "Sub"));
    // Setting time 0 on a.qwp lets its reported time be compared exactly.
    ASSERT_TRUE(setModificationTime(a, 0));

    auto files = list(root.path() + "*", FileEnumerator::Files);
    // Files mode leaves out the Sub folder, so only the two files are counted.
    EXPECT_EQ(files.size(), 2u);
    ASSERT_TRUE(files.count("a.qwp"));
    EXPECT_EQ(files["a.qwp"], 0); // 1970-01-01 00:00:00 UTC
    EXPECT_TRUE(files.count("B \xC3\xA9.qwp"));

    auto folders = list(root.path() + "*", FileEnumerator::Folders);
    EXPECT_EQ(folders.size(), 3u); // the system's "." and ".." are delivered too
    EXPECT_TRUE(folders.count("Sub") && folders.count(".") && folders.count(".."));
}

TEST(FileEnumerator, RecentTimeIsNearNow)
{
    TestFolder root("enum-time");
    std::string f = root.writeFile("t");
    ASSERT_TRUE(setModificationTime(f, 1700000000));
    auto files = list(root.path() + "*", FileEnumerator::Files);
    // The time set on the file comes back unchanged, with no offset applied.
    EXPECT_EQ(files["t"], 1700000000);
}

TEST(FileEnumerator, MissingFolderReportsNoEntries)
{
    TestFolder root("enum-missing");
    // The pattern points into a folder that was never created.
    auto e = FileEnumerator::create(joinPath(root.path() + "nothing", "*"), FileEnumerator::Files);
    EXPECT_FALSE(e->next());
    EXPECT_FALSE(e->next());
}

TEST(FileEnumerator, PatternSelectsByExtension)
{
    TestFolder root("enum-pattern");
    root.writeFile("one.qwp");
    root.writeFile("two.txt");
    auto files = list(root.path() + "*.qwp", FileEnumerator::Files);
    EXPECT_EQ(files.size(), 1u);
    EXPECT_TRUE(files.count("one.qwp"));
}

} // namespace
