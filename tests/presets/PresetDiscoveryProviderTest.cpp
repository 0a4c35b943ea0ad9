// The preset-discovery provider against a recording indexer and receiver: the declared location and
// file type, and the metadata of preset files (favourites, subfolders, files without metadata).

#include "PresetTestSupport.h"

#include "host/clap/PresetDiscoveryProvider.h"
#include "presets/PresetFile.h"
#include "support/SettingSerializer.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace host;
using namespace presets;
using namespace presettest;
using namespace support;

namespace {

// Collects every callback the provider makes as plain strings so the tests can compare them in one
// expectation; acceptLocation decides what declareLocation answers, which lets a test make the
// indexer refuse the folder.
struct Recording
{
    std::vector<std::string> locations;
    std::vector<uint32_t> locationFlags;
    std::vector<std::string> fileTypes;
    bool acceptLocation = true;
    std::vector<std::string> calls;
};

// Points to the Recording of the running test; the callbacks below reach the record only through
// this global, so SetUp, or the test itself, must set it before a provider is created.
Recording* current = nullptr;

// Stores the file type as "name|description|extension" and accepts every type.
bool declareFiletype(const clap_preset_discovery_indexer*, const clap_preset_discovery_filetype* type)
{
    current->fileTypes.push_back(std::string(type->name) + "|" + type->description + "|" + type->file_extension);
    return true;
}

// Records name and path joined by "|" and the flags in a separate list, then returns
// acceptLocation, which decides whether the provider's init goes on.
bool declareLocation(const clap_preset_discovery_indexer*, const clap_preset_discovery_location* location)
{
    current->locations.push_back(std::string(location->name) + "|" + location->location);
    current->locationFlags.push_back(location->flags);
    return current->acceptLocation;
}

// Only the two declaration callbacks are filled in; the rest of the value-initialised struct stays
// null.
clap_preset_discovery_indexer makeIndexer()
{
    clap_preset_discovery_indexer indexer {};
    indexer.declare_filetype = declareFiletype;
    indexer.declare_location = declareLocation;
    return indexer;
}

// Each metadata callback appends one line to calls in the order the provider makes them, so the
// expectations check the order as well as the content; begin_preset always returns true so the
// provider goes on to the other fields.
clap_preset_discovery_metadata_receiver makeReceiver()
{
    clap_preset_discovery_metadata_receiver r {};
    r.begin_preset = [](const clap_preset_discovery_metadata_receiver*, const char* name, const char* key) {
        current->calls.push_back(std::string("begin ") + name + " @" + key);
        return true;
    };
    r.add_plugin_id = [](const clap_preset_discovery_metadata_receiver*, const clap_universal_plugin_id* id) {
        current->calls.push_back(std::string("plugin ") + id->abi + ":" + id->id);
    };
    r.set_flags = [](const clap_preset_discovery_metadata_receiver*, uint32_t flags) {
        current->calls.push_back("flags " + std::to_string(flags));
    };
    r.add_creator = [](const clap_preset_discovery_metadata_receiver*, const char* creator) {
        current->calls.push_back(std::string("creator ") + creator);
    };
    r.set_description = [](const clap_preset_discovery_metadata_receiver*, const char* text) {
        current->calls.push_back(std::string("description ") + text);
    };
    r.add_feature = [](const clap_preset_discovery_metadata_receiver*, const char* feature) {
        current->calls.push_back(std::string("feature ") + feature);
    };
    return r;
}

constexpr char kPluginId[] = "com.Drovanell.preset-discovery.Verro.1";

class PresetDiscoveryProviderTest : public ::testing::Test
{
protected:
    // Redirects the config and documents folders into the scratch home, so both the default preset
    // folder and any stored preset-folder setting come from this test's own folders.
    void SetUp() override
    {
        current = &record;
        setenv("XDG_CONFIG_HOME", home.path("config").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", home.path("Documents").c_str(), 1);
        descriptor.id = kPluginId;
        descriptor.name = "Verro Preset Indexer";
    }
    // Creates a provider with the recording indexer and the descriptor that SetUp has filled.
    const clap_preset_discovery_provider* create()
    {
        return createPresetDiscoveryProvider(&indexer, &descriptor, kPluginId);
    }

    ScratchFolder home;
    Recording record;
    clap_preset_discovery_indexer indexer = makeIndexer();
    clap_preset_discovery_provider_descriptor descriptor {};
};

TEST_F(PresetDiscoveryProviderTest, DeclaresTheDefaultFolderAndTheFileType)
{
    const clap_preset_discovery_provider* provider = create();
    // The provider hands back the descriptor it was given, compared by address.
    EXPECT_EQ(provider->desc, &descriptor);
    ASSERT_TRUE(provider->init(provider));
    EXPECT_EQ(record.locations,
        (std::vector<std::string> { "Verro Preset Folder|" + home.path("Documents/Drovanell/Presets/Verro") + "/" }));
    // Exactly one location was declared, and its flags are compared as a raw number.
    EXPECT_EQ(record.locationFlags, (std::vector<uint32_t> { 3 }));
    EXPECT_EQ(record.fileTypes, (std::vector<std::string> { "Drovanell Preset|Preset for a Drovanell plugin|qwp" }));
    // The provider offers no extensions, so any name gives null.
    EXPECT_EQ(provider->get_extension(provider, "anything"), nullptr);
    provider->destroy(provider);

    // A refused location makes init fail before the file type is declared.
    Recording refused;
    // A second provider reports to a record that refuses the location; current is switched so the
    // callbacks reach the new record.
    refused.acceptLocation = false;
    current = &refused;
    provider = create();
    EXPECT_FALSE(provider->init(provider));
    EXPECT_TRUE(refused.fileTypes.empty());
    provider->destroy(provider);
}

TEST_F(PresetDiscoveryProviderTest, ReportsPresetsWithTheirMetadata)
{
    const std::string folder = home.path("Presets");
    // Storing PresetFolder under the product key makes the provider declare this folder, with no
    // trailing separator, instead of the documents default.
    SettingSerializer::createWriter(SettingSerializer::productKey("Verro", 1))
        ->stringValue("PresetFolder", folder, folder);
    const std::string plain = folder + "/Plain.qwp";
    const std::string tagged = folder + "/Bass/Tagged.qwp";
    writeBytes(plain, binaryPreset("QWvo", 4, std::vector<float>(85, 0.0f)));
    writeBytes(tagged, binaryPreset("QWvo", 4, std::vector<float>(85, 0.0f)));
    ASSERT_TRUE(PresetFile::writeMetadata(tagged, PresetMetadata { "Ann", "Deep", { "bass", "dark" } }));
    // Favorites.txt lists paths relative to the preset folder; the line starting with '#' is not
    // an entry, so only Tagged.qwp is listed.
    writeBytes(folder + "/Favorites.txt", "# favourites\nBass/Tagged.qwp\n");

    const clap_preset_discovery_provider* provider = create();
    ASSERT_TRUE(provider->init(provider));
    EXPECT_EQ(record.locations, (std::vector<std::string> { "Verro Preset Folder|" + folder }));
    const clap_preset_discovery_metadata_receiver receiver = makeReceiver();

    // For the tagged file the calls come in a fixed order: begin with the file name without its
    // extension and the full path as key, then creator, description, flags, the plugin id under
    // the "clap" ABI, and one feature per tag.
    ASSERT_TRUE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_FILE, tagged.c_str(), &receiver));
    EXPECT_EQ(record.calls,
        (std::vector<std::string> { "begin Tagged @" + tagged, "creator Ann", "description Deep", "flags 11",
            std::string("plugin clap:") + kPluginId, "feature bass", "feature dark" }));
    record.calls.clear();
    // A file without metadata and not in Favorites.txt reports only its begin and plugin id: no
    // creator, description, flags or features.
    ASSERT_TRUE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_FILE, plain.c_str(), &receiver));
    EXPECT_EQ(
        record.calls, (std::vector<std::string> { "begin Plain @" + plain, std::string("plugin clap:") + kPluginId }));

    record.calls.clear();
    // A folder path, a missing file and a location kind other than a file each return false, and
    // none of them reaches the receiver, as the empty calls list confirms.
    EXPECT_FALSE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_FILE, folder.c_str(), &receiver));
    EXPECT_FALSE(
        provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_FILE, (folder + "/x.qwp").c_str(), &receiver));
    EXPECT_FALSE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, plain.c_str(), &receiver));
    EXPECT_TRUE(record.calls.empty());
    provider->destroy(provider);
}

} // namespace
