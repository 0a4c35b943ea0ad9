#include "core/Settings.h"

#include "support/SettingSerializer.h"

#include <algorithm>

GenericPlugin::SettingsBase::SettingsBase()
    : enabled(nullptr, false)
{
}

GenericPlugin::SettingsBase::~SettingsBase() = default;

void GenericPlugin::SettingsBase::save()
{
    if (keyPath.empty())
        return;
    auto writer = SettingSerializer::createWriter(keyPath);
    if (writer != nullptr)
        serialize(*writer);
}

void GenericPlugin::SettingsBase::load()
{
    if (keyPath.empty())
        return;
    auto reader = SettingSerializer::createReader(keyPath);
    if (reader != nullptr)
        serialize(*reader);
}

void GenericPlugin::SettingsBase::propertyChanged(AbstractProperty*)
{
    if (!enabled.value())
        return;
    // Loading assigns every property: the changes it makes are not saved back.
    if (dispatching_ > 0) {
        pending_ = true;
        return;
    }
    ++dispatching_;
    do {
        pending_ = false;
        save();
    } while (pending_);
    --dispatching_;
}

GenericPlugin::SharedSettings::SharedSettings()
    : enableMidiProgramChanges(this, false)
    , graphicsAcceleration(this, 1)
    , retinaEnabled(this, 0, 300, 1)
    , showInteractiveHelp(this, true)
    , showWelcomeHint(this, false)
    , showComponentDisplays(this, true)
    , presetBrowserTypeToSearch(this, true)
{
}

void GenericPlugin::SharedSettings::serialize(SettingSerializer& s)
{
    enableMidiProgramChanges
        = s.boolValue("EnableMIDIProgramChanges", enableMidiProgramChanges, enableMidiProgramChanges);
    graphicsAcceleration = s.intValue("GraphicsAcceleration", graphicsAcceleration, graphicsAcceleration);
    retinaEnabled = s.intValue("RetinaEnabled", retinaEnabled, retinaEnabled);
    showInteractiveHelp = s.boolValue("showInteractiveHelp", showInteractiveHelp, showInteractiveHelp);
    showWelcomeHint = s.boolValue("showWelcomeHint", showWelcomeHint, showWelcomeHint);
    showComponentDisplays = s.boolValue("ShowComponentDisplays", showComponentDisplays, showComponentDisplays);
    presetBrowserTypeToSearch
        = s.boolValue("PresetBrowserTypeToSearch", presetBrowserTypeToSearch, presetBrowserTypeToSearch);
}

void GenericPlugin::SharedSettings::readMakerOverrides(SettingSerializer& makerKey)
{
    const int32_t graphics = makerKey.intValue("GraphicsAcceleration", -1, -1);
    // Read before the settings are enabled, so the overrides are not saved into the product key.
    if (graphics != -1)
        graphicsAcceleration = graphics;
    const int32_t retina = makerKey.intValue("RetinaEnabled", -1, -1);
    if (retina != -1)
        retinaEnabled = retina;
}

double GenericPlugin::SharedSettings::scaleOverride(int32_t r)
{
    if (r >= 100)
        return r / 100.0;
    if (r == 1)
        return 0.0;
    return 1.0;
}

double GenericPlugin::SharedSettings::framePeriodMs(int32_t mode)
{
    if (mode == 0)
        return 0.0;
    switch (mode & kFrameRateMask) {
    case 2:
        return 33.333336;
    case 3:
        return 50.0;
    default:
        return 16.666668;
    }
}

GenericPlugin::Settings::Settings(const InterfaceDescription& d)
    : description(d)
    , interfaceLayout(this, d.resizable ? -1 : 0, std::max(d.layoutCount - 1, d.resizable ? -1 : 0), d.defaultLayout)
    , interfacePanels(this, 0, d.panelCount >= 31 ? INT32_MAX : (1 << d.panelCount), 0)
    , interfaceWidth(this, d.minimumWidth, 16000, d.minimumWidth)
    , interfaceHeight(this, d.minimumHeight, 12000, d.minimumHeight)
    , scalingAdjustments(this, std::string())
{
}

void GenericPlugin::Settings::serialize(SettingSerializer& s)
{
    if (description.layoutCount > 1 || description.resizable)
        interfaceLayout = s.intValue("InterfaceLayout", interfaceLayout, interfaceLayout);
    if (description.panelCount > 0)
        interfacePanels = s.intValue("InterfacePanels", interfacePanels, interfacePanels);
    if (description.resizable) {
        interfaceWidth = s.intValue("InterfaceWidth", interfaceWidth, interfaceWidth);
        interfaceHeight = s.intValue("InterfaceHeight", interfaceHeight, interfaceHeight);
    }
    if (storeScalingAdjustments)
        scalingAdjustments = s.stringValue("ScalingAdjustments", scalingAdjustments, scalingAdjustments);
}

