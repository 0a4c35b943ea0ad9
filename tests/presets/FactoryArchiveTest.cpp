// The factory archive: the embedded library with all its presets, extraction with and without
// overwrite, and archives that are damaged or try to write outside their destination.

#include "PresetTestSupport.h"

#include "presets/CustomPresetLoader.h"
#include "presets/FactoryArchive.h"
#include "presets/FactoryInstall.h"
#include "presets/PresetManager.h"
#include "support/ResourceService.h"
#include "support/SettingSerializer.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <sstream>
#include <utility>

using namespace presets;
using namespace presettest;
using namespace support;

namespace {

// Builds archives record by record, including records no sound builder would write.
class ArchiveBuilder
{
public:
    ArchiveBuilder()
        : data_(53, '\0')
    {
        data_.replace(0, 8, "FS/ISB/3");
    }

    void folder(const std::string& name) { open_.push_back(record(name, 0, -1)); }
    void end()
    {
        data_ += raw(std::string(), 0, -1);
        const size_t start = open_.back();
        open_.pop_back();
        const auto length = static_cast<int32_t>(data_.size() - (start + 76));
        std::string field;
        appendInt32(field, length);
        data_.replace(start + 68, 4, field);
    }
    void file(const std::string& name, const std::string& content)
    {
        uLongf size = compressBound(static_cast<uLong>(content.size()));
        std::string packed(size, '\0');
        compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(content.data()),
            static_cast<uLong>(content.size()));
        packed.resize(size);
        record(name, static_cast<int32_t>(packed.size()), static_cast<int32_t>(content.size()));
        data_ += packed;
    }
    // A file record whose declared sizes do not match its data.
    void rawFile(const std::string& name, const std::string& bytes, int32_t length, int32_t size)
    {
        record(name, length, size);
        data_ += bytes;
    }
    std::string finish()
    {
        data_ += raw(std::string(), 0, -1);
        return data_;
    }

private:
    static std::string raw(const std::string& name, int32_t length, int32_t size)
    {
        std::string r(76, '\0');
        r[0] = static_cast<char>(name.size());
        r.replace(1, name.size(), name);
        std::string fields;
        appendInt32(fields, length);
        appendInt32(fields, size);
        r.replace(68, 8, fields);
        return r;
    }
    size_t record(const std::string& name, int32_t length, int32_t size)
    {
        const size_t at = data_.size();
        data_ += raw(name, length, size);
        return at;
    }
    std::string data_;
    std::vector<size_t> open_;
};

bool extract(const std::string& archive, const std::string& section, const std::string& destination, bool overwrite)
{
    std::istringstream in(archive);
    FactoryArchive extractor(in, overwrite);
    return extractor.extractSection(section, destination);
}

TEST(FactoryArchiveTest, EmbeddedLibraryInstallsEveryPresetOnce)
{
    ScratchFolder folder;
    const std::string root = folder.path("Documents/Drovanell/Presets/Verro");
    ASSERT_TRUE(FactoryArchive::extractResourceSection("FactoryPresets", root, false));

    PresetManager manager(root, ".qwp");
    ASSERT_EQ(manager.allPresets().size(), 163u);
    std::vector<std::string> folders;
    for (const auto& sub : manager.subfolders())
        folders.push_back(sub->name() + ":" + std::to_string(sub->items().size()));
    EXPECT_EQ(folders,
        (std::vector<std::string> {
            "Ambience:29", "Small:28", "Medium:37", "Large:40", "Very Large:14", "Tempo Synced:13" }));
    for (const char* name :
        { "Basic", "Default Setting", "Drum Slap", "Vocal Slap", "Bathroom", "Car", "Studio A", "Tight Small Room",
            "Medium Hall 1", "Snare Plate", "Gold Plate", "Large Chamber", "Cathedral 1", "Long Plate" })
        EXPECT_NE(manager.findByName(name), nullptr) << name;

    // Every file is a 352-byte preset of version 4 that loads without error.
    TestPlugin plugin;
    for (const PresetItem* item : manager.allPresets()) {
        const std::string bytes = readBytes(item->path());
        ASSERT_EQ(bytes.size(), 352u) << item->name();
        std::istringstream in(bytes);
        CustomPresetLoader loader(&plugin, plugin.parameters(), "QWvo", 4);
        EXPECT_TRUE(loader.load(in, 4, "QWvo").ok()) << item->name();
    }

    // A second install without overwrite writes nothing and still succeeds; user changes survive.
    const std::string defaultPath = manager.findByName("Default Setting")->path();
    const std::string factoryDefault = readBytes(defaultPath);
    writeBytes(defaultPath, "mine");
    writeBytes(root + "/Mine.qwp", "user");
    EXPECT_TRUE(FactoryArchive::extractResourceSection("FactoryPresets", root, false));
    EXPECT_EQ(readBytes(defaultPath), "mine");

    // Restore with overwrite brings the factory file back and leaves other user presets alone.
    EXPECT_TRUE(FactoryArchive::extractResourceSection("FactoryPresets", root, true));
    EXPECT_EQ(readBytes(defaultPath), factoryDefault);
    EXPECT_EQ(readBytes(root + "/Mine.qwp"), "user");

    // The application-data section exists and is empty.
    EXPECT_TRUE(FactoryArchive::extractResourceSection("ApplicationData", folder.path("Data"), false));
    EXPECT_TRUE(std::filesystem::is_directory(folder.path("Data")));
}

