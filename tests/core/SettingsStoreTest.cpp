// The settings objects against the system's own store: the registry under Wine, the per-user files
// on Linux. Every kind of setting is saved on change and read back by fresh objects; missing keys
// give the defaults, out-of-range values the nearest limit and mistyped values the defaults.

#include "core/Settings.h"
#include "support/SettingSerializer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>

#ifdef _WIN32
#include <windows.h>

#include "support/windows/WindowsText.h"
#else
#include <unistd.h>
#endif

using namespace core;
using namespace support;

namespace {

using SharedSettings = SharedSettings;
using Settings = Settings;

// A resizable interface with panels, so that every per-core key is stored.
InterfaceDescription resizableWithPanels()
{
    InterfaceDescription d;
    d.layoutCount = 3;
    d.defaultLayout = 1;
    d.panelCount = 4;
    d.resizable = true;
    d.minimumWidth = 700;
    d.minimumHeight = 500;
    return d;
}

class SettingsStore : public ::testing::Test
{
protected:
    // A product key of this test only, removed afterwards.
    void SetUp() override
    {
        static int tests = 0;
#ifdef _WIN32
        product_ = "VerroSettingsTest" + std::to_string(GetCurrentProcessId());
#else
        product_ = "VerroSettingsTest" + std::to_string(getpid());
#endif
        product_ += "_" + std::to_string(++tests);
        key_ = SettingSerializer::productKey(product_, 1);
    }
    void TearDown() override
    {
#ifdef _WIN32
        RegDeleteTreeW(HKEY_CURRENT_USER, toWide("Software\\Drovanell\\" + product_).c_str());
#else
        const char* config = std::getenv("XDG_CONFIG_HOME");
        const char* home = std::getenv("HOME");
        std::filesystem::path folder;
        if (config != nullptr && *config != '\0')
            folder = config;
        else if (home != nullptr && *home != '\0')
            folder = std::filesystem::path(home) / ".config";
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder / "Drovanell" / product_, ignored);
#endif
    }

    template <class T> std::unique_ptr<T> loaded(const InterfaceDescription& d = {})
    {
        std::unique_ptr<T> settings;
        if constexpr (std::is_same_v<T, Settings>)
            settings = std::make_unique<T>(d);
        else
            settings = std::make_unique<T>();
        settings->keyPath = key_;
        settings->load();
        settings->enabled = true;
        return settings;
    }

    std::string product_;
    std::string key_;
};

TEST_F(SettingsStore, MissingKeyGivesEveryDefault)
{
    auto shared = loaded<SharedSettings>();
    EXPECT_FALSE(shared->enableMidiProgramChanges.value());
    EXPECT_EQ(shared->graphicsAcceleration.value(), 1);
    EXPECT_EQ(shared->retinaEnabled.value(), 1);
    EXPECT_TRUE(shared->showInteractiveHelp.value());
    EXPECT_FALSE(shared->showWelcomeHint.value());
    EXPECT_TRUE(shared->showComponentDisplays.value());
    EXPECT_TRUE(shared->presetBrowserTypeToSearch.value());

    auto core = loaded<Settings>(resizableWithPanels());
    EXPECT_EQ(core->interfaceLayout.value(), 1);
    EXPECT_EQ(core->interfacePanels.value(), 0);
    EXPECT_EQ(core->interfaceWidth.value(), 700);
    EXPECT_EQ(core->interfaceHeight.value(), 500);
    EXPECT_EQ(core->scalingAdjustments.value(), "");
}

