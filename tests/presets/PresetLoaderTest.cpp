// Preset files: binary and text loads, the version maps of earlier versions, the refusal messages,
// full and partial saves, metadata and the paste header check.

#include "PresetTestSupport.h"

#include "presets/CustomPresetLoader.h"
#include "presets/PresetFile.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace params;
using namespace presets;
using namespace presettest;

namespace {

// Parameter count of version 4 files; a full binary save is 12 + 85 × 4 = 352 bytes.
constexpr int kCount = 85;

class PresetLoaderTest : public ::testing::Test
{
protected:
    // Both helpers build a fresh loader for signature QWvo, version 4, for each call, so no state
    // carries over between loads.
    ErrorResult loadBytes(const std::string& bytes)
    {
        std::istringstream in(bytes);
        CustomPresetLoader loader(&plugin, plugin.parameters(), "QWvo", 4);
        return loader.load(in, -1, "");
    }
    // Opens the file in binary mode so no byte is translated before the loader sees it.
    ErrorResult loadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        CustomPresetLoader loader(&plugin, plugin.parameters(), "QWvo", 4);
        return loader.load(in, -1, "");
    }
    std::vector<float> distinctValues(int count) const
    {
        // Every value inside its parameter's range and different from the default.
        std::vector<float> values;
        for (int i = 0; i < count; ++i)
            values.push_back(plugin.nonDefault(i));
        return values;
    }

    // Receives the loaded values and custom values and counts begin and end calls and changes,
    // which the tests read back.
    TestPlugin plugin;
    ScratchFolder folder;
};

TEST_F(PresetLoaderTest, BinaryFullSaveLoadsBackEveryValue)
{
    const std::vector<float> values = distinctValues(kCount);
    for (int i = 0; i < kCount; ++i)
        plugin.set(i, values[static_cast<size_t>(i)]);
    const std::string path = folder.path("a.qwp");
    // Saves all parameters with the plugin as source of the custom values.
    ASSERT_TRUE(PresetFile::save(plugin.parameters(), &plugin, path, "QWvo", 4).ok());
    // A 12-byte header and 85 four-byte floats: 12 + 340 = 352.
    EXPECT_EQ(readBytes(path).size(), 352u);
    EXPECT_EQ(readBytes(path), binaryPreset("QWvo", 4, values));

    // Resetting to defaults means the load has to restore every value itself.
    for (int i = 0; i < kCount; ++i)
        plugin.set(i, plugin.defaultOf(i));
    const ErrorResult result = loadFile(path);
    EXPECT_TRUE(result.ok()) << result.message;
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(plugin.value(i), values[static_cast<size_t>(i)]) << i;
    // The whole load is wrapped in exactly one begin and one end call.
    EXPECT_EQ(plugin.begins, 1);
    EXPECT_EQ(plugin.ends, 1);
}

TEST_F(PresetLoaderTest, RefusedFilesGiveTheirMessagesAndChangeNothing)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        { "empty file", "", "Incorrect file permissions or corrupt preset file." },
        { "other product", binaryPreset("QWxy", 2, { 1, 2 }),
            "Unknown preset signature (likely intended for another Drovanell plug-in): QWxy" },
        { "version 5", binaryPreset("QWvo", 5, distinctValues(kCount)), "Preset version not supported: 5" },
        { "version 0", binaryPreset("QWvo", 0, distinctValues(kCount)), "Preset version not supported: 0" },
    };
    for (const Case& c : cases) {
        // Resetting the counter lets each case check that its own refused load changed nothing.
        plugin.changes = 0;
        const ErrorResult result = loadBytes(c.bytes);
        EXPECT_EQ(result.code, -1) << c.what;
        EXPECT_EQ(result.message, c.message) << c.what;
        EXPECT_EQ(plugin.changes, 0) << c.what;
    }
}

