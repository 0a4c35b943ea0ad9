// The entry point, factories and descriptor of the built plug-in file, loaded as a host loads it.
#include "ClapLibrary.h"
#include "Host.h"
#include "PluginFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

using tinyhost::ClapLibrary;

std::unique_ptr<ClapLibrary> openOnly()
{
    std::string error;
    auto library = ClapLibrary::open(plugin_file::path(), error);
    EXPECT_NE(library, nullptr) << error;
    return library;
}

TEST(ClapEntry, LoadsWithImmediateBindingAndDescribesThePlugin)
{
    const auto start = std::chrono::steady_clock::now();
    auto library = plugin_file::load();
    ASSERT_NE(library, nullptr);
    const clap_plugin_descriptor* d = library->descriptor();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_NE(d, nullptr);
    std::cout << "load, init and descriptor: " << std::chrono::duration<double, std::milli>(elapsed).count() << " ms\n";

    const clap_version v = library->entry()->clap_version;
    EXPECT_EQ(v.major, 1u);
    EXPECT_EQ(v.minor, 2u);
    EXPECT_EQ(v.revision, 5u);

    EXPECT_TRUE(clap_version_is_compatible(d->clap_version));
    EXPECT_STREQ(d->id, "com.Drovanell.preset-discovery.Verro.1");
    EXPECT_STREQ(d->name, "Verro");
    EXPECT_STREQ(d->vendor, "Drovanell");
    EXPECT_STREQ(d->version, "1.2.0"); // from the version resource's "1.20"
    EXPECT_STREQ(d->url, "https://www.drovanell.com");
    EXPECT_STREQ(d->support_url, "https://www.drovanell.com/support/");
    EXPECT_STREQ(d->manual_url, "https://www.drovanell.com/help/verro");
    EXPECT_EQ(d->description, nullptr);
    std::vector<std::string> features;
    for (const char* const* f = d->features; f != nullptr && *f != nullptr; ++f)
        features.emplace_back(*f);
    EXPECT_EQ(features, (std::vector<std::string> { "audio-effect", "reverb" }));
}

TEST(ClapEntry, FactoriesByIdentifier)
{
    auto library = plugin_file::load();
    ASSERT_NE(library, nullptr);
    const clap_plugin_entry* entry = library->entry();

    EXPECT_NE(entry->get_factory("clap.plugin-factory"), nullptr);
    const void* discovery = entry->get_factory("clap.preset-discovery-factory/2");
    EXPECT_NE(discovery, nullptr);
    EXPECT_EQ(entry->get_factory("clap.preset-discovery-factory/draft-2"), discovery);
    for (const char* other : { "", "clap.plugin-factory/2", "CLAP.PLUGIN-FACTORY", "clap.preset-discovery-factory",
             "clap.preset-discovery-factory/draft-1", "clap.plugin-state-converter-factory/1" })
        EXPECT_EQ(entry->get_factory(other), nullptr) << other;
    EXPECT_EQ(entry->get_factory(nullptr), nullptr);
}

TEST(ClapEntry, PluginFactoryOffersOnePluginAndRefusesOtherIdentifiers)
{
    auto library = plugin_file::load();
    ASSERT_NE(library, nullptr);
    const clap_plugin_factory* factory = library->pluginFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->get_plugin_count(factory), 1u);
    EXPECT_NE(factory->get_plugin_descriptor(factory, 0), nullptr);
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
    EXPECT_EQ(factory->get_plugin_descriptor(factory, UINT32_MAX), nullptr);

    tinyhost::Host host;
    for (const char* id : { "com.drovanell.preset-discovery.verro.1", "COM.DROVANELL.PRESET-DISCOVERY.VERRO.1",
             "com.Drovanell.preset-discovery.Verro.2", "com.Drovanell.Verro.1",
             "com.Drovanell.preset-discovery.Verro.1 ", "" })
        EXPECT_EQ(factory->create_plugin(factory, host.record(), id), nullptr) << id;
    EXPECT_EQ(factory->create_plugin(factory, host.record(), nullptr), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, nullptr, "com.Drovanell.preset-discovery.Verro.1"), nullptr);

    // A host of the development versions 0.x gets nothing.
    clap_host oldHost = *host.record();
    oldHost.clap_version = { 0, 26, 0 };
    EXPECT_EQ(factory->create_plugin(factory, &oldHost, "com.Drovanell.preset-discovery.Verro.1"), nullptr);
}

TEST(ClapEntry, PresetDiscoveryFactoryDescribesTheIndexer)
{
    auto library = plugin_file::load();
    ASSERT_NE(library, nullptr);
    const clap_preset_discovery_factory* factory = library->presetDiscoveryFactory();
    ASSERT_NE(factory, nullptr);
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
    auto library = openOnly();
    ASSERT_NE(library, nullptr);
    ASSERT_TRUE(library->init());
    ASSERT_TRUE(library->init());
    const clap_plugin_factory* factory = library->pluginFactory();
    library->deinit();
    const clap_plugin_descriptor* d = factory->get_plugin_descriptor(factory, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->id, "com.Drovanell.preset-discovery.Verro.1");

    library->deinit();
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 0), nullptr);
    // A stray extra deinit is harmless, and the library can be initialised again.
    library->entry()->deinit();
    ASSERT_TRUE(library->init());
    ASSERT_NE(factory->get_plugin_descriptor(factory, 0), nullptr);
    EXPECT_STREQ(factory->get_plugin_descriptor(factory, 0)->version, "1.2.0");
}

TEST(ClapEntry, InitFailsForAPathThatIsNotLoaded)
{
    auto library = openOnly();
    ASSERT_NE(library, nullptr);
    const std::string missing = plugin_file::path() + ".missing";
    EXPECT_FALSE(library->init(missing.c_str()));
    EXPECT_FALSE(library->init(""));
    EXPECT_FALSE(library->init(nullptr));
    const clap_plugin_factory* factory = library->pluginFactory();
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 0), nullptr);
    // A failed init leaves the count at zero: the next good one builds the descriptor.
    EXPECT_TRUE(library->init());
    EXPECT_NE(factory->get_plugin_descriptor(factory, 0), nullptr);
}

} // namespace
