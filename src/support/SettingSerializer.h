#pragma once
// A typed name/value store for settings that both loads and stores: client code writes one routine
// that calls these operations for every setting and assigns the results back, then runs it once
// with a loader and once with a storer:
//
//   void serialize(SettingSerializer& s) {
//       size = s.intValue("InterfaceSize", size, 100);
//       name = s.stringValue("LastPreset", name, "");
//   }
//
// A loader ignores `value` and returns the stored value, or `def` when none is stored; a storer
// stores `value` and returns it. Failures are silent.
//
// Storage: the registry on Windows (RegistryReader, RegistryWriter); on Linux a per-user file store
// with the same key paths, names, types and defaults under $XDG_CONFIG_HOME (or ~/.config).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace support {

class SettingSerializer
{
public:
    enum Root
    {
        CurrentUser, // per user (HKEY_CURRENT_USER)
        LocalMachine, // installation-wide (HKEY_LOCAL_MACHINE), read by the help file lookup
    };

    virtual ~SettingSerializer() = default;
    virtual bool isWriter() = 0;
    virtual void binaryValue(const std::string& name, std::vector<uint8_t>& bytes) = 0;
    // Base behaviour: intValue with 0 or 1; booleans are stored as 32-bit integers.
    virtual bool boolValue(const std::string& name, bool value, bool def);
    // Base behaviour: stringValue with "%.15g" text; text with anything after the number loads as
    // the default. Doubles are stored as strings.
    virtual double doubleValue(const std::string& name, double value, double def);
    // Base behaviour: stringValue with "%d" text; text without a leading integer loads as the default.
    virtual int32_t intValue(const std::string& name, int32_t value, int32_t def);
    virtual std::string stringValue(const std::string& name, const std::string& value, const std::string& def) = 0;

    // The loader and the storer of this system for a key path such as productKey("Verro", 1).
    static std::unique_ptr<SettingSerializer> createReader(const std::string& keyPath, Root root = CurrentUser);
    static std::unique_ptr<SettingSerializer> createWriter(const std::string& keyPath, Root root = CurrentUser);

    // "Software\Drovanell\" + product + "\" + major version + ".0": the per-product key.
    static std::string productKey(const std::string& product, int majorVersion);
    // "Software\Drovanell": the key shared by all products of the maker.
    static std::string vendorKey();
};

} // namespace support