TEST_F(PresetLoaderTest, ShortAndLongFilesAndDamagedValues)
{
    // Fewer values: the rest go to their defaults.
    for (int i = 0; i < kCount; ++i)
        plugin.set(i, plugin.nonDefault(i));
    // Two values fill parameters 0 and 1; parameters 2 to 84 go back to their defaults instead of
    // keeping the values set above.
    EXPECT_TRUE(loadBytes(binaryPreset("QWvo", 4, { 0.25f, 0.5f })).ok());
    EXPECT_FLOAT_EQ(plugin.value(0), 0.25f);
    for (int i = 2; i < kCount; ++i)
        EXPECT_EQ(plugin.value(i), plugin.defaultOf(i)) << i;

    // More values: the surplus is skipped and the custom values after it are still found.
    std::vector<float> values = distinctValues(kCount);
    // Two values beyond the 85 parameters, which the loader must skip.
    values.push_back(123.0f);
    values.push_back(456.0f);
    std::string bytes = binaryPreset("QWvo", 4, values);
    // The custom block follows the values: the "CuSV" tag, two int32 fields, then the key AUTHOR
    // and the value Ann, each preceded by its length (6 and 3).
    bytes += "CuSV";
    appendInt32(bytes, 1);
    appendInt32(bytes, 1);
    appendInt32(bytes, 6);
    bytes += "AUTHOR";
    appendInt32(bytes, 3);
    bytes += "Ann";
    EXPECT_TRUE(loadBytes(bytes).ok());
    // The last parameter gets its own value; the surplus 123 and 456 go nowhere.
    EXPECT_EQ(plugin.value(kCount - 1), values[kCount - 1]);
    EXPECT_EQ(plugin.custom["AUTHOR"], "Ann");

    // A count that claims more values than the file holds: what was read stays, the error is reported.
    std::string truncated = binaryPreset("QWvo", 4, { 0.75f, 0.5f });
    // The test treats the four bytes at offset 8 as the value count and overwrites it while only
    // two floats follow.
    truncated.replace(8, 4, std::string("\x55\x00\x00\x00", 4));
    const ErrorResult damaged = loadBytes(truncated);
    EXPECT_EQ(damaged.message, "Invalid file format.");
    // Parameter 0, read before the data ran out, keeps its loaded value.
    EXPECT_FLOAT_EQ(plugin.value(0), 0.75f);

    // A hostile count is bounded by the bytes that remain, not trusted.
    std::string hostile = binaryPreset("QWvo", 4, {});
    // No values follow the header, yet the load reports a format error instead of reading on.
    hostile.replace(8, 4, std::string("\xff\xff\xff\x7f", 4));
    EXPECT_EQ(loadBytes(hostile).message, "Invalid file format.");
}

TEST_F(PresetLoaderTest, VersionOneFileMovesValuesThroughThePresetMap)
{
    // Version 1 lacked current parameters 7, 75, 76, 82 and 83; the others closed up around the gaps.
    const int missing[] = { 7, 75, 76, 82, 83 };
    // currentOf[j] is the current index of the j-th value in a version 1 file: 0 to 84 without the
    // five missing ones, 85 − 5 = 80 entries.
    std::vector<int> currentOf;
    for (int i = 0; i < kCount; ++i)
        if (std::find(std::begin(missing), std::end(missing), i) == std::end(missing))
            currentOf.push_back(i);
    ASSERT_EQ(currentOf.size(), 80u);
    std::vector<float> old;
    for (int index : currentOf)
        old.push_back(plugin.nonDefault(index));
    // Setting the missing parameters away from their defaults shows that the load resets them.
    for (int index : missing)
        plugin.set(index, plugin.nonDefault(index));

    const ErrorResult result = loadBytes(binaryPreset("QWvo", 1, old));
    ASSERT_TRUE(result.ok()) << result.message;
    // For example old[7] lands in parameter 8, since 7 did not exist in version 1.
    for (size_t j = 0; j < currentOf.size(); ++j)
        EXPECT_EQ(plugin.value(currentOf[j]), old[j]) << currentOf[j];
    for (int index : missing)
        EXPECT_EQ(plugin.value(index), plugin.defaultOf(index)) << index;

    // The other earlier versions load too.
    EXPECT_TRUE(loadBytes(binaryPreset("QWvo", 2, std::vector<float>(81, 0.0f))).ok());
    EXPECT_TRUE(loadBytes(binaryPreset("QWvo", 3, std::vector<float>(82, 0.0f))).ok());
}

TEST_F(PresetLoaderTest, TextPresetIsRecognisedAndLoadedByName)
{
    // A custom value and parameter 1 are set beforehand to show that the load clears and resets
    // them.
    plugin.custom = { { "OLD", "x" } };
    plugin.set(1, 0.5f);
    // Text layout: a [Preset] section with Signature and Version, then optional Name in quotes,
    // Modified, Author and Tags; the [Parameters] section sets values by parameter name, names
    // that may contain spaces.
    const std::string text = "[Preset]\n"
                             "Signature=QWvo\n"
                             "Version=4\n"
                             "Name=\"Warm Hall\"\n"
                             "Modified=0\n"
                             "Author=Ann\n"
                             "Tags=hall,warm\n"
                             "\n"
                             "[Parameters]\n"
                             "Space=0.75\n"
                             "Mix=not a number\n"
                             "Decay EQ Band 2 Rate=-0.5\n";
    const ErrorResult result = loadBytes(text);
    EXPECT_TRUE(result.ok()) << result.message;
    EXPECT_FLOAT_EQ(plugin.value(0), 0.75f);
    // "not a number" does not parse, and Mix is set to 0.
    EXPECT_FLOAT_EQ(plugin.value(6), 0.0f); // not entirely a number loads as 0
    EXPECT_EQ(plugin.value(1), plugin.defaultOf(1)); // not listed: default
    EXPECT_FLOAT_EQ(plugin.value(VeroParameters::decayEQIndex(1, 2)), -0.5f);
    // Without a Settings section the custom values are cleared, then the header's metadata is kept.
    EXPECT_EQ(plugin.custom, (CustomValueMap { { "AUTHOR", "Ann" }, { "TAGS", "hall,warm" } }));
    EXPECT_EQ(plugin.presetName, "Warm Hall");
    EXPECT_FALSE(plugin.presetModified);
}

