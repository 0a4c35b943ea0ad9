/*
 * Persists settings through SettingSerializer: each serialize handles every field with one call
 * per key, run with a reader by load and a writer by save under keyPath. While enabled, a property
 * change saves at once, and changes arriving during that save are gathered into another save.
 * SharedSettings also converts stored scale and frame-rate values; Settings takes its ranges from
 * an InterfaceDescription.
 */
#include "core/Settings.h"

#include "support/SettingSerializer.h"

#include <algorithm>

using support::AbstractProperty;
using support::SettingSerializer;

namespace core {

SettingsBase::SettingsBase()
    : enabled(nullptr, false)
{
}

SettingsBase::~SettingsBase() = default;

void SettingsBase::save()
{
    // An empty keyPath skips storage; load does the same.
    if (keyPath.empty())
        return;
    auto writer = SettingSerializer::createWriter(keyPath);
    if (writer != nullptr)
        serialize(*writer);
}

void SettingsBase::load()
{
    if (keyPath.empty())
        return;
    auto reader = SettingSerializer::createReader(keyPath);
    if (reader != nullptr)
        serialize(*reader);
}

void SettingsBase::propertyChanged(AbstractProperty*)
{
    if (!enabled.value())
        return;
    // Loading assigns every property: the changes it makes are not saved back.
    if (dispatching_ > 0) {
        pending_ = true;
        return;
    }
    // A change made while save runs sets pending_ and returns; this loop then saves again, so the
    // last value is written without a nested save.
    ++dispatching_;
    do {
        pending_ = false;
        save();
    } while (pending_);
    --dispatching_;
}

SharedSettings::SharedSettings()
    : enableMidiProgramChanges(this, false)
    , graphicsAcceleration(this, 1)
    , retinaEnabled(this, 0, 300, 1)
    , showInteractiveHelp(this, true)
    , showWelcomeHint(this, false)
    , showComponentDisplays(this, true)
    , presetBrowserTypeToSearch(this, true)
{
}

void SharedSettings::serialize(SettingSerializer& s)
{
    // The current value is passed as default too and the result assigned back, so this one
    // function serves both save and load.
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

void SharedSettings::readMakerOverrides(SettingSerializer& makerKey)
{
    // A value of -1 counts as absent and leaves the setting alone.
    const int32_t graphics = makerKey.intValue("GraphicsAcceleration", -1, -1);
    // Read before the settings are enabled, so the overrides are not saved into the product key.
    if (graphics != -1)
        graphicsAcceleration = graphics;
    const int32_t retina = makerKey.intValue("RetinaEnabled", -1, -1);
    if (retina != -1)
        retinaEnabled = retina;
}

double SharedSettings::scaleOverride(int32_t r)
{
    // 150 gives 1.5; 1 gives 0.0; any other value below 100 gives 1.0.
    if (r >= 100)
        return r / 100.0;
    if (r == 1)
        return 0.0;
    return 1.0;
}

double SharedSettings::framePeriodMs(int32_t mode)
{
    // Mode 0 returns 0 before the mask; otherwise the periods give 60, 30 or 20 frames a second.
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

// Resizable interfaces also allow layout -1; otherwise 3 layouts give 0..2. The panel mask tops
// out at 1 << panelCount (3 panels give 0..8), and from 31 panels INT32_MAX is used so the shift
// stays within int.
Settings::Settings(const InterfaceDescription& d)
    : description(d)
    , interfaceLayout(this, d.resizable ? -1 : 0, std::max(d.layoutCount - 1, d.resizable ? -1 : 0), d.defaultLayout)
    , interfacePanels(this, 0, d.panelCount >= 31 ? INT32_MAX : (1 << d.panelCount), 0)
    , interfaceWidth(this, d.minimumWidth, 16000, d.minimumWidth)
    , interfaceHeight(this, d.minimumHeight, 12000, d.minimumHeight)
    , scalingAdjustments(this, std::string())
{
}

void Settings::serialize(SettingSerializer& s)
{
    // Only keys this interface uses are touched: a fixed-size interface never reads or writes
    // width and height.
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

} // namespace core
