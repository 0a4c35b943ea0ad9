/*
 * Backs the host's preset-discovery provider. The C callbacks in `record_` find the object through
 * `provider_data` and forward to it. `init` works out the user's preset folder from stored
 * settings, runs the factory library's start-up rule, declares the folder and the file type to the
 * indexer and loads the favourites. After that, `getMetadata` reports one preset file per call.
 * The object lives until the host calls destroy.
 */
#include "host/clap/PresetDiscoveryProvider.h"

#include "host/clap/ClapDescriptor.h"
#include "presets/FactoryInstall.h"
#include "presets/PresetFavorites.h"
#include "presets/PresetFile.h"
#include "presets/PresetManager.h"
#include "presets/UserFolders.h"
#include "product/GenericPluginInfo.h"
#include "product/VersionInfo.h"
#include "support/Paths.h"
#include "support/SettingSerializer.h"

namespace FactoryInstall = presets::FactoryInstall;
namespace PresetFavorites = presets::PresetFavorites;
namespace PresetFile = presets::PresetFile;
namespace UserFolders = presets::UserFolders;
using presets::PresetFolder;
using presets::PresetManager;
using presets::PresetMetadata;
using product::GenericPluginInfo;
using product::VersionInfo;
using support::fileExists;
using support::fileNameOf;
using support::SettingSerializer;

