#pragma once
// Settings of the Linux build: one small text file per key, with the registry's key paths, value
// names and types. The key "Software\Drovanell\Verro\1.0" of the current user lives in
//   $XDG_CONFIG_HOME/Drovanell/Verro/1.0/settings.conf   ($XDG_CONFIG_HOME defaults to ~/.config)
// and the installation-wide keys under the first folder of $XDG_CONFIG_DIRS (default /etc/xdg).
//
// File format, one value per line ("\\", "\n", "\r" and, in names, "\=" escaped):
//   dword GraphicsAcceleration=-1
//   sz LastPreset=Default Setting
//   binary WindowState=0a1b2c
// A reader loads the file once; a writer rewrites it (through a temporary file and a rename) on
// every stored value, so concurrent readers never see half a file.

#include "support/SettingSerializer.h"

#include <map>

namespace support {

struct FileSettingValue
{
    enum Type
    {
        Dword,
        String,
        Binary,
    };
    Type type = String;
    std::string data; // decimal for Dword, raw bytes for Binary, UTF-8 for String
};

using FileSettingMap = std::map<std::string, FileSettingValue>;

// The file that holds key `keyPath`.
std::string settingsFilePath(const std::string& keyPath, SettingSerializer::Root root);
FileSettingMap readSettingsFile(const std::string& path);
bool writeSettingsFile(const std::string& path, const FileSettingMap& values);

class FileSettingReader : public SettingSerializer
{
public:
    FileSettingReader(const std::string& keyPath, Root root);
    bool isWriter() override { return false; }
    void binaryValue(const std::string& name, std::vector<uint8_t>& bytes) override;
    int32_t intValue(const std::string& name, int32_t value, int32_t def) override;
    std::string stringValue(const std::string& name, const std::string& value, const std::string& def) override;

private:
    const FileSettingValue* find(const std::string& name, FileSettingValue::Type type);

    std::string path_;
    bool loaded_ = false;
    FileSettingMap values_;
};

class FileSettingWriter : public SettingSerializer
{
public:
    FileSettingWriter(const std::string& keyPath, Root root);
    bool isWriter() override { return true; }
    void binaryValue(const std::string& name, std::vector<uint8_t>& bytes) override;
    int32_t intValue(const std::string& name, int32_t value, int32_t def) override;
    std::string stringValue(const std::string& name, const std::string& value, const std::string& def) override;

private:
    void store(const std::string& name, FileSettingValue::Type type, std::string data);

    std::string path_;
};

} // namespace support
