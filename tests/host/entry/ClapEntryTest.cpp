// The entry point, factories and descriptor of the built plug-in file, loaded as a host loads it.
#include "ClapLibrary.h"
#include "Host.h"
#include "PluginFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

using tinyhost::ClapLibrary;

// Opens the plug-in file without calling init, so a test can drive init and deinit itself. The
// reason open gives for a failure goes into the expectation message, and a null library is still
// returned so the caller's ASSERT stops the test.
std::unique_ptr<ClapLibrary> openOnly()
{
    std::string error;
    auto library = ClapLibrary::open(plugin_file::path(), error);
    EXPECT_NE(library, nullptr) << error;
    return library;
}

TEST(ClapEntry, LoadsWithImmediateBindingAndDescribesThePlugin)
{
    // The time covers loading, init and the first descriptor lookup together. It is only printed,
    // never asserted, so a slow machine cannot fail the test.
    const auto start = std::chrono::steady_clock::now();
    auto library = plugin_file::load();
    ASSERT_NE(library, nullptr);
    const clap_plugin_descriptor* d = library->descriptor();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_NE(d, nullptr);
    std::cout << "load, init and descriptor: " << std::chrono::duration<double, std::milli>(elapsed).count() << " ms\n";

    // The entry's own CLAP version is pinned to exactly 1.2.5, while the descriptor's version
    // below is only required to be compatible.
    const clap_version v = library->entry()->clap_version;
    EXPECT_EQ(v.major, 1u);
    EXPECT_EQ(v.minor, 2u);
    EXPECT_EQ(v.revision, 5u);

    EXPECT_TRUE(clap_version_is_compatible(d->clap_version));
    EXPECT_STREQ(d->id, "com.Drovanell.preset-discovery.Verro.1");
    EXPECT_STREQ(d->name, "Verro");
    EXPECT_STREQ(d->vendor, "Drovanell");
    EXPECT_STREQ(d->version, "1.2.0"); // from the version resource's "1.20"
    EXPECT_STREQ(d->version, VERRO_VERSION); // the version of the build and of the packages
    EXPECT_STREQ(d->url, "https://www.drovanell.com");
    EXPECT_STREQ(d->support_url, "https://www.drovanell.com/support/");
    EXPECT_STREQ(d->manual_url, "https://www.drovanell.com/help/verro");
    // The description must be a null pointer, not an empty string.
    EXPECT_EQ(d->description, nullptr);
    std::vector<std::string> features;
    // Features form a null-terminated array of strings. The loop also accepts a null array, which
    // gives an empty list that then fails the comparison instead of crashing.
    for (const char* const* f = d->features; f != nullptr && *f != nullptr; ++f)
        features.emplace_back(*f);
    EXPECT_EQ(features, (std::vector<std::string> { "audio-effect", "reverb" }));
}

TEST(ClapEntry, FactoriesByIdentifier)
{
    auto library = plugin_file::load();
    ASSERT_NE(library, nullptr);
    const clap_plugin_entry* entry = library->entry();

    // Factory identifiers are matched exactly. The plug-in factory answers only to its plain id,
    // and the preset-discovery factory answers to both the "/2" id and the draft-2 id, which must
    // return the very same pointer.
    EXPECT_NE(entry->get_factory("clap.plugin-factory"), nullptr);
    const void* discovery = entry->get_factory("clap.preset-discovery-factory/2");
    EXPECT_NE(discovery, nullptr);
    EXPECT_EQ(entry->get_factory("clap.preset-discovery-factory/draft-2"), discovery);
    // Near misses must all give null: empty, a wrong version suffix, upper case, the unversioned
    // id, an older draft, and a factory kind the plug-in does not offer. So matching is neither
    // case-blind nor a prefix match.
    for (const char* other : { "", "clap.plugin-factory/2", "CLAP.PLUGIN-FACTORY", "clap.preset-discovery-factory",
             "clap.preset-discovery-factory/draft-1", "clap.plugin-state-converter-factory/1" })
        EXPECT_EQ(entry->get_factory(other), nullptr) << other;
    // A null identifier must be handled and yield null.
    EXPECT_EQ(entry->get_factory(nullptr), nullptr);
}

TEST(ClapEntry, PluginFactoryOffersOnePluginAndRefusesOtherIdentifiers)
{
    auto library = plugin_file::load();
    ASSERT_NE(library, nullptr);
    const clap_plugin_factory* factory = library->pluginFactory();
    ASSERT_NE(factory, nullptr);
    // There is exactly one plug-in. Index 1 and UINT32_MAX lie out of range and must give null.
    EXPECT_EQ(factory->get_plugin_count(factory), 1u);
    EXPECT_NE(factory->get_plugin_descriptor(factory, 0), nullptr);
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
    EXPECT_EQ(factory->get_plugin_descriptor(factory, UINT32_MAX), nullptr);

    tinyhost::Host host;
    // create_plugin compares the id byte for byte. Different case, another trailing version, a
    // shorter id, a trailing space and the empty string are all refused.
    for (const char* id : { "com.drovanell.preset-discovery.verro.1", "COM.DROVANELL.PRESET-DISCOVERY.VERRO.1",
             "com.Drovanell.preset-discovery.Verro.2", "com.Drovanell.Verro.1",
             "com.Drovanell.preset-discovery.Verro.1 ", "" })
        EXPECT_EQ(factory->create_plugin(factory, host.record(), id), nullptr) << id;
    EXPECT_EQ(factory->create_plugin(factory, host.record(), nullptr), nullptr);
    // A null host is refused even when the id is correct.
    EXPECT_EQ(factory->create_plugin(factory, nullptr, "com.Drovanell.preset-discovery.Verro.1"), nullptr);

    // A host of the development versions 0.x gets nothing.
    clap_host oldHost = *host.record();
    // Only the version differs from a host record that would otherwise succeed, so the refusal
    // below comes from the version check alone.
    oldHost.clap_version = { 0, 26, 0 };
    EXPECT_EQ(factory->create_plugin(factory, &oldHost, "com.Drovanell.preset-discovery.Verro.1"), nullptr);
}

