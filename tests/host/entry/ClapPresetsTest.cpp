// Presets through the built plug-in file, as hosts use them: a preset browser indexes the preset
// folder with the preset-discovery factory, a host loads one of the presets it found through the
// preset-load extension, and a MIDI program change sent inside process loads a preset by number
// once the host has run the plug-in's main-thread callback.
//
// The first instance of a user installs the factory library into the preset folder; the readable
// library in the repository says which presets, folders and values to expect. Program changes are
// a setting: the program turns it on in the settings store before the plug-in file is loaded and
// puts the old value back at the end.

#include "PluginInstanceFixture.h"
#include "PresetIndexer.h"

#include "support/SettingSerializer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

using namespace support;

namespace {

using plugin_file::PluginInstanceTest;

// --- The readable factory library

struct FactoryPreset
{
    std::string folder; // empty at the top of the library
    std::string name;
    std::vector<std::pair<std::string, std::string>> values; // parameter name, text as the editor shows it
};

std::string factoryLibraryPath()
{
#if defined(_WIN32)
    return VERRO_FACTORY_LIBRARY_RELATIVE_PATH;
#else
    return VERRO_FACTORY_LIBRARY_PATH;
#endif
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Every section of every file: "FactoryPresets.txt" holds the top of the library, each other file
// one folder named after it.
std::vector<FactoryPreset> factoryLibrary()
{
    std::vector<FactoryPreset> presets;
    const std::filesystem::path root(factoryLibraryPath());
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(root))
        if (entry.path().extension() == ".txt")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string stem = file.stem().string();
        const std::string folder = stem == "FactoryPresets" ? std::string() : stem;
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            line = trimmed(line);
            if (line.empty() || line[0] == ';')
                continue;
            if (line.front() == '[' && line.back() == ']') {
                presets.push_back({ folder, line.substr(1, line.size() - 2), {} });
                continue;
            }
            const auto equals = line.find('=');
            if (equals != std::string::npos && !presets.empty())
                presets.back().values.emplace_back(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
        }
    }
    return presets;
}

const FactoryPreset* findFactory(const std::vector<FactoryPreset>& library, const std::string& name)
{
    for (const FactoryPreset& preset : library)
        if (preset.name == name)
            return &preset;
    return nullptr;
}

// --- Settings

// Program changes on for the whole program, the stored value restored afterwards.
class ProgramChangeSetting : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (auto reader = SettingSerializer::createReader(key()))
            previous_ = reader->boolValue(kName, false, false);
        if (auto writer = SettingSerializer::createWriter(key()))
            writer->boolValue(kName, true, false);
    }
    void TearDown() override
    {
        if (auto writer = SettingSerializer::createWriter(key()))
            writer->boolValue(kName, previous_, false);
    }

private:
    static std::string key() { return SettingSerializer::productKey("Verro", 1); }
    static constexpr const char* kName = "EnableMIDIProgramChanges";
    bool previous_ = false;
};

const auto registered = ::testing::AddGlobalTestEnvironment(new ProgramChangeSetting);

// --- Helpers on the built plug-in

std::string lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// The preset file relative to the location, with "/" between its parts; empty when it lies elsewhere.
std::string relativeFile(const std::string& file, const std::string& location)
{
    if (file.compare(0, location.size(), location) != 0)
        return {};
    std::string relative = file.substr(location.size());
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    return relative.substr(std::min(relative.find_first_not_of('/'), relative.size()));
}

