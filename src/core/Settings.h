#pragma once
// User preferences that outlive a session, kept in the product's registry key (on Linux the
// per-user store with the same key paths, names and types).
//
// SharedSettings: one per library (MIDI program changes, graphics mode, scale override, help hints).
// Settings: one per core (interface layout, panels, size, scaling adjustments); stored in the same
// key, so the last stored values become the defaults of new instances.
//
// Each object has one serialize routine that runs against a SettingSerializer to load or to store.
// Once enabled, a change of any property saves the whole object (changes made while the save runs
// are saved once afterwards).

#include "support/LimitedProperty.h"
#include "support/Property.h"
#include "support/PropertyOwner.h"
#include "support/UpdatedObject.h"

#include <cstdint>
#include <string>

namespace support {
class SettingSerializer;
}

namespace core {

class SettingsBase : public support::PropertyOwner, public support::UpdatedObject
{
public:
    SettingsBase();
    ~SettingsBase() override;
    virtual void serialize(support::SettingSerializer& serializer) = 0;

    // Where a change is saved: the registry key path (product key). Empty: changes are not saved.
    std::string keyPath;

    support::Property<bool> enabled;

    // [main-thread] Saves the whole object to `keyPath`.
    void save();
    // [main-thread] Loads the whole object from `keyPath`.
    void load();

    void propertyChanged(support::AbstractProperty* property) override;

private:
    int dispatching_ = 0;
    bool pending_ = false;
};

// How the editor's interface is laid out (given by the editor; this product: three sizes, not
// resizable, no panels).
struct InterfaceDescription
{
    int32_t layoutCount = 3;
    int32_t defaultLayout = 0;
    int32_t panelCount = 0;
    bool resizable = false;
    int32_t minimumWidth = 850;
    int32_t minimumHeight = 600;
};

class SharedSettings : public SettingsBase
{
public:
    // Bits of "GraphicsAcceleration".
    static constexpr int32_t kFrameRateMask = 0x0F;
    static constexpr int32_t kSkipVendorCheck = 16;

    SharedSettings();
    void serialize(support::SettingSerializer& serializer) override;

    support::Property<bool> enableMidiProgramChanges;
    support::Property<int32_t> graphicsAcceleration;
    support::LimitedProperty<int32_t> retinaEnabled;
    support::Property<bool> showInteractiveHelp;
    support::Property<bool> showWelcomeHint;
    support::Property<bool> showComponentDisplays;
    support::Property<bool> presetBrowserTypeToSearch;

    // The editor scale forced by "RetinaEnabled" r: r / 100 for r >= 100, none (0) for r = 1, else 1.
    static double scaleOverride(int32_t retinaEnabled);
    // The frame period in milliseconds of a graphics mode (0 for software drawing).
    static double framePeriodMs(int32_t graphicsAcceleration);

    // [main-thread] Reads the maker-wide overrides ("GraphicsAcceleration", "RetinaEnabled"; -1 when
    // absent leaves the value as it is).
    void readMakerOverrides(support::SettingSerializer& makerKey);
};

class Settings : public SettingsBase
{
public:
    explicit Settings(const InterfaceDescription& description = {});
    void serialize(support::SettingSerializer& serializer) override;

    const InterfaceDescription description;
    support::LimitedProperty<int32_t> interfaceLayout;
    support::LimitedProperty<int32_t> interfacePanels;
    support::LimitedProperty<int32_t> interfaceWidth;
    support::LimitedProperty<int32_t> interfaceHeight;
    support::Property<std::string> scalingAdjustments;
    // A global option may turn the storage of "ScalingAdjustments" off.
    bool storeScalingAdjustments = true;
};

} // namespace core
