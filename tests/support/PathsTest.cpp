/*
 * Checks the path helpers in support against fixed strings and against real folders under a
 * TestFolder. P rewrites each "/" to kPathSeparator, so the same expected strings hold on every
 * platform. The folder tests then call ensureFolder, folderExists and openFileStream on paths
 * built from the TestFolder's path, which already ends with a separator.
 */
#include "TestFolder.h"

#include "support/Paths.h"
#include "support/ResourceService.h"

#include <gtest/gtest.h>

using namespace support;

namespace {

std::string P(const std::string& s) // a path written with "/" in the system's form
{
    std::string r = s;
    for (char& c : r)
        if (c == '/')
            c = kPathSeparator;
    return r;
}

TEST(Paths, SplitsFolderNameAndExtension)
{
    struct Case
    {
        std::string path, folder, name, extension;
    };
    // The cases show that only the last dot after the last separator starts an extension: "a.b/c"
    // has none, and "b.tar.gz" gives the name "b.tar". A path ending in a separator has an empty
    // name and extension.
    const Case cases[] = {
        { P("Presets/Hall.qwp"), P("Presets/"), "Hall", ".qwp" },
        { "Hall.qwp", "", "Hall", ".qwp" },
        { P("a.b/c"), P("a.b/"), "c", "" },
        { P("a/b.tar.gz"), P("a/"), "b.tar", ".gz" },
        { P("a/"), P("a/"), "", "" },
        { "", "", "", "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(fileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(extensionOf(c.path), c.extension) << c.path;
    }
    // joinPath adds a separator only when the folder lacks one, and returns the name alone for an
    // empty folder.
    EXPECT_EQ(joinPath(P("a/"), "b"), P("a/b"));
    EXPECT_EQ(joinPath("a", "b"), P("a/b"));
    EXPECT_EQ(joinPath("", "b"), "b");
}

TEST(Paths, DoubleResolutionName)
{
    EXPECT_EQ(doubleResolutionName("IconUndo.png"), "IconUndo_2x.png");
    EXPECT_EQ(doubleResolutionName("IconUndo"), "IconUndo_2x");
    EXPECT_EQ(doubleResolutionName("a.b.png"), "a.b_2x.png");
}

TEST(Paths, EnsureFolderCreatesMissingParentsFirst)
{
    TestFolder root("ensure");
    const std::string deep = root.path() + P("one/two");
    // The parent must be missing before the call, so the later check proves that one ensureFolder
    // call made both levels.
    EXPECT_FALSE(folderExists(root.path() + "one"));
    EXPECT_TRUE(ensureFolder(deep + kPathSeparator)); // a trailing separator is accepted
    EXPECT_TRUE(folderExists(root.path() + "one"));
    EXPECT_TRUE(folderExists(deep));
    EXPECT_TRUE(ensureFolder(deep)); // already there
}

TEST(Paths, EnsureFolderWithoutSeparatorThatDoesNotExistFails)
{
    const std::string name = "verro-no-such-folder-at-all";
    EXPECT_FALSE(ensureFolder(name));
    EXPECT_FALSE(folderExists(name));
}

TEST(Paths, EnsureFolderFailsBelowAFile)
{
    TestFolder root("ensure-file");
    std::string file = root.writeFile("plain");
    // A plain file in the path makes the creation of anything below it fail.
    EXPECT_FALSE(ensureFolder(file + P("/sub")));
}

TEST(Paths, OpenFileStreamAllowsOtherReadersAndWritersAndFailsCleanly)
{
    TestFolder root("stream");
    const std::string path = root.path() + "Caf\xC3\xA9 \xE2\x99\xAB.bin"; // non-ASCII name
    auto writer = openFileStream(path, std::ios::out | std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(writer->good());
    *writer << "abc";
    // The flush puts the bytes into the file before the second stream reads them.
    writer->flush();
    auto reader = openFileStream(path, std::ios::in | std::ios::binary); // while the writer is open
    ASSERT_TRUE(reader->good());
    std::string text;
    *reader >> text;
    EXPECT_EQ(text, "abc");
    EXPECT_TRUE(fileExists(path));

    auto missing = openFileStream(root.path() + P("no/such/file"), std::ios::in | std::ios::binary);
    // A failed open still returns a stream object; the failure shows only in its fail state.
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->fail());
}

} // namespace