// Checks that every value the readable library sets for `preset` is in effect in `plugin`, each text
// converted by the plug-in's own text_to_value. Mix is left as it was while Lock Mix is on.
void expectPresetValues(tinyhost::PluginInstance& plugin, const FactoryPreset& preset, double mixBefore)
{
    const std::optional<clap_id> lockMix = plugin.findParameter("Lock Mix");
    ASSERT_TRUE(lockMix.has_value());
    const bool mixLocked = plugin.value(*lockMix).value_or(0) >= 0.5;
    ASSERT_FALSE(preset.values.empty());
    for (const auto& [name, text] : preset.values) {
        SCOPED_TRACE(preset.name + ": " + name + " = " + text);
        const std::optional<clap_id> id = plugin.findParameter(name);
        ASSERT_TRUE(id.has_value());
        const std::optional<double> expected = plugin.textToValue(*id, text);
        ASSERT_TRUE(expected.has_value());
        const double actual = plugin.value(*id).value_or(NAN);
        const double wanted = name == "Mix" && mixLocked ? mixBefore : *expected;
        EXPECT_NEAR(actual, wanted, 1e-3 * std::max(1.0, std::fabs(wanted)));
    }
}

std::vector<tinyhost::IndexedPreset> indexPresets(
    const tinyhost::ClapLibrary& library, tinyhost::PresetIndexer& indexer)
{
    std::string error;
    EXPECT_TRUE(indexer.open(library, error)) << error;
    return indexer.indexAll();
}

const tinyhost::IndexedPreset* findIndexed(const std::vector<tinyhost::IndexedPreset>& presets, const std::string& name)
{
    for (const auto& preset : presets)
        if (preset.name == name)
            return &preset;
    return nullptr;
}

// --- Tests