TEST_F(PresetLoaderTest, TextPresetErrors)
{
    // Wobble is unknown: the error is returned, yet the lines before and after it are still
    // applied.
    const std::string unknown = "[Preset]\nSignature=QWvo\nVersion=4\n[Parameters]\nSpace=0.25\nWobble=3\nMix=12\n";
    ErrorResult result = loadBytes(unknown);
    EXPECT_EQ(result.message, "Unknown parameter: Wobble");
    EXPECT_FLOAT_EQ(plugin.value(0), 0.25f); // the load went on
    EXPECT_FLOAT_EQ(plugin.value(6), 12.0f);

    // A section name other than [Preset] is refused as a bad header.
    EXPECT_EQ(loadBytes("[Presets]\nSignature=QWvo\n").message, "Invalid preset header.");
    EXPECT_EQ(loadBytes("[Preset]\nSignature=QWab\nVersion=4\n").message,
        "Unknown preset signature (likely intended for another Drovanell plug-in): QWab");
    EXPECT_EQ(loadBytes("[Preset]\nSignature=QWvo\nVersion=9\n").message, "Preset version not supported: 9");
    // A parameter line without '=' is a format error.
    EXPECT_EQ(
        loadBytes("[Preset]\nSignature=QWvo\nVersion=4\n[Parameters]\nSpace 0.5\n").message, "Invalid file format.");
}

TEST_F(PresetLoaderTest, TextCopyLoadsBackAndPassesTheHeaderCheck)
{
    for (int i = 0; i < kCount; ++i)
        plugin.set(i, plugin.nonDefault(i));
    // Custom values include a mixed-case key and a value with a space to check that both survive
    // the text copy.
    plugin.custom = { { "AUTHOR", "Ann" }, { "Colour", "blue green" } };
    plugin.presetName = "Copied";
    std::stringstream text;
    ASSERT_TRUE(PresetFile::writeText(text, plugin.parameters(), &plugin, "", "QWvo", 4, true));

    std::istringstream check(text.str());
    // checkHeader accepts the text with the matching signature and refuses another signature and
    // binary data.
    EXPECT_TRUE(PresetFile::checkHeader(check, "", "QWvo"));
    std::istringstream other(text.str());
    EXPECT_FALSE(PresetFile::checkHeader(other, "", "QWxx"));
    std::istringstream binary(binaryPreset("QWvo", 4, {}));
    EXPECT_FALSE(PresetFile::checkHeader(binary, "", "QWvo"));

    TestPlugin target;
    std::istringstream in(text.str());
    // Loading the copy into a fresh plugin must reproduce every value, the custom map and the
    // preset name.
    CustomPresetLoader loader(&target, target.parameters(), "QWvo", 4);
    const ErrorResult result = loader.load(in, -1, "");
    EXPECT_TRUE(result.ok()) << result.message;
    for (int i = 0; i < kCount; ++i)
        EXPECT_FLOAT_EQ(target.value(i), plugin.value(i)) << i;
    EXPECT_EQ(target.custom, plugin.custom);
    EXPECT_EQ(target.presetName, "Copied");
}