TEST(ClapEntry, PresetDiscoveryFactoryDescribesTheIndexer)
{
    auto library = plugin_file::load();
    ASSERT_NE(library, nullptr);
    const clap_preset_discovery_factory* factory = library->presetDiscoveryFactory();
    ASSERT_NE(factory, nullptr);
    // The provider shares the plug-in's id but has a name of its own.
    EXPECT_EQ(factory->count(factory), 1u);
    const clap_preset_discovery_provider_descriptor* d = factory->get_descriptor(factory, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(clap_version_is_compatible(d->clap_version));
    EXPECT_STREQ(d->id, "com.Drovanell.preset-discovery.Verro.1");
    EXPECT_STREQ(d->name, "Verro Preset Indexer");
    EXPECT_STREQ(d->vendor, "Drovanell");
    EXPECT_EQ(factory->get_descriptor(factory, 1), nullptr);
}

TEST(ClapEntry, InitIsCountedAndTheLastDeinitReleasesTheDescriptor)
{
    // init is counted, so two inits need two deinits before the descriptor is released.
    auto library = openOnly();
    ASSERT_NE(library, nullptr);
    ASSERT_TRUE(library->init());
    ASSERT_TRUE(library->init());
    // The factory pointer is taken once and kept across deinit and re-init. The same object must
    // stay callable and report the current state.
    const clap_plugin_factory* factory = library->pluginFactory();
    library->deinit();
    // After one of the two deinits the count is still 1, so the descriptor is still served.
    const clap_plugin_descriptor* d = factory->get_plugin_descriptor(factory, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->id, "com.Drovanell.preset-discovery.Verro.1");

    library->deinit();
    // The second deinit brings the count to zero. The factory can still be called, but it now
    // offers no descriptor.
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 0), nullptr);
    // A stray extra deinit is harmless, and the library can be initialised again.
    library->entry()->deinit();
    ASSERT_TRUE(library->init());
    ASSERT_NE(factory->get_plugin_descriptor(factory, 0), nullptr);
    // After re-initialising, the version is read from the file again and must come out as the same
    // "1.2.0".
    EXPECT_STREQ(factory->get_plugin_descriptor(factory, 0)->version, "1.2.0");
}

// Hosts differ in what they pass to init: the file, its folder (Carla), a relative path, "" or a path
// through a link. The path is only a hint; the library finds itself and reads its own version.
TEST(ClapEntry, InitFindsTheLibraryWhateverPathTheHostPasses)
{
    namespace fs = std::filesystem;
    // Every case opens this file, or a link to it, and varies only what init receives.
    const fs::path file = fs::path(plugin_file::path());
    struct Case
    {
        const char* name;
        std::string openPath; // what the host loads
        std::optional<std::string> hint; // what it passes to init (nullopt: a null pointer)
    };
    std::vector<Case> cases = {
        { "the file", file.string(), file.string() },
        { "its folder", file.string(), file.parent_path().string() },
        { "its folder with a separator", file.string(), (file.parent_path() / "").string() },
        { "a relative path", file.string(), VERRO_PLUGIN_RELATIVE_PATH },
        { "an empty string", file.string(), std::string() },
        { "a null pointer", file.string(), std::nullopt },
        { "a file that does not exist", file.string(), (file.parent_path() / "Missing.clap").string() },
    };
#if !defined(_WIN32)
    // A CLAP folder that links to the file elsewhere: the host loads and names the link.
    const fs::path links = fs::temp_directory_path() / ("verro-entry-links-" + std::to_string(::getpid()));
    // The process id in the folder name keeps concurrent runs apart.
    fs::create_directories(links);
    fs::create_symlink(file, links / "Verro.clap");
    // With a link, the host both loads and names the link, so the plug-in must resolve it to find
    // its version resource.
    cases.push_back({ "a symbolic link", (links / "Verro.clap").string(), (links / "Verro.clap").string() });
    cases.push_back({ "the folder of a link", (links / "Verro.clap").string(), links.string() });
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto library = ClapLibrary::open(c.openPath, error);
        ASSERT_NE(library, nullptr) << error;
        // A missing hint becomes a real null pointer, not an empty string, which keeps those two
        // cases distinct.
        ASSERT_TRUE(library->init(c.hint ? c.hint->c_str() : nullptr));
        const clap_plugin_descriptor* d = library->descriptor();
        ASSERT_NE(d, nullptr);
        EXPECT_STREQ(d->id, "com.Drovanell.preset-discovery.Verro.1");
        EXPECT_STREQ(d->version, VERRO_VERSION); // the version resource of the loaded file was found
        // A host that indexes presets gets its provider too.
        EXPECT_NE(library->presetDiscoveryFactory(), nullptr);
    }
#if !defined(_WIN32)
    // Cleanup ignores errors, so a leftover folder cannot fail the test. It is reached only when
    // every case passed its assertions.
    std::error_code ignored;
    fs::remove_all(links, ignored);
#endif
}

} // namespace