namespace host {

namespace {

// The constructor sets `provider_data` to `this`, so this cast recovers the object that owns the
// record.
PresetDiscoveryProvider* self(const clap_preset_discovery_provider* provider)
{
    return static_cast<PresetDiscoveryProvider*>(provider->provider_data);
}

bool providerInit(const clap_preset_discovery_provider* provider)
{
    return self(provider)->init();
}

void providerDestroy(const clap_preset_discovery_provider* provider)
{
    // This deletes the object that owns the record, so the host's provider pointer is dangling
    // after this call.
    delete self(provider);
}

bool providerGetMetadata(const clap_preset_discovery_provider* provider, uint32_t locationKind, const char* location,
    const clap_preset_discovery_metadata_receiver_t* receiver)
{
    return self(provider)->getMetadata(locationKind, location, receiver);
}

// The provider offers no extensions.
const void* providerGetExtension(const clap_preset_discovery_provider*, const char*)
{
    return nullptr;
}

// A single declared location holds the presets, so it carries both the factory and the user
// content flags.
constexpr uint32_t kLocationFlags = CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT | CLAP_PRESET_DISCOVERY_IS_USER_CONTENT;
// A favourite keeps the location's flags and adds the favourite flag on top.
constexpr uint32_t kFavoriteFlags = kLocationFlags | CLAP_PRESET_DISCOVERY_IS_FAVORITE;
constexpr char kPresetExtension[] = ".qwp";

} // namespace

// The record is complete before `record()` is handed out. The file-type strings are literals, so
// the pointers given to the host never dangle.
PresetDiscoveryProvider::PresetDiscoveryProvider(const clap_preset_discovery_indexer* indexer,
    const clap_preset_discovery_provider_descriptor* descriptor, std::string pluginId)
    : indexer_(indexer)
    , info_(std::make_unique<GenericPluginInfo>())
    , pluginId_(std::move(pluginId))
{
    record_.desc = descriptor;
    record_.provider_data = this;
    record_.init = providerInit;
    record_.destroy = providerDestroy;
    record_.get_metadata = providerGetMetadata;
    record_.get_extension = providerGetExtension;
    fillVerroProductInfo(*info_);
    fileType_.name = "Drovanell Preset";
    fileType_.description = "Preset for a Drovanell plugin";
    fileType_.file_extension = "qwp";
}

PresetDiscoveryProvider::~PresetDiscoveryProvider() = default;

bool PresetDiscoveryProvider::init()
{
    // Without both declare callbacks nothing can be declared, so init fails.
    if (indexer_ == nullptr || indexer_->declare_location == nullptr || indexer_->declare_filetype == nullptr)
        return false;
    // A version object is built from the product name when the product info filled none in.
    if (info_->version == nullptr)
        info_->version = std::make_unique<VersionInfo>(info_->name);
    const std::string product = info_->name + info_->version->numberedNameSuffix();
    // The settings key combines the numbered product name and the major version. When no reader
    // exists, `stored` stays empty and the default folder applies.
    const std::string productKey = SettingSerializer::productKey(product, info_->version->major());
    std::string stored;
    if (auto reader = SettingSerializer::createReader(productKey))
        stored = reader->stringValue("PresetFolder", std::string(), std::string());
    presetFolder_ = UserFolders::presetFolderInEffect(stored, UserFolders::defaultPresetFolder(product));

    // Hosts index before the user ever inserts the plug-in: the start-up rule of the factory library
    // runs here too, so that the first scan of a new user finds the factory presets.
    const PresetFolder library(presetFolder_, kPresetExtension, PresetManager::kScanBudgetMs);
    // `library.empty()` tells the start-up rule whether any preset was found in the folder within
    // the scan budget.
    FactoryInstall::atStartUp(
        productKey, info_->version->versionText(), presetFolder_, UserFolders::dataFolder(product), library.empty());

    // The name and the folder are members so that the pointers passed in `location` stay valid for
    // the provider's lifetime.
    locationName_ = info_->name + " Preset Folder";
    clap_preset_discovery_location location {};
    location.flags = kLocationFlags;
    location.name = locationName_.c_str();
    location.kind = CLAP_PRESET_DISCOVERY_LOCATION_FILE;
    location.location = presetFolder_.c_str();
    // If either declaration is refused, init fails and the favourites are not loaded.
    if (!indexer_->declare_location(indexer_, &location))
        return false;
    if (!indexer_->declare_filetype(indexer_, &fileType_))
        return false;

    // Favourites are held as full paths. `getMetadata` looks up the host's location string
    // exactly, so a path spelled differently is not flagged.
    for (const std::string& path : PresetFavorites::read(presetFolder_))
        favorites_.insert(path);
    return true;
}

bool PresetDiscoveryProvider::getMetadata(
    uint32_t locationKind, const char* location, const clap_preset_discovery_metadata_receiver* receiver) const
{
    // Only file locations are answered. Other kinds, or missing arguments, return false.
    if (locationKind != CLAP_PRESET_DISCOVERY_LOCATION_FILE || location == nullptr || receiver == nullptr)
        return false;
    const std::string path = location;
    if (!fileExists(path))
        return false;
    PresetMetadata metadata;
    // Fields that stay empty after reading are skipped below.
    PresetFile::readMetadata(path, metadata);
    // The preset's name is the file name taken from its path.
    const std::string name = fileNameOf(path);

    // `begin_preset` is required. If the host refuses it, no other field is sent.
    if (receiver->begin_preset == nullptr || !receiver->begin_preset(receiver, name.c_str(), location))
        return false;
    if (!metadata.author.empty() && receiver->add_creator != nullptr)
        receiver->add_creator(receiver, metadata.author.c_str());
    if (!metadata.description.empty() && receiver->set_description != nullptr)
        receiver->set_description(receiver, metadata.description.c_str());
    if (favorites_.count(path) != 0 && receiver->set_flags != nullptr)
        receiver->set_flags(receiver, kFavoriteFlags);
    if (receiver->add_plugin_id != nullptr) {
        // The ABI string "clap" plus this plug-in's id tell the host which plug-in loads the
        // preset.
        const clap_universal_plugin_id id { "clap", pluginId_.c_str() };
        receiver->add_plugin_id(receiver, &id);
    }
    if (receiver->add_feature != nullptr)
        for (const std::string& tag : metadata.tags)
            receiver->add_feature(receiver, tag.c_str());
    return true;
}

const clap_preset_discovery_provider* createPresetDiscoveryProvider(const clap_preset_discovery_indexer* indexer,
    const clap_preset_discovery_provider_descriptor* descriptor, const std::string& pluginId)
{
    auto* provider = new PresetDiscoveryProvider(indexer, descriptor, pluginId);
    return provider->record();
}

} // namespace host