TEST_F(PresetLoaderTest, PartialSaveRewritesOnlyItsRange)
{
    const std::string path = folder.path("p.qwp");
    // A baseline file with every parameter at its default, saved without a plugin.
    ASSERT_TRUE(PresetFile::save(plugin.parameters(), nullptr, path, "QWvo", 4).ok());
    const std::string before = readBytes(path);
    for (int i = 0; i < kCount; ++i)
        plugin.set(i, plugin.nonDefault(i));
    // The trailing arguments 5 and 2 rewrite the two values starting at parameter 5, in place; the
    // file size stays the same.
    ASSERT_TRUE(PresetFile::save(plugin.parameters(), nullptr, path, "QWvo", 4, 5, 2).ok());
    const std::string after = readBytes(path);
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < kCount; ++i) {
        // Value i lies at offset 12 + 4 × i, so parameter 5 is at 32 and parameter 6 at 36.
        const size_t at = 12 + 4 * static_cast<size_t>(i);
        const bool changed = after.compare(at, 4, before, at, 4) != 0;
        EXPECT_EQ(changed, i == 5 || i == 6) << i;
    }

    // Another version in the file: nothing is written.
    const std::string v3 = binaryPreset("QWvo", 3, std::vector<float>(82, 0.0f));
    writeBytes(path, v3);
    // The file holds version 3, so the partial save refuses and leaves every byte as it was.
    EXPECT_TRUE(PresetFile::save(plugin.parameters(), nullptr, path, "QWvo", 4, 0, 1).failed());
    EXPECT_EQ(readBytes(path), v3);

    // A missing file gets a full save.
    const std::string fresh = folder.path("fresh.qwp");
    // A partial save of a missing file writes all 85 values, 352 bytes.
    ASSERT_TRUE(PresetFile::save(plugin.parameters(), nullptr, fresh, "QWvo", 4, 5, 1).ok());
    EXPECT_EQ(readBytes(fresh).size(), 352u);
}

TEST_F(PresetLoaderTest, FailedSaveLeavesTheUsersFileWhole)
{
    const std::string path = folder.path("keep.qwp");
    const std::string original = binaryPreset("QWvo", 4, distinctValues(kCount));
    writeBytes(path, original);
    // The temporary file cannot be created (a folder has its name): the save fails before touching
    // the preset.
    std::filesystem::create_directories(path + ".saving");
    // A folder at path + ".saving" blocks the temporary file's name, so the save fails.
    EXPECT_TRUE(PresetFile::save(plugin.parameters(), nullptr, path, "QWvo", 4).failed());
    EXPECT_EQ(readBytes(path), original);
}

TEST_F(PresetLoaderTest, MetadataIsWrittenInPlaceAndReadBack)
{
    const std::string path = folder.path("m.qwp");
    const std::string original = binaryPreset("QWvo", 4, distinctValues(kCount));
    writeBytes(path, original);
    PresetMetadata metadata { "Ann", "A warm hall", { "hall", "warm" } };
    ASSERT_TRUE(PresetFile::writeMetadata(path, metadata));
    const std::string written = readBytes(path);
    // The metadata is appended after the values, leaving the bytes before it unchanged.
    EXPECT_EQ(written.substr(0, original.size()), original); // values byte for byte
    EXPECT_EQ(written.substr(original.size(), 4), "CuSV");

    // Replacing it again keeps one block.
    metadata.author = "Bo";
    // A second write replaces the block instead of adding one, so both readMetadata and a load see
    // the new author.
    ASSERT_TRUE(PresetFile::writeMetadata(path, metadata));
    PresetMetadata read;
    ASSERT_TRUE(PresetFile::readMetadata(path, read));
    EXPECT_EQ(read.author, "Bo");
    EXPECT_EQ(read.description, "A warm hall");
    EXPECT_EQ(read.tags, (std::vector<std::string> { "hall", "warm" }));
    EXPECT_TRUE(loadFile(path).ok());
    // A load puts the author into the plugin's custom values under AUTHOR.
    EXPECT_EQ(plugin.custom["AUTHOR"], "Bo");

    // A count above 10000 leaves the file untouched.
    std::string huge = binaryPreset("QWvo", 4, {});
    // The value count at offset 8 is set above the limit, with no values after it.
    huge.replace(8, 4, std::string("\x11\x27\x00\x00", 4));
    writeBytes(path, huge);
    EXPECT_FALSE(PresetFile::writeMetadata(path, metadata));
    EXPECT_EQ(readBytes(path), huge);

    // Text presets: the header lines are replaced, everything else is kept.
    const std::string textPath = folder.path("t.qwp");
    // A text preset with an Author line; writeMetadata rewrites the header lines and keeps the
    // [Parameters] section.
    writeBytes(textPath, "[Preset]\nSignature=QWvo\nVersion=4\nAuthor=Old\n\n[Parameters]\nSpace=0.5\n");
    ASSERT_TRUE(PresetFile::writeMetadata(textPath, metadata));
    PresetMetadata textRead;
    ASSERT_TRUE(PresetFile::readMetadata(textPath, textRead));
    EXPECT_EQ(textRead.author, "Bo");
    EXPECT_EQ(textRead.tags.size(), 2u);
    EXPECT_TRUE(loadFile(textPath).ok());
    // The parameter value survives the metadata rewrite.
    EXPECT_FLOAT_EQ(plugin.value(0), 0.5f);
}

} // namespace
