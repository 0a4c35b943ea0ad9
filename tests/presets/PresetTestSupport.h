#pragma once
// Shared pieces of the preset tests: a scratch folder, the product's parameter table in a bare
// owner, and a preset host that records what a load did to it.

#include "params/AbstractPluginParameter.h"
#include "params/VeroParameters.h"
#include "presets/PresetHost.h"
#include "product/GenericPluginInfo.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace presettest {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() / ("verro-presets-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    // The path of `relative` inside the folder, with the system's separators, as a UTF-8 string.
    std::string path(const std::string& relative = {}) const
    {
        std::filesystem::path p = relative.empty() ? path_ : path_ / std::filesystem::path(relative);
        return p.make_preferred().string();
    }
    std::string folder() const { return path() + static_cast<char>(std::filesystem::path::preferred_separator); }

private:
    std::filesystem::path path_;
};

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void appendInt32(std::string& out, int32_t value)
{
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

inline void appendFloat(std::string& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    appendInt32(out, static_cast<int32_t>(bits));
}

// A binary preset of `signature`, `version` with the given values.
inline std::string binaryPreset(const std::string& signature, int32_t version, const std::vector<float>& values)
{
    std::string out = signature;
    out.resize(4, '\0');
    appendInt32(out, version);
    appendInt32(out, static_cast<int32_t>(values.size()));
    for (float v : values)
        appendFloat(out, v);
    return out;
}

// The product's 85 parameters in a bare owner, and a preset host around them.
class TestPlugin : public params::GenericParameterResponder, public presets::PresetHost
{
public:
    TestPlugin()
        : table(*this, info)
    {
    }

    void onParameterChanged(int index, float value, int flags) override { ++changes; }

    std::string presetSignature() const override { return "QWvo"; }
    int32_t presetVersion() const override { return 4; }
    const presets::CustomValueMap& presetCustomValues() const override { return custom; }
    void replacePresetCustomValues(const presets::CustomValueMap& values) override
    {
        custom = values;
        ++customNotifications;
    }
    void adoptTextPresetName(const std::string& name, bool modified) override
    {
        presetName = name;
        presetModified = modified;
    }
    std::string currentPresetName() const override { return presetName; }
    bool currentPresetModified() const override { return presetModified; }
    void beginPresetLoad() override { ++begins; }
    void endPresetLoad() override { ++ends; }

    float value(int index) const { return parameter(index)->value(); }
    void set(int index, float v) { parameter(index)->setValue(v, 0); }
    float defaultOf(int index) const { return parameter(index)->defaultValue(); }
    // A value inside the parameter's range that differs from its default.
    float nonDefault(int index) const
    {
        const params::AbstractPluginParameter* p = parameter(index);
        return p->defaultValue() == p->maximum() ? p->minimum() : p->maximum();
    }

    product::GenericPluginInfo info;
    params::VeroParameters table;
    presets::CustomValueMap custom;
    std::string presetName;
    bool presetModified = false;
    int changes = 0, customNotifications = 0, begins = 0, ends = 0;
};

} // namespace presettest
