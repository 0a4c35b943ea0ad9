/*
 * Holds an instance's number, label, track link, per-track index and host-reported track context,
 * and derives the product's name, folders, settings key and help file from the core's shared info.
 * The label and number setters follow the same rules as GenericPlugin::readExtras, and
 * notifications go out through the core's changes(). productName creates the version information
 * on first use, and productKey relies on it. settings() is only valid after loadSettings has run.
 */
#include "core/InstanceIdentity.h"

#include "core/GenericPlugin.h"
#include "core/GenericPluginInstanceList.h"
#include "core/ParameterChanges.h"
#include "core/SharedLibrary.h"
#include "presets/UserFolders.h"
#include "product/VersionInfo.h"
#include "support/SettingSerializer.h"

namespace UserFolders = presets::UserFolders;
using product::GenericPluginInfo;
using product::VersionInfo;
using support::SettingSerializer;

namespace core {

InstanceIdentity::InstanceIdentity(GenericPlugin& plugin)
    : plugin_(plugin)
{
}

InstanceIdentity::~InstanceIdentity() = default;

void InstanceIdentity::setLabel(const std::string& label)
{
    if (label == label_)
        return;
    label_ = label;
    if (plugin_.info().hasFlag(GenericPluginInfo::AcceptsTrackInfo))
        plugin_.changes().notifyListeners(PluginListener::ExtrasRead, 0);
}

void InstanceIdentity::adoptNumber(int32_t number)
{
    // -1 means no number. Any other number is adopted only when the process-wide instance list
    // lets this plug-in claim it.
    if (number != number_ && number != -1 && GenericPluginInstanceList::shared().claimIndex(&plugin_, number))
        number_ = number;
}

void InstanceIdentity::updateTrackContext(const TrackContext& context)
{
    if (!plugin_.info().hasFlag(GenericPluginInfo::AcceptsTrackInfo))
        return;
    // Only these four fields are compared, so a context that differs only in source or
    // trackPosition is neither stored nor announced.
    if (context.colour == trackContext_.colour && context.name == trackContext_.name
        && context.pathIndices == trackContext_.pathIndices
        && context.projectIdentifier == trackContext_.projectIdentifier)
        return;
    trackContext_ = context;
    plugin_.changes().notifyListeners(PluginListener::TrackContextChanged, 0);
}

std::string InstanceIdentity::productName() const
{
    GenericPluginInfo& info = plugin_.info();
    // The version information is created in the shared info on the first call and reused by every
    // later call.
    if (info.version == nullptr)
        info.version = std::make_unique<VersionInfo>(info.name);
    return info.name + info.version->numberedNameSuffix();
}

std::string InstanceIdentity::dataFolder() const
{
    return UserFolders::dataFolder(productName());
}

std::string InstanceIdentity::defaultPresetFolder() const
{
    return UserFolders::defaultPresetFolder(productName());
}

std::string InstanceIdentity::productKey() const
{
    // productName must run first so that version is not null when major() is called.
    const std::string product = productName(); // creates the version information
    return SettingSerializer::productKey(product, plugin_.info().version->major());
}

std::string InstanceIdentity::helpFileName() const
{
    if (auto reader = SettingSerializer::createReader(productKey(), SettingSerializer::LocalMachine))
        return reader->stringValue("HelpFileName", std::string(), std::string());
    // When no reader can be created for the key, the result is empty.
    return {};
}

SharedSettings& InstanceIdentity::sharedSettings()
{
    return SharedLibrary::get().settings;
}

void InstanceIdentity::loadSettings()
{
    // Each call replaces any earlier settings object. settings() dereferences settings_, so this
    // must run before it.
    settings_ = std::make_unique<Settings>();
    settings_->keyPath = productKey();
    settings_->load();
    settings_->enabled = true;
}

} // namespace core