// --- The library's shared part: settings, preset library, controller map and factory presets.

#include "midi/ControllerMapping.h"
#include "params/AbstractPluginParameter.h"
#include "presets/FactoryInstall.h"
#include "presets/PresetCache.h"
#include "presets/PresetManager.h"
#include "presets/PresetParameterCollection.h"
#include "presets/UserFolders.h"
#include "product/VersionInfo.h"
#include "support/Paths.h"

namespace {

struct SharedLibraryState
{
    GenericPlugin::SharedSettings settings;
    PresetManager presets { std::string(), GenericPlugin::presetFileExtension() };
    std::unique_ptr<PresetCache> cache; // when the product keeps one
    ControllerMapping controllerMap;
    bool initialised = false;
};

SharedLibraryState& sharedState()
{
    static SharedLibraryState state;
    return state;
}

} // namespace

GenericPlugin::SharedSettings& GenericPlugin::sharedSettings()
{
    return sharedState().settings;
}

PresetManager& GenericPlugin::presetManager()
{
    return sharedState().presets;
}

ControllerMapping& GenericPlugin::controllerMapping()
{
    return sharedState().controllerMap;
}

std::string GenericPlugin::productName() const
{
    if (info_.version == nullptr)
        const_cast<GenericPluginInfo&>(info_).version = std::make_unique<VersionInfo>(info_.name);
    return info_.name + info_.version->numberedNameSuffix();
}

std::string GenericPlugin::dataFolder() const
{
    return UserFolders::dataFolder(productName());
}

std::string GenericPlugin::defaultPresetFolder() const
{
    return UserFolders::defaultPresetFolder(productName());
}

bool GenericPlugin::saveControllerMap()
{
    return controllerMapping().saveFile(dataFolder() + ControllerMapping::kFileName);
}

bool GenericPlugin::revertControllerMap()
{
    return controllerMapping().loadFile(dataFolder() + ControllerMapping::kFileName);
}

void GenericPlugin::loadFactoryControllerMap()
{
    controllerMapping().loadFactoryMap();
}

bool GenericPlugin::restoreFactoryPresets()
{
    const bool ok = FactoryInstall::install(presetManager().rootPath(), dataFolder(), true);
    presetManager().refreshAll();
    return ok;
}

void GenericPlugin::initialisePresets()
{
    SharedLibraryState& shared = sharedState();
    const std::string product = productName(); // creates the version information
    const std::string productKey = SettingSerializer::productKey(product, info_.version->major());

    if (!shared.initialised) {
        shared.initialised = true;
        // 1. The controller map of the data folder, or the factory map.
        if (!revertControllerMap())
            loadFactoryControllerMap();
        shared.controllerMap.clearChangedFlag();

        // 2. The settings of the library and the preset folder.
        shared.settings.keyPath = productKey;
        std::string folder;
        if (auto reader = SettingSerializer::createReader(productKey)) {
            shared.settings.serialize(*reader);
            folder = reader->stringValue("PresetFolder", std::string(), std::string());
        }
        folder = UserFolders::presetFolderInEffect(folder, defaultPresetFolder());
        // 3. Maker-wide overrides.
        if (auto maker = SettingSerializer::createReader(SettingSerializer::vendorKey()))
            shared.settings.readMakerOverrides(*maker);
        // 4. From now on changes are saved.
        shared.settings.enabled = true;

        // The preset library, and the factory presets when the start-up rule asks for them.
        shared.presets.refresh(folder);
        if (FactoryInstall::atStartUp(
                productKey, info_.version->versionText(), folder, dataFolder(), shared.presets.empty()))
            shared.presets.refresh(folder);
        // The preset cache with the favorites, read back from the data folder and the preset folder.
        if (info_.hasFlag(GenericPluginInfo::PresetCache)) {
            shared.cache = std::make_unique<PresetCache>(dataFolder());
            shared.cache->load({ folder });
            shared.presets.attachCache(shared.cache.get());
        }
    }

    // This core's settings, from the same key.
    settings_ = std::make_unique<Settings>();
    settings_->keyPath = productKey;
    settings_->load();
    settings_->enabled = true;

    controllerMapping().changed.addHandler(NotifyEvent::handler(this, &GenericPlugin::onControllerMapChanged));
    controllerMapHandler_ = true;

    interfaceSettings_ = std::make_unique<PresetParameterCollection>(this, "InterfaceSettings");
    for (int index : presetExcludedParameters_)
        interfaceSettings_->addParameter(parameter(index));

    loadDefaultPreset();
}

void GenericPlugin::loadDefaultPreset()
{
    const std::string path = findPresetPath(defaultPresetName());
    if (path.empty()) {
        loadInterfaceDefaults();
        return;
    }
    creatingPreset_ = true;
    loadPreset(path);
    creatingPreset_ = false;
}