// The start-up rule: an empty library gets the factory content; the "Default Setting" an earlier
// version installed (a voiced hall), found unchanged, is replaced by this version's, which holds the
// parameters' defaults; a "Default Setting" the user saved stays, and nothing else is written.
TEST(FactoryInstallTest, EmptyLibrariesAndUnchangedEarlierFilesGetThisVersionsContent)
{
    ScratchFolder folder;
    const std::string root = folder.path("Presets"), data = folder.path("Data");
    const std::string key = SettingSerializer::productKey("Verro", 1);
    EXPECT_FALSE(FactoryInstall::atStartUp(key, "1.2.0", root, data, false)); // not empty: nothing
    EXPECT_FALSE(std::filesystem::exists(root));
    EXPECT_TRUE(FactoryInstall::atStartUp(key, "1.2.0", root, data, true));
    const std::string defaultPath = root + "/Default Setting.qwp";
    const std::string factory = readBytes(defaultPath);
    ASSERT_EQ(factory.size(), 352u);

    // The earlier file: the same preset with the hall's three EQ bands set.
    std::string earlier = factory;
    const auto setValue = [](std::string& preset, int index, float value) {
        std::memcpy(&preset[12 + 4 * static_cast<size_t>(index)], &value, sizeof value);
    };
    const std::pair<int, float> hall[] = { { 8, 1.0f }, { 9, 7.965784072875977f }, { 10, 0.32192808389663696f },
        { 12, 1.0f }, { 13, 1.0f }, { 14, 12.287712097167969f }, { 15, -0.7369655966758728f }, { 17, 2.0f },
        { 38, 1.0f }, { 39, 5.906890392303467f }, { 42, 2.0f } };
    for (const auto& [index, value] : hall)
        setValue(earlier, index, value);
    ASSERT_EQ(FactoryInstall::crc32Of(earlier), 0xfdbdec57ul);
    writeBytes(defaultPath, earlier);
    EXPECT_TRUE(FactoryInstall::atStartUp(key, "1.2.0", root, data, false));
    EXPECT_EQ(readBytes(defaultPath), factory);

    // The user's own default: one value differs from the earlier file.
    std::string mine = earlier;
    setValue(mine, 6, 45.0f);
    writeBytes(defaultPath, mine);
    std::filesystem::remove(root + "/Basic.qwp"); // a factory preset the user deleted stays deleted
    EXPECT_FALSE(FactoryInstall::atStartUp(key, "1.2.0", root, data, false));
    EXPECT_EQ(readBytes(defaultPath), mine);
    EXPECT_FALSE(std::filesystem::exists(root + "/Basic.qwp"));
}