// A user who never created an instance: a host that indexes presets at start-up finds the whole
// factory library at its first scan. Natively the user is a new HOME; under Wine (one shared prefix,
// tests run one at a time) the user's preset folder setting points to a new, empty folder.
TEST(PresetDiscovery, AFreshUserFindsTheFactoryPresetsAtTheFirstScan)
{
    namespace fs = std::filesystem;
    const fs::path fresh = fs::temp_directory_path() / ("verro-fresh-user-" + std::to_string(std::rand()));
    fs::remove_all(fresh);
#if defined(_WIN32)
    fs::create_directories(fresh / "Presets");
    const std::string key = SettingSerializer::productKey("Verro", 1);
    std::string previous;
    if (auto reader = SettingSerializer::createReader(key))
        previous = reader->stringValue("PresetFolder", std::string(), std::string());
    if (auto writer = SettingSerializer::createWriter(key))
        writer->stringValue("PresetFolder", (fresh / "Presets").string(), std::string());
    const fs::path expectedFolder = fresh / "Presets";
#else
    const char* names[] = { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR" };
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names)
        saved.push_back(std::getenv(name) != nullptr ? std::optional<std::string>(std::getenv(name)) : std::nullopt);
    setenv("HOME", fresh.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    const fs::path expectedFolder = fresh / "Documents" / "Drovanell" / "Presets" / "Verro";
#endif
    {
        auto library = plugin_file::load();
        ASSERT_NE(library, nullptr);
        tinyhost::PresetIndexer indexer;
        const std::vector<tinyhost::IndexedPreset> presets = indexPresets(*library, indexer);
        ASSERT_EQ(indexer.locations().size(), 1u);
        EXPECT_TRUE(fs::equivalent(fs::path(indexer.locations()[0].location), expectedFolder))
            << indexer.locations()[0].location;
        EXPECT_EQ(presets.size(), 163u);
        EXPECT_EQ(indexer.receiverErrors(), 0);
        for (const char* name : { "Default Setting", "Basic", "Car", "Cathedral 1" })
            EXPECT_NE(findIndexed(presets, name), nullptr) << name;
        // A second indexer (the next scan) finds the same presets and writes nothing new.
        tinyhost::PresetIndexer again;
        EXPECT_EQ(indexPresets(*library, again).size(), 163u);
    }
#if defined(_WIN32)
    if (auto writer = SettingSerializer::createWriter(key))
        writer->stringValue("PresetFolder", previous, std::string());
#else
    for (std::size_t i = 0; i < saved.size(); ++i)
        if (saved[i])
            setenv(names[i], saved[i]->c_str(), 1);
        else
            unsetenv(names[i]);
#endif
    std::error_code ignored;
    fs::remove_all(fresh, ignored);
}

// The library's order for program numbers: the numbered folders first ("_1 Ambience"), presets by
// name; program 3 of bank 0 is the fourth of them.
constexpr const char* kFourthPreset = "Car";

TEST_F(PluginInstanceTest, IndexingHostSeesEveryFactoryPresetWithItsMetadata)
{
    const std::vector<FactoryPreset> factory = factoryLibrary();
    ASSERT_EQ(factory.size(), 163u);

    tinyhost::PresetIndexer indexer;
    const std::vector<tinyhost::IndexedPreset> presets = indexPresets(*this->library, indexer);

    ASSERT_EQ(indexer.locations().size(), 1u);
    const tinyhost::DeclaredLocation& location = indexer.locations()[0];
    EXPECT_EQ(location.kind, uint32_t(CLAP_PRESET_DISCOVERY_LOCATION_FILE));
    EXPECT_EQ(
        location.flags, uint32_t(CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT | CLAP_PRESET_DISCOVERY_IS_USER_CONTENT));
    EXPECT_EQ(location.name, "Verro Preset Folder");
    ASSERT_EQ(indexer.fileTypes().size(), 1u);
    EXPECT_EQ(indexer.fileTypes()[0].name, "Drovanell Preset");
    EXPECT_EQ(indexer.fileTypes()[0].description, "Preset for a Drovanell plugin");
    EXPECT_EQ(indexer.fileTypes()[0].extension, "qwp");
    EXPECT_EQ(indexer.soundpacks(), 0);
    EXPECT_EQ(indexer.receiverErrors(), 0);

    // Every factory preset, each once, in the file its folder and name give.
    ASSERT_EQ(presets.size(), factory.size());
    const std::string pluginId = this->library->descriptor()->id;
    std::set<std::string> expectedFiles, seenFiles;
    for (const FactoryPreset& preset : factory)
        expectedFiles.insert(lowered((preset.folder.empty() ? "" : preset.folder + "/") + preset.name + ".qwp"));
    for (const tinyhost::IndexedPreset& preset : presets) {
        SCOPED_TRACE(preset.file);
        const std::string relative = relativeFile(preset.file, location.location);
        seenFiles.insert(lowered(relative));
        EXPECT_EQ(preset.name, std::filesystem::path(relative).stem().string());
        EXPECT_EQ(preset.loadKey, preset.file);
        EXPECT_EQ(preset.pluginIds, (std::vector<std::pair<std::string, std::string>> { { "clap", pluginId } }));
        // Factory presets carry no author, description or tags, and none is a favourite yet.
        EXPECT_TRUE(preset.creators.empty());
        EXPECT_TRUE(preset.description.empty());
        EXPECT_TRUE(preset.features.empty());
        EXPECT_FALSE(preset.flagsSet);
    }
    EXPECT_EQ(seenFiles, expectedFiles);
    for (const char* name : { "Default Setting", "Drum Slap", "Cathedral 1", "Gold Plate" })
        EXPECT_NE(findIndexed(presets, name), nullptr) << name;

    // A folder and a missing file are no presets.
    std::vector<tinyhost::IndexedPreset> none;
    EXPECT_FALSE(indexer.metadata(CLAP_PRESET_DISCOVERY_LOCATION_FILE, location.location, none));
    EXPECT_FALSE(
        indexer.metadata(CLAP_PRESET_DISCOVERY_LOCATION_FILE, findIndexed(presets, "Gold Plate")->file + "x", none));
    EXPECT_TRUE(none.empty());
}

TEST_F(PluginInstanceTest, PresetLoadExtensionLoadsAnIndexedPreset)
{
    const std::vector<FactoryPreset> factory = factoryLibrary();
    tinyhost::PresetIndexer indexer;
    const std::vector<tinyhost::IndexedPreset> presets = indexPresets(*this->library, indexer);
    const auto* presetLoad = instance->extension<clap_plugin_preset_load>(CLAP_EXT_PRESET_LOAD);
    ASSERT_NE(presetLoad, nullptr);

    for (const char* name : { "Gold Plate", "Cathedral 1", "Drum Slap" }) {
        const tinyhost::IndexedPreset* found = findIndexed(presets, name);
        const FactoryPreset* readable = findFactory(factory, name);
        ASSERT_NE(found, nullptr) << name;
        ASSERT_NE(readable, nullptr) << name;
        const double mixBefore = instance->value(*instance->findParameter("Mix")).value_or(NAN);
        const int loadedBefore = host.presetsLoaded;
        ASSERT_TRUE(presetLoad->from_location(
            instance->plugin(), CLAP_PRESET_DISCOVERY_LOCATION_FILE, found->file.c_str(), found->loadKey.c_str()));
        EXPECT_EQ(host.presetsLoaded, loadedBefore + 1) << name;
        EXPECT_EQ(host.lastPresetLocation, found->file);
        expectPresetValues(*instance, *readable, mixBefore);
    }
    EXPECT_EQ(host.presetErrors, 0);

    // A file that is not there: the host hears of the failure and nothing changes.
    const std::optional<double> space = instance->value(*instance->findParameter("Space"));
    const std::string missing = findIndexed(presets, "Gold Plate")->file + ".gone";
    EXPECT_FALSE(
        presetLoad->from_location(instance->plugin(), CLAP_PRESET_DISCOVERY_LOCATION_FILE, missing.c_str(), nullptr));
    EXPECT_EQ(host.presetErrors, 1);
    EXPECT_EQ(host.lastPresetLocation, missing);
    EXPECT_FALSE(host.lastPresetError.empty());
    EXPECT_EQ(instance->value(*instance->findParameter("Space")), space);
}

TEST_F(PluginInstanceTest, ProgramChangeInProcessLoadsThePresetOfThatNumber)
{
    const std::vector<FactoryPreset> factory = factoryLibrary();
    const FactoryPreset* fourth = findFactory(factory, kFourthPreset);
    ASSERT_NE(fourth, nullptr) << kFourthPreset;

    ASSERT_TRUE(instance->activate(48000, 1, 256));
    ASSERT_TRUE(instance->startProcessing());
    const double mixBefore = instance->value(*instance->findParameter("Mix")).value_or(NAN);
    plugin_file::Audio audio(2, 256);
    std::vector<const float*> inputs { audio.channels[0].data(), audio.channels[1].data() };
    std::vector<float*> outputs { audio.channels[0].data(), audio.channels[1].data() };
    tinyhost::InputEventList in;
    tinyhost::OutputEventList out(1024);
    in.addMidi(0, 0xB0, 0, 0); // bank select, high byte
    in.addMidi(0, 0xB0, 32, 0); // bank select, low byte: bank 0
    in.addMidi(10, 0xC0, 3, 0); // program 3
    const int callbacksBefore = host.callbackRequests;
    instance->process(inputs.data(), 2, outputs.data(), 2, 256, in, out);

    // The audio thread only queued the load: nothing is loaded until the main thread runs.
    EXPECT_EQ(host.presetsLoaded, 0);
    ASSERT_GT(host.callbackRequests, callbacksBefore);
    instance->onMainThread();
    EXPECT_EQ(host.presetsLoaded, 1);
    EXPECT_EQ(std::filesystem::path(host.lastPresetLocation).stem().string(), fourth->name);
    expectPresetValues(*instance, *fourth, mixBefore);

    // The processor follows: another block with the loaded values runs clean (silence in: it sleeps).
    in.clear();
    out.clear();
    EXPECT_EQ(instance->process(inputs.data(), 2, outputs.data(), 2, 256, in, out), CLAP_PROCESS_SLEEP);
    EXPECT_TRUE(plugin_file::cleanAudio(audio));
}

} // namespace
