// Presets through the plug-in core: the first core installs the factory library into an empty
// preset folder and loads "Default Setting"; preset loads keep Lock Mix and Analyzer Mode, apply the
// Lock Mix rule and leave everything alone when they fail; program changes pick presets by number;
// the interface defaults and the settings carry over to new instances.
//
// The user's folders and the settings store are redirected into a scratch folder before the first
// core is created (the library's shared part is set up once per process).

#include "PresetTestSupport.h"

#include "core/Settings.h"
#include "core/VeroPlugin.h"
#include "midi/ControllerMapping.h"
#include "presets/PresetManager.h"
#include "support/SettingSerializer.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace core;
using namespace presettest;
using namespace support;

namespace {

class UserEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        setenv("HOME", home.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", home.path("config").c_str(), 1);
        setenv("XDG_DATA_HOME", home.path("data").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", home.path("Documents").c_str(), 1);
    }
    ScratchFolder home;
};

UserEnvironment* environment = nullptr;
const auto registered = ::testing::AddGlobalTestEnvironment(environment = new UserEnvironment);

std::string presetRoot()
{
    return environment->home.path("Documents/Drovanell/Presets/Verro");
}

TEST(PluginPresetsTest, FirstCoreInstallsTheFactoryLibraryAndLoadsTheDefault)
{
    VeroPlugin plugin;
    EXPECT_EQ(PresetSession::library().allPresets().size(), 163u);
    EXPECT_EQ(plugin.presetSession().state().name, "Default Setting");
    EXPECT_FALSE(plugin.presetSession().state().modified);
    EXPECT_EQ(plugin.identity().productName(), "Verro");
    EXPECT_EQ(plugin.identity().defaultPresetFolder(), presetRoot() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(environment->home.path("data/Drovanell/Verro")));
}

TEST(PluginPresetsTest, LoadKeepsExcludedParametersAndFailuresChangeNothing)
{
    VeroPlugin plugin;
    const std::string hall = PresetSession::library().findByName("Medium Hall 1")->path();
    plugin.lockMix.setValue(0, 0);
    plugin.analyzerMode.setValue(0, 0);
    plugin.mix.setValue(77, 0);
    ASSERT_TRUE(plugin.presetSession().load(hall).ok());
    EXPECT_EQ(plugin.presetSession().state().name, "Medium Hall 1");
    EXPECT_EQ(plugin.lockMix.value(), 0.0f);
    EXPECT_EQ(plugin.analyzerMode.value(), 0.0f);
    EXPECT_FLOAT_EQ(plugin.mix.value(), 25.0f); // the preset's mix: Lock Mix is off
    EXPECT_FALSE(plugin.presetSession().state().modified);

    // Lock Mix on: the mix in effect survives the load.
    plugin.lockMix.setValue(1, 0);
    plugin.mix.setValue(61, 0);
    ASSERT_TRUE(plugin.presetSession().load(PresetSession::library().findByName("Car")->path()).ok());
    EXPECT_FLOAT_EQ(plugin.mix.value(), 61.0f);
    EXPECT_FALSE(plugin.presetSession().state().modified); // the kept Mix is no edit of the preset
    plugin.mix.setValue(62, 0);
    EXPECT_TRUE(plugin.presetSession().state().modified);

    // A failed load keeps every value and the current preset.
    std::vector<float> before;
    for (int i = 0; i < plugin.parameterCount(); ++i)
        before.push_back(plugin.parameter(i)->value());
    ScratchFolder scratch;
    const std::string broken = scratch.path("broken.qwp");
    std::string bytes = binaryPreset("QWvo", 4, std::vector<float>(85, 0.0f));
    writeBytes(broken, bytes.substr(0, 100));
    EXPECT_EQ(plugin.presetSession().load(broken).message, "Invalid file format.");
    EXPECT_EQ(plugin.presetSession().load(scratch.path("missing.qwp")).code, -1);
    for (int i = 0; i < plugin.parameterCount(); ++i)
        EXPECT_EQ(plugin.parameter(i)->value(), before[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(plugin.presetSession().state().name, "Car");
}

TEST(PluginPresetsTest, ProgramChangesFollowTheSettingAndTheListOrder)
{
    VeroPlugin plugin;
    const auto& list = PresetSession::library().allPresets();
    ASSERT_GE(list.size(), 4u);
    InstanceIdentity::sharedSettings().enableMidiProgramChanges = false;
    plugin.presetSession().programChange(0, 3); // ignored while the setting is off
    EXPECT_NE(plugin.presetSession().state().name, list[3]->name());

    InstanceIdentity::sharedSettings().enableMidiProgramChanges = true;
    EXPECT_TRUE(plugin.presetSession().loadNumber(0, 3).ok());
    EXPECT_EQ(plugin.presetSession().state().name, list[3]->name()); // the fourth preset
    EXPECT_EQ(plugin.presetSession().loadNumber(5, 0).code, -1); // beyond the list
    InstanceIdentity::sharedSettings().enableMidiProgramChanges = false;
}

TEST(PluginPresetsTest, InterfaceDefaultsAndSettingsCarryOverToNewInstances)
{
    {
        VeroPlugin first;
        first.analyzerMode.setValue(1, 0);
        first.presetSession().saveInterfaceDefault(first.analyzerMode.index());
        first.lockMix.setValue(0, 0);
        first.presetSession().saveInterfaceDefault(first.lockMix.index());
        first.identity().settings().interfaceLayout = 2;
    }
    VeroPlugin second;
    EXPECT_EQ(second.analyzerMode.value(), 1.0f);
    EXPECT_EQ(second.lockMix.value(), 0.0f);
    EXPECT_EQ(second.identity().settings().interfaceLayout.value(), 2);
    EXPECT_EQ(std::filesystem::file_size(environment->home.path("data/Drovanell/Verro/InterfaceDefaults.qwd")), 20u);

    // Shared settings are saved on change and read back by a reader of the product key.
    InstanceIdentity::sharedSettings().retinaEnabled = 150;
    auto reader = SettingSerializer::createReader(SettingSerializer::productKey("Verro", 1));
    EXPECT_EQ(reader->intValue("RetinaEnabled", 0, 0), 150);
    EXPECT_DOUBLE_EQ(SharedSettings::scaleOverride(150), 1.5);
    EXPECT_DOUBLE_EQ(SharedSettings::scaleOverride(1), 0.0);
    EXPECT_DOUBLE_EQ(SharedSettings::scaleOverride(0), 1.0);
    InstanceIdentity::sharedSettings().retinaEnabled = 1000; // clamped
    EXPECT_EQ(InstanceIdentity::sharedSettings().retinaEnabled.value(), 300);
}

TEST(PluginPresetsTest, ControllerMapSaveClearRevert)
{
    VeroPlugin plugin;
    int notifications = 0;
    struct Counter : PluginListener
    {
        int& count;
        explicit Counter(int& c)
            : count(c)
        {
        }
        void pluginNotification(int32_t code, int32_t) override
        {
            count += code == PluginListener::ControllerMapChanged;
        }
    } counter(notifications);
    plugin.changes().addListener(&counter);
    ControllerMapSession::mapping().assign(7, plugin.mix.index());
    EXPECT_EQ(notifications, 1);
    ASSERT_TRUE(plugin.controllerMap().save());
    ControllerMapSession::mapping().clearAll();
    ASSERT_TRUE(plugin.controllerMap().revert());
    EXPECT_EQ(ControllerMapSession::mapping().target(7), plugin.mix.index());
    plugin.changes().removeListener(&counter);
}

TEST(PluginPresetsTest, RestoreReplacesModifiedFactoryFilesOnly)
{
    VeroPlugin plugin;
    const std::string defaultPath = presetRoot() + "/Default Setting.qwp";
    const std::string factory = readBytes(defaultPath);
    writeBytes(defaultPath, "changed");
    writeBytes(presetRoot() + "/Mine.qwp", "user");
    EXPECT_TRUE(plugin.presetSession().restoreFactoryPresets());
    EXPECT_EQ(readBytes(defaultPath), factory);
    EXPECT_EQ(readBytes(presetRoot() + "/Mine.qwp"), "user");
    std::filesystem::remove(presetRoot() + "/Mine.qwp");
    PresetSession::library().refreshAll();
}

} // namespace