TEST_F(SettingsStore, ChangesAreSavedAndReadBackByNewObjects)
{
    {
        auto shared = loaded<SharedSettings>();
        shared->enableMidiProgramChanges = true;
        shared->graphicsAcceleration = 2 | SharedSettings::kSkipVendorCheck;
        shared->retinaEnabled = 150;
        shared->showInteractiveHelp = false;
        shared->showWelcomeHint = true;
        shared->showComponentDisplays = false;
        shared->presetBrowserTypeToSearch = false;

        auto core = loaded<Settings>(resizableWithPanels());
        core->interfaceLayout = -1;
        core->interfacePanels = 5;
        core->interfaceWidth = 1234;
        core->interfaceHeight = 987;
        core->scalingAdjustments = "Main=1.25;Gr\xC3\xBC\xC3\x9F"
                                   "e=0.9";
    }
    auto shared = loaded<SharedSettings>();
    EXPECT_TRUE(shared->enableMidiProgramChanges.value());
    EXPECT_EQ(shared->graphicsAcceleration.value(), 2 | SharedSettings::kSkipVendorCheck);
    EXPECT_EQ(shared->retinaEnabled.value(), 150);
    EXPECT_FALSE(shared->showInteractiveHelp.value());
    EXPECT_TRUE(shared->showWelcomeHint.value());
    EXPECT_FALSE(shared->showComponentDisplays.value());
    EXPECT_FALSE(shared->presetBrowserTypeToSearch.value());

    auto core = loaded<Settings>(resizableWithPanels());
    EXPECT_EQ(core->interfaceLayout.value(), -1);
    EXPECT_EQ(core->interfacePanels.value(), 5);
    EXPECT_EQ(core->interfaceWidth.value(), 1234);
    EXPECT_EQ(core->interfaceHeight.value(), 987);
    EXPECT_EQ(core->scalingAdjustments.value(),
        "Main=1.25;Gr\xC3\xBC\xC3\x9F"
        "e=0.9");

    // The product's own interface (three fixed layouts, no panels) reads the layout from the same key,
    // held to its own range, and ignores what it does not store.
    auto product = loaded<Settings>();
    EXPECT_EQ(product->interfaceLayout.value(), 0);
    EXPECT_EQ(product->interfaceWidth.value(), 850);
}

TEST_F(SettingsStore, OutOfRangeValuesTakeTheLimitAndMistypedOnesTheDefault)
{
    {
        auto writer = SettingSerializer::createWriter(key_);
        writer->intValue("RetinaEnabled", 1000, 0);
        writer->intValue("InterfaceLayout", 9, 0);
        writer->intValue("InterfacePanels", -4, 0);
        writer->intValue("InterfaceWidth", 99999, 0);
        writer->intValue("InterfaceHeight", 3, 0);
        writer->stringValue("GraphicsAcceleration", "fast", ""); // text where a number belongs
        writer->stringValue("showInteractiveHelp", "no", ""); // text where a flag belongs
        writer->intValue("ScalingAdjustments", 7, 0); // a number where text belongs
    }
    auto shared = loaded<SharedSettings>();
    EXPECT_EQ(shared->retinaEnabled.value(), 300);
    EXPECT_EQ(shared->graphicsAcceleration.value(), 1);
    EXPECT_TRUE(shared->showInteractiveHelp.value());

    auto core = loaded<Settings>(resizableWithPanels());
    EXPECT_EQ(core->interfaceLayout.value(), 2);
    EXPECT_EQ(core->interfacePanels.value(), 0);
    EXPECT_EQ(core->interfaceWidth.value(), 16000);
    EXPECT_EQ(core->interfaceHeight.value(), 500);
    EXPECT_EQ(core->scalingAdjustments.value(), "");

    SettingSerializer::createWriter(key_)->intValue("RetinaEnabled", -20, 0);
    EXPECT_EQ(loaded<SharedSettings>()->retinaEnabled.value(), 0);
}

TEST_F(SettingsStore, MakerOverridesWinWhenPresentAndAreNotSavedBack)
{
    // A key of this test stands in for the maker key shared by the whole family.
    const std::string maker = key_ + "\\Maker";
    auto shared = std::make_unique<SharedSettings>();
    shared->keyPath = key_;
    shared->load();
    if (auto reader = SettingSerializer::createReader(maker))
        shared->readMakerOverrides(*reader); // nothing there: -1 leaves both values
    EXPECT_EQ(shared->graphicsAcceleration.value(), 1);
    EXPECT_EQ(shared->retinaEnabled.value(), 1);

    SettingSerializer::createWriter(maker)->intValue("GraphicsAcceleration", 0, -1);
    SettingSerializer::createWriter(maker)->intValue("RetinaEnabled", 200, -1);
    shared->readMakerOverrides(*SettingSerializer::createReader(maker));
    EXPECT_EQ(shared->graphicsAcceleration.value(), 0);
    EXPECT_EQ(shared->retinaEnabled.value(), 200);
    // Read before saving is enabled: the product key keeps its own values.
    EXPECT_EQ(SettingSerializer::createReader(key_)->intValue("RetinaEnabled", -1, -1), -1);
}

} // namespace
