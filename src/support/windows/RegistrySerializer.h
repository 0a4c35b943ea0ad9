#pragma once
// Settings in the Windows registry. Each operation opens the key (root, path) by itself: a reader
// falls back to the default when the key or value is missing or has another type, a writer drops
// the value when the key cannot be created.
//
// Types: binary values REG_BINARY, integers (and booleans) REG_DWORD, strings (and doubles) REG_SZ.

#include "support/SettingSerializer.h"

#include <windows.h>

namespace support {

class RegistryReader : public SettingSerializer
{
public:
    RegistryReader(const std::string& keyPath, HKEY root);
    bool isWriter() override { return false; }
    void binaryValue(const std::string& name, std::vector<uint8_t>& bytes) override;
    int32_t intValue(const std::string& name, int32_t value, int32_t def) override;
    std::string stringValue(const std::string& name, const std::string& value, const std::string& def) override;

private:
    std::string keyPath_;
    HKEY root_;
};

class RegistryWriter : public SettingSerializer
{
public:
    RegistryWriter(const std::string& keyPath, HKEY root);
    bool isWriter() override { return true; }
    void binaryValue(const std::string& name, std::vector<uint8_t>& bytes) override;
    int32_t intValue(const std::string& name, int32_t value, int32_t def) override;
    std::string stringValue(const std::string& name, const std::string& value, const std::string& def) override;

private:
    std::string keyPath_;
    HKEY root_;
};

} // namespace support