TEST(FactoryArchiveTest, RefusesBadMagicMissingSectionsAndFileRecords)
{
    ScratchFolder folder;
    ArchiveBuilder builder;
    builder.file("Presets", "not a folder");
    builder.folder("Presets");
    builder.file("a.qwp", "inside");
    builder.end();
    const std::string archive = builder.finish();

    std::string badMagic = archive;
    badMagic[7] = '4';
    EXPECT_FALSE(extract(badMagic, "Presets", folder.path("bad"), false));
    EXPECT_FALSE(std::filesystem::exists(folder.path("bad")));
    EXPECT_FALSE(extract(archive, "Missing", folder.path("missing"), false));
    EXPECT_FALSE(extract(archive.substr(0, 20), "Presets", folder.path("short"), false));

    // The file record named like the section is skipped; the folder record is extracted.
    EXPECT_TRUE(extract(archive, "Presets", folder.path("ok"), false));
    EXPECT_EQ(readBytes(folder.path("ok/a.qwp")), "inside");
}

TEST(FactoryArchiveTest, EntryNamesNeverLeaveTheDestination)
{
    ScratchFolder folder;
    const std::vector<std::string> hostile = { "..", ".", "../escape.qwp", "/abs.qwp", "C:evil.qwp", "a\\b.qwp",
        "sub/dir.qwp", std::string("nul\0x", 5), "dots...", "space " };
    for (const std::string& name : hostile)
        EXPECT_FALSE(FactoryArchive::isSafeEntryName(name)) << name;
    EXPECT_TRUE(FactoryArchive::isSafeEntryName("Medium Hall 1.qwp"));

    ArchiveBuilder builder;
    builder.folder("Presets");
    builder.file("../escape.qwp", "out");
    builder.folder("..");
    builder.file("up.qwp", "out");
    builder.end();
    builder.file("good.qwp", "in");
    builder.end();
    const std::string destination = folder.path("dest/inner");
    EXPECT_FALSE(extract(builder.finish(), "Presets", destination, false));
    EXPECT_EQ(readBytes(folder.path("dest/inner/good.qwp")), "in"); // the others are still written
    EXPECT_FALSE(std::filesystem::exists(folder.path("dest/escape.qwp")));
    EXPECT_FALSE(std::filesystem::exists(folder.path("dest/up.qwp")));
}

TEST(FactoryArchiveTest, DamagedEntriesFailAloneAndNeverTruncateAFile)
{
    ScratchFolder folder;
    uLongf size = compressBound(4);
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>("data"), 4);
    packed.resize(size);

    ArchiveBuilder builder;
    builder.folder("Presets");
    builder.rawFile("short.qwp", packed, static_cast<int32_t>(packed.size()), 8); // inflates to less
    builder.rawFile("garbage.qwp", "0123456789", 10, 4); // not zlib
    builder.rawFile("huge.qwp", packed, static_cast<int32_t>(packed.size()), 0x7fffffff); // absurd size
    builder.file("fine.qwp", "fine");
    builder.end();
    const std::string archive = builder.finish();

    const std::string destination = folder.path("d");
    writeBytes(folder.path("d/short.qwp"), "precious");
    EXPECT_FALSE(extract(archive, "Presets", destination, true));
    EXPECT_EQ(readBytes(folder.path("d/short.qwp")), "precious");
    EXPECT_EQ(readBytes(folder.path("d/fine.qwp")), "fine");

    // A folder length beyond the archive stops at once.
    std::string lying = archive;
    lying[53 + 68 + 3] = 0x7f;
    EXPECT_FALSE(extract(lying, "Presets", folder.path("e"), false));

    // Every prefix of the archive is handled without a crash.
    for (size_t cut = 0; cut < archive.size(); cut += 7)
        extract(archive.substr(0, cut), "Presets", folder.path("cut"), true);
}

TEST(FactoryArchiveTest, UnwritableDestinationReportsFailure)
{
    ScratchFolder folder;
    // A file where the destination folder should be: nothing can be created below it.
    writeBytes(folder.path("blocked"), "a file");
    EXPECT_FALSE(FactoryArchive::extractResourceSection("FactoryPresets", folder.path("blocked/Verro"), true));
}

} // namespace
